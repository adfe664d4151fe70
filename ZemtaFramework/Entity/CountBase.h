// The live-entity counter beneath every entity; the engine reports it at shutdown to show leaks.
#pragma once

namespace ZemtaFramework {

class CCountBase
{
public:
    CCountBase();
    virtual ~CCountBase();

    // Entities constructed and not yet destructed in this process.
    static int GetLiveEntityCount();
};

} // namespace ZemtaFramework

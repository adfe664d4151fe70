// The live-entity counter beneath every entity.
#include "ZemtaFramework/Entity/CountBase.h"

namespace ZemtaFramework {

namespace {
// Main thread only, like every entity.
int liveEntityCount = 0;
}

CCountBase::CCountBase()
{
    ++liveEntityCount;
}

CCountBase::~CCountBase()
{
    --liveEntityCount;
}

int CCountBase::GetLiveEntityCount()
{
    return liveEntityCount;
}

} // namespace ZemtaFramework

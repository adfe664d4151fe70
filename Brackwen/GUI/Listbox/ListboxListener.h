// ZemtaFramework::CListboxListener: what a list box tells the screen that holds it.
#pragma once

#include <string>

namespace ZemtaFramework {

class CListboxListener
{
public:
    virtual ~CListboxListener() = default;
    // A left press on the list box with that name; `text` is whatever the list box supplies.
    virtual void OnListboxSelect(const std::string& listboxName, const std::string& text);
};

inline void CListboxListener::OnListboxSelect(const std::string&, const std::string&) {}

} // namespace ZemtaFramework

// ZemtaFramework::CListboxListener: what a list box tells the screen that holds it.
#pragma once

#include <string>

namespace ZemtaFramework {

// A listener is an entity (a screen): a control holds it through the entity's life, so that it
// tells nothing once the entity is deleted, and tells nothing to a listener that is no entity.
class CListboxListener
{
public:
    virtual ~CListboxListener() = default;
    // A left press on the list box with that name; `text` is whatever the list box supplies.
    virtual void OnListboxSelect(const std::string& listboxName, const std::string& text);
};

inline void CListboxListener::OnListboxSelect(const std::string&, const std::string&) {}

} // namespace ZemtaFramework

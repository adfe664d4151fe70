// ZemtaFramework::CButtonListener: what a button tells the screen that holds it.
#pragma once

#include <string>

namespace ZemtaFramework {

// Every notification carries the button's entity name; a listener overrides only what it needs.
// A listener is an entity (a screen): a control holds it through the entity's life, so that it
// tells nothing once the entity is deleted, and tells nothing to a listener that is no entity.
class CButtonListener
{
public:
    virtual ~CButtonListener() = default;
    // The left button was pressed over the button.
    virtual void OnButtonDown(const std::string& buttonName) {}
    // The left button was released.
    virtual void OnButtonUp(const std::string& buttonName) {}
    // The mouse is over the button (told again on every hover report, not only on a change).
    virtual void OnButtonMouseEnter(const std::string& buttonName) {}
    // The mouse is not over the button (also told every frame while another control covers it).
    virtual void OnButtonMouseLeave(const std::string& buttonName) {}
};

} // namespace ZemtaFramework

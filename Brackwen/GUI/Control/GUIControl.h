// Brackwen::CGUIControl: the base of every control and screen: a hit rectangle, per-frame hover
// and button tracking over the process-wide control list, and an action fired by a click or a key.
#pragma once

#include "Brackwen/Core/KeptLuaValue.h"
#include "Brackwen/Engine/ResourceCache/CRefCounter.h"
#include "ZemtaFramework/Entity/Entity.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

class ORB;
class orbSprite;

namespace Brackwen {

// The control draws nothing and does not hand itself to the entity manager: its makers do.
// It reads the process-wide engine's stored mouse position and the engine core's mouse buttons
// (virtual keys 1 and 2); without an engine it tracks nothing. Main thread only.
class CGUIControl : public ZemtaFramework::CEntity, public CRefCounter
{
public:
    // A named setting: a 32-bit float or a string.
    using AttributeValue = std::variant<float, std::string>;
    using AttributeMap = std::unordered_map<std::string, AttributeValue>;

    // Appends the control to the control list.
    CGUIControl();
    // Leaves the control list and releases the action function.
    ~CGUIControl() override;

    // The key equivalent, then HandleMouse.
    void Update(float dt) override;
    // The entity's OnMove (children first), then the rectangle is centred on the screen position.
    void OnMove() override;

    // New virtual operations, in slot order. Each is called before the flag it reports changes,
    // so an override sees the old value.
    // Base: a release while left pressed and hovered are both still set fires PerformAction.
    virtual void OnLeftButton(bool down);
    // Base: nothing.
    virtual void OnMouseOver(bool over);
    // Base: nothing.
    virtual void OnRightButton(bool down);
    // left <= x <= left + width and top <= y <= top + height, the sums in single precision.
    virtual bool TestPoint(float x, float y);

    // Stored as given; the next OnMove re-centres the rectangle.
    void SetRect(float left, float top, float width, float height);

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    std::int32_t GetTag() const { return m_tag; }
    void SetTag(std::int32_t tag) { m_tag = tag; }

    // The name only: the action function stays as it was.
    void SetAction(const std::string& name);
    // The name, and the Lua value that replaces the action function.
    void SetAction(const std::string& name, const luabind::object& function);
    void SetActionSound(const std::string& sound) { m_actionSound = sound; }
    const std::string& GetActionName() const { return m_actionName; }
    const std::string& GetActionSound() const { return m_actionSound; }

    std::int32_t GetKeyEquivalent() const { return m_keyEquivalent; }
    void SetKeyEquivalent(std::int32_t key) { m_keyEquivalent = key; }

    // The first value set under a name stays, whatever the type of a later one.
    void SetAttribute(const std::string& name, float value);
    void SetAttribute(const std::string& name, const std::string& value);
    const AttributeMap& GetAttributes() const { return m_attributes; }
    // The value under the name, or null when there is none or it is of the other type.
    const float* GetFloatAttribute(const std::string& name) const;
    const std::string* GetStringAttribute(const std::string& name) const;

    // While enabled: the action sound, then the action function (with the name) or the global
    // Lua function of that name; nothing is called without a name.
    void PerformAction();
    // The per-frame hover arbitration, presses and releases. While clicks do not reach the
    // control (TakesMouse), it is treated as if the mouse were elsewhere and a press it held is
    // cancelled.
    void HandleMouse();

    // Whether keys reach the control: no control above it in the entity tree holds them back (a
    // screen does while a dialog covers it). Everything that reads keys for a control asks this,
    // so a dialog holds the keyboard as it holds the mouse.
    bool TakesKeys() const;

    bool IsHovered() const { return m_hovered; }
    bool IsLeftPressed() const { return m_leftPressed; }
    bool IsRightPressed() const { return m_rightPressed; }
    float GetRectLeft() const { return m_left; }
    float GetRectTop() const { return m_top; }
    float GetRectWidth() const { return m_width; }
    float GetRectHeight() const { return m_height; }

    // Every control from construction to destruction, in the order of construction.
    static const std::vector<CGUIControl*>& GetControlList();

protected:
    // The engine core of the process-wide engine, through which controls read the mouse and the
    // keys; null without an engine.
    static ORB* GetEngineCore();

    // The key equivalent's step of Update: PerformAction when the key went down this frame and
    // keys reach the control.
    void HandleKeyEquivalent();
    // A press the control holds ends without a click: clicks no longer reach the control (its
    // screen was covered by a dialog). The base clears the pressed flags; a control with a press
    // state of its own drops that too.
    virtual void CancelPress();
    // True while the control keeps keys from itself and its subtree; the base never does.
    virtual bool HoldsKeysBack() const;

    // Derived controls read these directly.
    AttributeMap m_attributes;
    bool m_enabled = true;
    bool m_hovered = false;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    std::string m_actionName;
    CKeptLuaValue m_actionFunction;
    std::string m_actionSound;
    std::int32_t m_tag = -1;
    std::int32_t m_keyEquivalent = -1;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
};

// The drawing colour of controls: the sprite's first vertex colour with its alpha multiplied by
// the opacity (truncated) is set on all four vertices; returns that first colour, which the
// caller sets back (SetColor) after drawing.
std::uint32_t ApplyOpacityToSprite(orbSprite& sprite, float opacity);

} // namespace Brackwen

// Brackwen::CButtonEntity: the sprite button of the screens, with up, over and down pictures,
// an optional caption, pixel-accurate hits, Lua enter/leave handlers and a listener.
#pragma once

#include "Brackwen/GUI/Control/GUIControl.h"

#include <luabind/object_fwd.hpp>

#include <memory>
#include <string>

class orbSprite;

namespace ZemtaFramework {
class CButtonListener;
}

namespace Brackwen {

class CTextEntity;

// The button hands itself to the current entity manager when it is constructed. It owns its three
// sprite copies and its two handler functions; the listener and the caption (a child entity owned
// by the entity manager) are only borrowed. Main thread only.
class CButtonEntity : public CGUIControl
{
public:
    // Empty sprite names are skipped.
    CButtonEntity(const std::string& upSprite, const std::string& overSprite, const std::string& downSprite,
                  const std::string& name, ZemtaFramework::CButtonListener* listener);
    // The three sprites are copied; a missing one leaves that picture unset.
    CButtonEntity(const orbSprite* upSprite, const orbSprite* overSprite, const orbSprite* downSprite,
                  const std::string& name, ZemtaFramework::CButtonListener* listener);
    ~CButtonEntity() override;

    // With "DisableIfHidden", a button out of sight reads neither its key nor the mouse.
    void Update(float dt) override;
    // Down while pressed or disabled (dimmed when disabled), over (scaled) while hovered, else up.
    void Render() override;
    // Out of the hover (leave handler and listener run), then paused.
    void Stop() override;
    // Running again, and back in the hover when the mouse is over the button.
    void Go() override;
    void OnDeactivate() override;
    void OnLeftButton(bool down) override;
    void OnMouseOver(bool over) override;
    // Opaque pixels of the over picture by default; see UseRectTestpointOnly and
    // UseRectAndTextureTestpoint.
    bool TestPoint(float x, float y) override;

    // By resource name (the resource script's sprite) or as a sprite; the button keeps a copy.
    // A name that names no sprite, or no sprite, leaves the picture unset.
    void SetSpriteUp(const std::string& resourceName);
    void SetSpriteOver(const std::string& resourceName);
    void SetSpriteDown(const std::string& resourceName);
    void SetSpriteUp(const orbSprite* sprite);
    void SetSpriteOver(const orbSprite* sprite);
    void SetSpriteDown(const orbSprite* sprite);
    // Still owned by the button; null when unset.
    orbSprite* GetSpriteUp() const { return m_upSprite.get(); }
    orbSprite* GetSpriteOver() const { return m_overSprite.get(); }
    orbSprite* GetSpriteDown() const { return m_downSprite.get(); }
    // The picture chosen by the last Render.
    orbSprite* GetCurrentSprite() const { return m_currentSprite; }

    // Makes the caption if needed, then sets its text and fits it.
    void SetTitle(const std::string& title);
    // "" without a caption; makes none.
    std::string GetTitle() const;
    // Makes the caption if needed.
    CTextEntity* GetCaption();

    void SetMouseOverScale(float scale) { m_mouseOverScale = scale; }
    float GetMouseOverScale() const { return m_mouseOverScale; }
    // These change only the picture: no listener, handler or action runs.
    void SetPressed(bool pressed) { m_pressed = pressed; }
    bool IsPressed() const { return m_pressed; }
    void SetOver(bool over) { m_over = over; }
    bool IsMouseOver() const { return m_over; }
    void UseRectAndTextureTestpoint(bool use) { m_rectOrTextureTest = use; }
    void UseRectTestpointOnly(bool use) { m_rectTestOnly = use; }
    void DisableIfHidden(bool disable) { m_disableIfHidden = disable; }

    // The name only: the handler function stays as it was.
    void SetEventHandlerOnEnter(const std::string& name);
    // The name, and the Lua value called instead of the global of that name.
    void SetEventHandlerOnEnter(const std::string& name, const luabind::object& function);
    void SetEventHandlerOnLeave(const std::string& name);
    void SetEventHandlerOnLeave(const std::string& name, const luabind::object& function);

protected:
    // The button shows itself up again.
    void CancelPress() override;

private:
    // Hands the button to the current entity manager.
    void Register();
    void Replace(std::unique_ptr<orbSprite>& slot, std::unique_ptr<orbSprite> copy);
    // The handler function with its name when it is set (neither nil nor false), else the
    // global of that name; nothing without a name.
    void RunHandler(const std::string& name, const CKeptLuaValue& function);

    // Borrowed: the listener (a screen) may go first, and the caption is a child that a script
    // may destroy.
    ZemtaFramework::CEntityRef<ZemtaFramework::CButtonListener> m_listener;
    ZemtaFramework::CEntityRef<CTextEntity> m_caption;
    std::unique_ptr<orbSprite> m_upSprite;
    std::unique_ptr<orbSprite> m_overSprite;
    std::unique_ptr<orbSprite> m_downSprite;
    orbSprite* m_currentSprite = nullptr;
    float m_mouseOverScale = 1.0f;
    bool m_over = false;
    bool m_pressed = false;
    bool m_disableIfHidden = false;
    bool m_rectOrTextureTest = false;
    bool m_rectTestOnly = false;
    std::string m_enterHandlerName;
    std::string m_leaveHandlerName;
    CKeptLuaValue m_enterHandler;
    CKeptLuaValue m_leaveHandler;
};

// Both construct a button (which the entity manager then owns) and return it.
CButtonEntity* CreateButton(const std::string& upSprite, const std::string& overSprite,
                            const std::string& downSprite, const std::string& name,
                            ZemtaFramework::CButtonListener* listener);
CButtonEntity* CreateButton(const orbSprite* upSprite, const orbSprite* overSprite, const orbSprite* downSprite,
                            const std::string& name, ZemtaFramework::CButtonListener* listener);

} // namespace Brackwen

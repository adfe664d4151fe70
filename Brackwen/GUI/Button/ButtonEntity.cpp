// Brackwen::CButtonEntity: pictures, drawing, hit tests and the mouse notifications.
#include "Brackwen/GUI/Button/ButtonEntity.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Engine/GameObject/HitTest.h"
#include "Brackwen/GUI/Text/TextEntity.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/Listeners/ButtonListener.h"
#include "engine/Particles/orbVector.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/Sprite/orbSprite.h"

namespace Brackwen {

namespace {

// Red, green and blue of the tint drawn on a disabled button, out of 255; an enabled button is
// drawn with all three at 255.
constexpr std::uint32_t DisabledChannel = 165;

std::unique_ptr<orbSprite> CopyOf(const orbSprite* sprite)
{
    // A null sprite gives null, which leaves the slot as an unset picture; otherwise the button
    // owns its own copy and never draws the caller's sprite.
    return sprite ? std::make_unique<orbSprite>(*sprite) : nullptr;
}

// A name that names no sprite is reported; the picture is then left unset rather than copied
// from nothing.
std::unique_ptr<orbSprite> CopyOfResourceSprite(const std::string& resourceName)
{
    // Each lookup stops at the first null, so a missing engine or resource manager ends like an
    // unknown name: the error is logged and null is returned.
    ZemtaFramework::CEngine* engine = GetEngine();
    orbResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    const orbSprite* sprite = resources ? resources->GetSprite(resourceName) : nullptr;
    if (!sprite)
        GetGameLog()->Error("(CButtonEntity) There is no sprite \"" + resourceName + "\" in the resource script.");
    return CopyOf(sprite);
}

} // namespace

CButtonEntity::CButtonEntity(const std::string& upSprite, const std::string& overSprite,
                             const std::string& downSprite, const std::string& name,
                             ZemtaFramework::CButtonListener* listener)
{
    // The dynamic_cast gives null when the listener is not also a CEntity.
    m_listener.ResetPart(listener, dynamic_cast<const ZemtaFramework::CEntity*>(listener));
    SetName(name);
    SetXY(0.0f, 0.0f);
    OnMove();
    SetZ(1.0f);
    // Skipping empty names means no error is logged for a picture left out on purpose.
    if (!upSprite.empty())
        SetSpriteUp(upSprite);
    if (!overSprite.empty())
        SetSpriteOver(overSprite);
    if (!downSprite.empty())
        SetSpriteDown(downSprite);
    // Registration comes last, so the entity manager receives the button with its name, position
    // and pictures already set.
    Register();
}

CButtonEntity::CButtonEntity(const orbSprite* upSprite, const orbSprite* overSprite, const orbSprite* downSprite,
                             const std::string& name, ZemtaFramework::CButtonListener* listener)
{
    m_listener.ResetPart(listener, dynamic_cast<const ZemtaFramework::CEntity*>(listener));
    SetName(name);
    SetXY(0.0f, 0.0f);
    OnMove();
    SetZ(1.0f);
    // Null sprites are passed on and leave their slot unset; this path logs no error.
    SetSpriteUp(upSprite);
    SetSpriteOver(overSprite);
    SetSpriteDown(downSprite);
    Register();
}

// The handler functions and the sprites are released by their members; the caption
// is a child entity that Destroy takes along.
CButtonEntity::~CButtonEntity() = default;

void CButtonEntity::Register()
{
    if (CEntityManager* manager = GetCurrentEntityManager())
        manager->AddEntity(this);
    else
        GetGameLog()->Error("(CButtonEntity) There is no entity manager to own the button \"" + GetName() + "\".");
}

void CButtonEntity::Update(float dt)
{
    // Returning before the base Update keeps a hidden button from reacting while DisableIfHidden
    // is on.
    if (m_disableIfHidden && !IsVisible())
        return;
    CGUIControl::Update(dt);
}

void CButtonEntity::Render()
{
    // With any of the three pictures unset, nothing is drawn and m_currentSprite keeps its last
    // value.
    if (!m_upSprite || !m_overSprite || !m_downSprite)
        return;

    float scale = 1.0f;
    // Pressed and disabled share the down picture; only the over picture is scaled by
    // m_mouseOverScale.
    if (m_pressed || !m_enabled)
        m_currentSprite = m_downSprite.get();
    else if (m_over)
    {
        m_currentSprite = m_overSprite.get();
        scale = m_mouseOverScale;
    }
    else
        m_currentSprite = m_upSprite.get();

    orbSprite& sprite = *m_currentSprite;
    const std::uint32_t resting = sprite.GetColor(0);
    // The picture's own alpha times the screen opacity, truncated: alpha 255 at opacity 0.5 gives
    // 127, so an enabled button draws with 0x7FFFFFFF and a disabled one with 0x7FA5A5A5.
    const auto alpha = static_cast<std::uint32_t>(static_cast<float>(resting >> 24) * GetScrOpacity());
    const std::uint32_t channel = m_enabled ? 255u : DisabledChannel;
    sprite.SetColor((alpha << 24) | (channel << 16) | (channel << 8) | channel, -1);
    sprite.RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX() * scale, GetScrScaleY() * scale);
    // Putting back the color read before drawing keeps opacity and dimming from compounding over
    // frames.
    sprite.SetColor(resting, -1);
}

void CButtonEntity::Stop()
{
    // Cleared so that a stopped button does not keep showing its down picture.
    m_pressed = false;
    // Before pausing: a paused button ignores OnMouseOver, and the leave must still be told.
    OnMouseOver(false);
    CGUIControl::Stop();
}

void CButtonEntity::Go()
{
    // The base Go runs first because OnMouseOver returns at once while paused, so the hover would
    // otherwise not come back.
    CGUIControl::Go();
    float x = 0.0f;
    float y = 0.0f;
    ORB* orb = GetEngineCore();
    // Without the engine core the mouse position is unknown, and the hover stays off until the
    // next mouse notification.
    if (!orb)
        return;
    orb->Input_GetMousePos(&x, &y);
    if (TestPoint(x, y))
        OnMouseOver(true);
}

void CButtonEntity::OnDeactivate() {}

void CButtonEntity::CancelPress()
{
    // Cleared before the base call so that the next Render picks the up or over picture again.
    m_pressed = false;
    CGUIControl::CancelPress();
}

bool CButtonEntity::TestPoint(float x, float y)
{
    // A hidden button, or one with opacity under 0.001, is never hit.
    if (!IsVisible() || GetOpacity() < 0.001f)
        return false;

    // The over picture is tested when it is set; otherwise the one chosen by the last Render is
    // used, and that may be null.
    const orbSprite* picture = m_overSprite ? m_overSprite.get() : m_currentSprite;
    // With either rectangle flag, or with no picture, the base rectangle test runs first.
    // Rect-only returns its answer, while rect-and-texture returns true inside the rectangle and
    // falls through to the pixel test outside it.
    if (!picture || m_rectOrTextureTest || m_rectTestOnly)
    {
        const bool inRect = CGUIControl::TestPoint(x, y);
        if (!picture || inRect)
            return inRect;
        if (m_rectTestOnly)
            return false;
    }

    // The point is moved into the sprite's frame by shifting, unrotating and unscaling it. A point
    // at (110, 50) on a button at (100, 50) with angle 0 and scale 2 reads sprite pixel (5, 0).
    orbVector local(x - GetScrX(), y - GetScrY());
    local.Rotate(-GetScrAngle());
    return IsSpritePixelOpaque(*picture, local.x / GetScrScaleX(), local.y / GetScrScaleY());
}

void CButtonEntity::OnMouseOver(bool over)
{
    if (IsPaused())
        return;
    // Handlers run only when the hover state changes, so a repeated enter calls no handler twice.
    if (over != m_over)
    {
        if (over)
            RunHandler(m_enterHandlerName, m_enterHandler);
        else
            RunHandler(m_leaveHandlerName, m_leaveHandler);
    }
    m_over = over;
    // Told on every call, not only on a change: screens rely on the repeated leave.
    if (ZemtaFramework::CButtonListener* listener = m_listener.Get())
    {
        if (over)
            listener->OnButtonMouseEnter(GetName());
        else
            listener->OnButtonMouseLeave(GetName());
    }
    if (CTextEntity* caption = m_caption.Get())
        caption->OnMouseOver(over);
}

void CButtonEntity::OnLeftButton(bool down)
{
    if (IsPaused())
        return;
    // The action can run only on release: the down branch returns right after telling the
    // listener.
    m_pressed = down;
    if (down)
    {
        if (ZemtaFramework::CButtonListener* listener = m_listener.Get())
            listener->OnButtonDown(GetName());
        return;
    }
    if (ZemtaFramework::CButtonListener* listener = m_listener.Get())
        listener->OnButtonUp(GetName());
    // The listener hears the release before the action, and the action runs only when
    // m_leftPressed and m_hovered both hold.
    if (m_leftPressed && m_hovered)
        PerformAction();
}

void CButtonEntity::RunHandler(const std::string& name, const CKeptLuaValue& function)
{
    // Without a name no handler runs, even when a function is set.
    if (name.empty())
        return;
    if (function.IsSet())
    {
        // Copies: the handler may replace the button's own function, or end the button, while
        // it runs.
        const std::string handlerName = name;
        CallLuaFunction(function.Get(), handlerName, handlerName);
        return;
    }
    // With no function set, the global of that name is called through the script host.
    GetScriptHost()->CallFunction(name);
}

// An unknown name logs an error and empties the slot, so Render draws nothing until all three
// pictures are set again.
void CButtonEntity::SetSpriteUp(const std::string& resourceName) { Replace(m_upSprite, CopyOfResourceSprite(resourceName)); }
void CButtonEntity::SetSpriteOver(const std::string& resourceName) { Replace(m_overSprite, CopyOfResourceSprite(resourceName)); }
void CButtonEntity::SetSpriteDown(const std::string& resourceName) { Replace(m_downSprite, CopyOfResourceSprite(resourceName)); }
void CButtonEntity::SetSpriteUp(const orbSprite* sprite) { Replace(m_upSprite, CopyOf(sprite)); }
void CButtonEntity::SetSpriteOver(const orbSprite* sprite) { Replace(m_overSprite, CopyOf(sprite)); }
void CButtonEntity::SetSpriteDown(const orbSprite* sprite) { Replace(m_downSprite, CopyOf(sprite)); }

// The current sprite may be the copy being released; the hit test must not read it until the
// next Render chooses again.
void CButtonEntity::Replace(std::unique_ptr<orbSprite>& slot, std::unique_ptr<orbSprite> copy)
{
    if (m_currentSprite == slot.get())
        m_currentSprite = nullptr;
    // The old copy is released here, and a null copy leaves the slot empty.
    slot = std::move(copy);
}

void CButtonEntity::SetTitle(const std::string& title)
{
    CTextEntity* caption = GetCaption();
    caption->SetText(title);
    // Fitting runs after SetText so that it measures the new title.
    caption->ApplyAutoScale();
}

std::string CButtonEntity::GetTitle() const
{
    const CTextEntity* caption = m_caption.Get();
    return caption ? caption->GetText() : std::string();
}

CTextEntity* CButtonEntity::GetCaption()
{
    if (CTextEntity* caption = m_caption.Get())
        return caption;
    auto* caption = new CTextEntity("");
    // Once stored in m_caption, this caption is returned by later calls instead of a new one being
    // made.
    m_caption.Reset(caption);
    caption->AttachTo(this);
    caption->SetXY(0.0f, 0.0f);
    caption->OnMove();
    caption->SetZ(1.0f);
    // Without a current entity manager, the caption is still made and attached but is not handed
    // to a manager.
    if (CEntityManager* manager = GetCurrentEntityManager())
        manager->AddEntity(caption);
    return caption;
}

// Any function set earlier is kept, and it will now be called with this name.
void CButtonEntity::SetEventHandlerOnEnter(const std::string& name) { m_enterHandlerName = name; }

void CButtonEntity::SetEventHandlerOnEnter(const std::string& name, const luabind::object& function)
{
    m_enterHandlerName = name;
    m_enterHandler = CKeptLuaValue(function);
}

void CButtonEntity::SetEventHandlerOnLeave(const std::string& name) { m_leaveHandlerName = name; }

void CButtonEntity::SetEventHandlerOnLeave(const std::string& name, const luabind::object& function)
{
    m_leaveHandlerName = name;
    m_leaveHandler = CKeptLuaValue(function);
}

CButtonEntity* CreateButton(const std::string& upSprite, const std::string& overSprite,
                            const std::string& downSprite, const std::string& name,
                            ZemtaFramework::CButtonListener* listener)
{
    return new CButtonEntity(upSprite, overSprite, downSprite, name, listener);
}

CButtonEntity* CreateButton(const orbSprite* upSprite, const orbSprite* overSprite, const orbSprite* downSprite,
                            const std::string& name, ZemtaFramework::CButtonListener* listener)
{
    return new CButtonEntity(upSprite, overSprite, downSprite, name, listener);
}

} // namespace Brackwen

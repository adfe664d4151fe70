// Brackwen::CGUIControl: the control list, the hover arbitration, the buttons and the action.
#include "Brackwen/GUI/Control/GUIControl.h"

#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "engine/Sprite/orbSprite.h"

#include <algorithm>

namespace Brackwen {

namespace {

constexpr int LeftButtonKey = 1;
constexpr int RightButtonKey = 2;

// Never destroyed: controls that Lua owns are deleted when Lua closes at exit, after the
// function-local statics made later than the script host are gone, and they still leave the list.
std::vector<CGUIControl*>& ControlList()
{
    static auto* const list = new std::vector<CGUIControl*>;
    return *list;
}

} // namespace

ORB* CGUIControl::GetEngineCore()
{
    ZemtaFramework::CEngine* engine = GetEngine();
    return engine ? engine->GetORB() : nullptr;
}

std::uint32_t ApplyOpacityToSprite(orbSprite& sprite, float opacity)
{
    const std::uint32_t color = sprite.GetColor(0);
    const auto alpha = static_cast<std::uint32_t>(static_cast<float>(color >> 24) * opacity);
    sprite.SetColor((alpha << 24) | (color & 0x00FFFFFFu), -1);
    return color;
}

const std::vector<CGUIControl*>& CGUIControl::GetControlList()
{
    return ControlList();
}

CGUIControl::CGUIControl()
{
    ControlList().push_back(this);
}

CGUIControl::~CGUIControl()
{
    std::vector<CGUIControl*>& list = ControlList();
    auto found = std::find(list.begin(), list.end(), this);
    if (found != list.end())
        list.erase(found);
}

void CGUIControl::SetRect(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

void CGUIControl::SetAction(const std::string& name)
{
    m_actionName = name;
}

void CGUIControl::SetAction(const std::string& name, const luabind::object& function)
{
    m_actionName = name;
    m_actionFunction = CKeptLuaValue(function);
}

void CGUIControl::SetAttribute(const std::string& name, float value)
{
    m_attributes.emplace(name, AttributeValue(std::in_place_type<float>, value));
}

void CGUIControl::SetAttribute(const std::string& name, const std::string& value)
{
    m_attributes.emplace(name, AttributeValue(std::in_place_type<std::string>, value));
}

const float* CGUIControl::GetFloatAttribute(const std::string& name) const
{
    auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : std::get_if<float>(&found->second);
}

const std::string* CGUIControl::GetStringAttribute(const std::string& name) const
{
    auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : std::get_if<std::string>(&found->second);
}

void CGUIControl::PerformAction()
{
    if (!m_enabled)
        return;

    if (!m_actionSound.empty())
    {
        ZemtaFramework::CEngine* engine = GetEngine();
        if (CAudioManager* audio = engine ? engine->GetAudioManager() : nullptr)
            audio->PlaySound(m_actionSound, false);
    }

    if (m_actionName.empty())
        return;

    if (m_actionFunction.IsSet())
    {
        // Copies: the action may replace the control's own function, or end the control, while
        // it runs.
        const std::string name = m_actionName;
        CallLuaFunction(m_actionFunction.Get(), name, name);
        return;
    }
    GetScriptHost()->CallFunction(m_actionName);
}

bool CGUIControl::TakesKeys() const
{
    for (const CEntity* entity = this; entity; entity = entity->GetParent())
        if (const auto* control = dynamic_cast<const CGUIControl*>(entity); control && control->HoldsKeysBack())
            return false;
    return true;
}

bool CGUIControl::HoldsKeysBack() const
{
    return false;
}

void CGUIControl::HandleKeyEquivalent()
{
    if (m_keyEquivalent <= 0 || !TakesKeys())
        return;
    ORB* orb = GetEngineCore();
    if (orb && orb->Input_KeyDown(m_keyEquivalent))
        PerformAction();
}

void CGUIControl::Update(float dt)
{
    HandleKeyEquivalent();
    HandleMouse();
}

// Every handler may run a script that deletes a control: the one updated here (a Lua-owned
// control that a garbage collection ends) or the one it notifies. So after each callback the
// loop goes on only through references that read null once their control is gone.
void CGUIControl::HandleMouse()
{
    ZemtaFramework::CEngine* engine = GetEngine();
    ORB* orb = engine ? engine->GetORB() : nullptr;
    if (!orb)
        return;
    const float mx = engine->GetMouseX();
    const float my = engine->GetMouseY();
    const ZemtaFramework::CEntityRef<CGUIControl> self(this);

    // Under a dialog, on a fading screen, or before the clicks that changed screens are over.
    if (!TakesMouse())
    {
        if (m_hovered)
        {
            OnMouseOver(false);
            if (!self)
                return;
            m_hovered = false;
        }
        if (m_leftPressed || m_rightPressed)
            CancelPress();
        return;
    }

    if (!TestPoint(mx, my))
    {
        if (m_hovered)
        {
            OnMouseOver(false);
            if (!self)
                return;
            m_hovered = false;
        }
    }
    else
    {
        const float layer = GetLayer();
        const float scrZ = GetScrZ();
        // By index: a callback may create a control, which appends to the list.
        const std::vector<CGUIControl*>& list = ControlList();
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            CGUIControl* other = list[i];
            if (other == this || !other->TestPoint(mx, my) || other->IsPaused() || !other->IsVisible())
                continue;
            const float otherLayer = other->GetLayer();
            if (layer < otherLayer || (layer == otherLayer && scrZ < other->GetScrZ()))
            {
                if (m_hovered)
                {
                    OnMouseOver(false);
                    if (!self)
                        return;
                    m_hovered = false;
                }
                return;
            }
            const ZemtaFramework::CEntityRef<CGUIControl> otherRef(other);
            other->OnMouseOver(false);
            if (!self)
                return;
            if (otherRef)
                other->m_hovered = false;
        }

        if (!m_hovered)
        {
            OnMouseOver(true);
            if (!self)
                return;
            m_hovered = true;
        }
        if (!m_leftPressed && orb->Input_KeyDown(LeftButtonKey))
        {
            OnLeftButton(true);
            if (!self)
                return;
            m_leftPressed = true;
        }
        if (!m_rightPressed && orb->Input_KeyDown(RightButtonKey))
        {
            OnRightButton(true);
            if (!self)
                return;
            m_rightPressed = true;
        }
    }

    if (m_leftPressed && (orb->Input_KeyUp(LeftButtonKey) || !orb->Input_GetKeyState(LeftButtonKey)))
    {
        OnLeftButton(false);
        if (!self)
            return;
        m_leftPressed = false;
    }
    if (m_rightPressed && (orb->Input_KeyUp(RightButtonKey) || !orb->Input_GetKeyState(RightButtonKey)))
    {
        OnRightButton(false);
        if (!self)
            return;
        m_rightPressed = false;
    }
}

void CGUIControl::CancelPress()
{
    m_leftPressed = false;
    m_rightPressed = false;
}

void CGUIControl::OnMove()
{
    ZemtaFramework::CEntity::OnMove();
    m_left = GetScrX() - m_width * 0.5f;
    m_top = GetScrY() - m_height * 0.5f;
}

void CGUIControl::OnLeftButton(bool down)
{
    if (!down && m_leftPressed && m_hovered)
        PerformAction();
}

void CGUIControl::OnMouseOver(bool over)
{
}

void CGUIControl::OnRightButton(bool down)
{
}

bool CGUIControl::TestPoint(float x, float y)
{
    // A rectangle without area (a caption's or a label's, a screen's until it is given one) holds
    // no point. Holding its corner let a caption, which lies above its button, win the hover at
    // the button's centre: the button then lost clicks there and was forced out every frame.
    if (!(m_width > 0.0f && m_height > 0.0f))
        return false;
    const float right = m_left + m_width;
    const float bottom = m_top + m_height;
    return m_left <= x && x <= right && m_top <= y && y <= bottom;
}

} // namespace Brackwen

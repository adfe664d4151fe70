// Brackwen::CSlider: dragging, committing, the pictures and their drawing.
#include "Brackwen/GUI/Slider/Slider.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/ORB.h"
#include "engine/orbRect.h"

#include <algorithm>
#include <cmath>

namespace Brackwen {

CSlider::CSlider() = default;

CSlider::~CSlider() = default;

void CSlider::Update(float dt)
{
    if (m_dragging && TakesMouse())
        DragStep();
    CGUIControl::Update(dt);
}

void CSlider::CancelPress()
{
    m_dragging = false;
    CGUIControl::CancelPress();
}

void CSlider::DragStep()
{
    m_dragValue = PointedValue();
    m_dragStepped = true;
    if (m_continuous)
    {
        m_value = m_dragValue;
        PerformAction();
    }
}

float CSlider::PointedValue() const
{
    // The engine core's own position, not the engine's stored one that the mouse holder may
    // have overwritten.
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    if (ORB* orb = GetEngineCore())
        orb->Input_GetMousePos(&mouseX, &mouseY);
    const float knob = static_cast<float>(m_knobSize);
    float t = (mouseX - m_left - knob * 0.5f) / (m_width - knob);
    // A track of no length (width equal to the knob) divides 0 by 0 when the mouse is on its
    // centre; that NaN would become the committed value. It counts as the left end.
    if (std::isnan(t))
        t = 0.0f;
    if (t < 0.0f)
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    return t;
}

void CSlider::OnLeftButton(bool down)
{
    if (down)
    {
        m_dragging = true;
        m_dragStepped = false;
        m_dragValue = m_value;
        return;
    }
    if (!m_dragging)
        return;
    // A click on the track puts the knob where it was clicked, also when the press and the
    // release came within one frame (a tap on a touchpad) and no drag step ran between.
    if (!m_dragStepped)
        m_dragValue = PointedValue();
    m_dragging = false;
    m_value = m_dragValue;
    PerformAction();
}

float CSlider::GetShownValue() const
{
    return m_dragging && !m_continuous ? m_dragValue : m_value;
}

float CSlider::GetKnobX() const
{
    const float knob = static_cast<float>(m_knobSize);
    return m_left + knob * 0.5f + (m_width - knob) * GetShownValue();
}

float CSlider::GetKnobY() const
{
    return m_top + m_height * 0.5f;
}

int CSlider::GetNumberFrame() const
{
    if (!m_numbers)
        return 0;
    const float shown = GetShownValue();
    if (!(shown > 0.0f))
        return 0;
    const int last = m_numbers->GetFrames() - 1;
    const float scaled = shown * static_cast<float>(last);
    // Beyond every int (a huge value set by a script) the last frame, as the cap gives.
    if (!(scaled < static_cast<float>(last)))
        return last;
    return std::min(static_cast<int>(scaled) + 1, last);
}

void CSlider::SetBackgroundTexture(const std::string& textureName)
{
    m_background.reset();
    m_background.reset(CreateAnimationByTextureName(textureName));
}

void CSlider::SetFillTexture(const std::string& textureName)
{
    m_fill.reset();
    m_fill.reset(CreateAnimationByTextureName(textureName));
}

void CSlider::SetKnobTexture(const std::string& textureName)
{
    m_knob.reset();
    m_knob.reset(CreateAnimationByTextureName(textureName));
}

void CSlider::SetNumbersTexture(const std::string& textureName, float frameWidth, float frameHeight)
{
    m_numbers.reset();
    m_numbers.reset(CreateAnimationByTextureName(textureName));
    m_numbers->SetTextureRect(0.0f, 0.0f, frameWidth, frameHeight);
    m_numbers->SetFrame(m_numbers->GetFrame());
    m_numbers->SetHotSpot(frameWidth * 0.5f, frameHeight * 0.5f);
    m_numbers->SetFrames(10);
}

void CSlider::Render()
{
    const float knobX = GetKnobX();
    const float knobY = GetKnobY();
    const float opacity = GetScrOpacity();

    if (m_background)
        m_background->RenderStretch(m_left, m_top, m_left + m_width, m_top + m_height);

    if (m_fill)
    {
        const std::uint32_t color = ApplyOpacityToSprite(*m_fill, opacity);
        ORB* orb = GetEngineCore();
        // A rectangle a script gave no screen can have still becomes pixels defined.
        const orbClipPixels clip = ToClipPixels(m_left, m_top, knobX - m_left, m_height);
        if (orb)
            orb->Gfx_SetClipping(clip.x, clip.y, clip.width, clip.height);
        m_fill->Render(m_left + m_width * 0.5f, m_top + m_height * 0.5f);
        if (orb)
            orb->Gfx_SetClipping(0, 0, 0, 0);
        m_fill->SetColor(color, -1);
    }

    if (m_knob)
    {
        const std::uint32_t color = ApplyOpacityToSprite(*m_knob, opacity);
        m_knob->Render(knobX, knobY);
        m_knob->SetColor(color, -1);
    }

    if (m_numbers)
    {
        m_numbers->SetFrame(GetNumberFrame());
        const std::uint32_t color = ApplyOpacityToSprite(*m_numbers, opacity);
        m_numbers->Render(knobX, knobY);
        m_numbers->SetColor(color, -1);
    }
}

CSlider* CreateSlider()
{
    CEntityManager* manager = GetCurrentEntityManager();
    if (!manager)
    {
        GetGameLog()->Error("(CreateSlider) There is no entity manager to own the slider.");
        return nullptr;
    }
    auto* slider = new CSlider();
    manager->AddEntity(slider);
    return slider;
}

} // namespace Brackwen

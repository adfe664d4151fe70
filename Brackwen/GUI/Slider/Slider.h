// Brackwen::CSlider: a horizontal slider whose knob the player drags to set a value from 0 to 1.
#pragma once

#include "Brackwen/Engine/Animation/CAnimation.h"
#include "Brackwen/GUI/Control/GUIControl.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Brackwen {

// The drag starts anywhere in the control rectangle and ends wherever the button is released.
// A continuous slider commits and fires in every frame of a drag; another one shows the drag
// value but commits and fires only at the release.
class CSlider : public CGUIControl
{
public:
    CSlider();
    ~CSlider() override;

    // The drag step while dragging, then the control base's steps.
    void Update(float dt) override;
    // Background, fill up to the knob, knob and number frame, at the control rectangle.
    void Render() override;
    // A press starts a drag from the value; a release during a drag commits and fires.
    void OnLeftButton(bool down) override;

    // Not clamped.
    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }
    std::int32_t GetKnobSize() const { return m_knobSize; }
    void SetKnobSize(std::int32_t size) { m_knobSize = size; }
    bool IsContinuous() const { return m_continuous; }
    void SetContinuous(bool continuous) { m_continuous = continuous; }
    bool IsDragging() const { return m_dragging; }
    float GetDragValue() const { return m_dragValue; }
    // The drag value while dragging a slider that is not continuous, else the value.
    float GetShownValue() const;
    // The knob's centre for the shown value: x along the track, y on the rectangle's middle.
    float GetKnobX() const;
    float GetKnobY() const;
    // The number frame for the shown value: 0 at or below 0, then 1 + whole part of v x (frames - 1),
    // at most frames - 1. 0 without numbers.
    int GetNumberFrame() const;

    void SetBackgroundTexture(const std::string& textureName);
    void SetFillTexture(const std::string& textureName);
    void SetKnobTexture(const std::string& textureName);
    // Ten frames of frameWidth x frameHeight, laid out from the texture's top left.
    void SetNumbersTexture(const std::string& textureName, float frameWidth, float frameHeight);
    // Still owned by the slider.
    CAnimation* GetNumbersAnimation() const { return m_numbers.get(); }
    CAnimation* GetBackground() const { return m_background.get(); }
    CAnimation* GetFill() const { return m_fill.get(); }
    CAnimation* GetKnob() const { return m_knob.get(); }

protected:
    // A drag in progress ends where it was, uncommitted.
    void CancelPress() override;

private:
    void DragStep();
    // The value whose knob centre is under the mouse, 0..1.
    float PointedValue() const;

    bool m_continuous = true;
    bool m_dragging = false;
    bool m_dragStepped = false;  // a drag step ran since the press
    float m_value = 0.0f;
    float m_dragValue = 0.0f;
    std::int32_t m_knobSize = 5;
    std::unique_ptr<CAnimation> m_background;
    std::unique_ptr<CAnimation> m_fill;
    std::unique_ptr<CAnimation> m_knob;
    std::unique_ptr<CAnimation> m_numbers;
};

// A new slider owned by the current entity manager; null (with a game-log error) without one.
CSlider* CreateSlider();

} // namespace Brackwen

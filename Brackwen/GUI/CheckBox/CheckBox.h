// Brackwen::CCheckBox: a two-state box that a click flips before it fires the control's action.
#pragma once

#include "Brackwen/Engine/Animation/CAnimation.h"
#include "Brackwen/GUI/Control/GUIControl.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Brackwen {

class CCheckBox : public CGUIControl
{
public:
    CCheckBox();
    ~CCheckBox() override;

    // The control base's steps: the key equivalent, then HandleMouse.
    void Update(float dt) override;
    // The on picture while on (faded by the screen opacity), else the off picture as it is.
    void Render() override;
    // A release over the box flips the state; then, while left pressed and hovered are both
    // still set, the action fires.
    void OnLeftButton(bool down) override;

    // 0 is off, anything else on; setting it fires nothing.
    std::int32_t GetState() const { return m_state; }
    void SetState(std::int32_t state) { m_state = state; }

    void SetOnTexture(const std::string& textureName);
    void SetOffTexture(const std::string& textureName);
    CAnimation* GetOnPicture() const { return m_onPicture.get(); }
    CAnimation* GetOffPicture() const { return m_offPicture.get(); }

private:
    std::int32_t m_state = 0;
    std::unique_ptr<CAnimation> m_onPicture;
    std::unique_ptr<CAnimation> m_offPicture;
};

// A new check box owned by the current entity manager; null (with a game-log error) without one.
CCheckBox* CreateCheckBox();

} // namespace Brackwen

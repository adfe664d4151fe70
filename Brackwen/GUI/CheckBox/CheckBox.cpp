// Brackwen::CCheckBox: flipping on a click, the pictures and their drawing.
#include "Brackwen/GUI/CheckBox/CheckBox.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/ORB.h"

namespace Brackwen {

CCheckBox::CCheckBox() = default;

CCheckBox::~CCheckBox() = default;

void CCheckBox::Update(float dt)
{
    CGUIControl::Update(dt);
}

void CCheckBox::OnLeftButton(bool down)
{
    // The engine core's own position, not the engine's stored one that the mouse holder may
    // have overwritten.
    float x = 0.0f;
    float y = 0.0f;
    if (ORB* orb = GetEngineCore())
        orb->Input_GetMousePos(&x, &y);
    if (down)
        return;
    if (TestPoint(x, y))
        m_state = m_state == 0 ? 1 : 0;
    if (m_leftPressed && m_hovered)
        PerformAction();
}

void CCheckBox::SetOnTexture(const std::string& textureName)
{
    m_onPicture.reset();
    m_onPicture.reset(CreateAnimationByTextureName(textureName));
}

void CCheckBox::SetOffTexture(const std::string& textureName)
{
    m_offPicture.reset();
    m_offPicture.reset(CreateAnimationByTextureName(textureName));
}

void CCheckBox::Render()
{
    const float right = m_left + m_width;
    const float bottom = m_top + m_height;
    if (m_state != 0 && m_onPicture)
    {
        const std::uint32_t color = ApplyOpacityToSprite(*m_onPicture, GetScrOpacity());
        m_onPicture->RenderStretch(m_left, m_top, right, bottom);
        m_onPicture->SetColor(color, -1);
        return;
    }
    // The off picture is drawn with its own colours: the opacity does not reach it.
    if (m_offPicture)
        m_offPicture->RenderStretch(m_left, m_top, right, bottom);
}

CCheckBox* CreateCheckBox()
{
    CEntityManager* manager = GetCurrentEntityManager();
    if (!manager)
    {
        GetGameLog()->Error("(CreateCheckBox) There is no entity manager to own the check box.");
        return nullptr;
    }
    auto* box = new CCheckBox();
    manager->AddEntity(box);
    return box;
}

} // namespace Brackwen

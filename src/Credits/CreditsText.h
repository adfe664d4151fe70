// CCreditsText: the game's credits, logos then role headings with their names, scrolling up
// inside a clipping rectangle without end.
#pragma once

#include "Brackwen/Engine/Animation/CAnimation.h"
#include "Brackwen/Engine/Entity/AutoRegisterEntity.h"
#include "Brackwen/Engine/Entity/RenderClipper.h"

#include <memory>

// The entity manager owns it from its construction. Give it its rectangle before its first
// update: the scroll position starts at 0 until then.
class CCreditsText : public Brackwen::CAutoRegisterEntity, public Brackwen::CRenderClipper
{
public:
    CCreditsText();
    ~CCreditsText() override;

    // Clips to the rectangle and centres everything in it; the credits start at its bottom edge.
    void SetRect(float x, float y, float width, float height);

    void Update(float dt) override;
    void Render() override;

    // The screen y of the maker logo's centre.
    float GetScrollPosition() const { return m_scrollPosition; }

private:
    float m_scrollSpeed = 30.0f;
    float m_scrollPosition = 0.0f;
    float m_scrollLength = 3600.0f;
    float m_x = 0.0f, m_y = 0.0f, m_width = 0.0f, m_height = 0.0f;
    std::unique_ptr<Brackwen::CAnimation> m_gameLogo;
    std::unique_ptr<Brackwen::CAnimation> m_makerLogo;
    std::unique_ptr<Brackwen::CAnimation> m_editionLogo;
};

// Lua's "IsCollectorsEdition"(): anything but a true Boolean (no function, an error, another
// type) is false.
bool IsCollectorsEdition();

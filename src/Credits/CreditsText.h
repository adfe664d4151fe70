// CCreditsText: the game's credits, logos then role headings with their names, scrolling up
// without end inside a clipping rectangle, fading in at its bottom edge and out at its top.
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

    // Clips to the rectangle, fades the credits in and out over a band inside its bottom and top
    // edges and centres everything in it. The credits start with their first heading on its
    // bottom edge and the logos above it.
    void SetRect(float x, float y, float width, float height);

    void Update(float dt) override;
    void Render() override;

    // The screen y of the maker logo's centre.
    float GetScrollPosition() const { return m_scrollPosition; }

private:
    // How far below the maker logo's centre the first heading stands.
    float FirstHeadingOffset(bool edition) const;

    float m_scrollSpeed = 30.0f;
    float m_scrollPosition = 0.0f;
    // How far below the maker logo's centre the credits end, as last drawn (their lines' spacing
    // depends on the font): they start over once that end has left the rectangle's top.
    float m_length = 3600.0f;
    float m_x = 0.0f, m_y = 0.0f, m_width = 0.0f, m_height = 0.0f;
    std::unique_ptr<Brackwen::CAnimation> m_gameLogo;
    std::unique_ptr<Brackwen::CAnimation> m_makerLogo;
    std::unique_ptr<Brackwen::CAnimation> m_editionLogo;
};

// Lua's "IsCollectorsEdition"(): anything but a true Boolean (no function, an error, another
// type) is false.
bool IsCollectorsEdition();

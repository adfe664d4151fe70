// CGUIEntity: hover arbitration among GUI entities and the left and right button tracking.
#include "Brackwen/GUI/GUIEntity/GUIEntity.h"

#include "ZemtaFramework/Engine/Engine.h"

#include <algorithm>

namespace ZemtaFramework {

namespace {

// Virtual-key codes of the mouse buttons.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

std::vector<CGUIEntity*>& EntityList()
{
    static std::vector<CGUIEntity*> list;
    return list;
}

} // namespace

CGUIEntity::CGUIEntity()
{
    EntityList().push_back(this);
}

CGUIEntity::~CGUIEntity()
{
    std::vector<CGUIEntity*>& list = EntityList();
    const auto entry = std::find(list.begin(), list.end(), this);
    if (entry != list.end())
        list.erase(entry);
}

const std::vector<CGUIEntity*>& CGUIEntity::GetGUIEntityList()
{
    return EntityList();
}

void CGUIEntity::Update(float)
{
    HandleMouse();
}

void CGUIEntity::OnMove()
{
    CEntity::OnMove();
    const float width = rect.x2 - rect.x1;
    const float height = rect.y2 - rect.y1;
    rect.x1 = GetScrX() - width * 0.5f;
    rect.x2 = rect.x1 + width;
    rect.y1 = GetScrY() - height * 0.5f;
    rect.y2 = rect.y1 + height;
    rect.bClean = false;
}

void CGUIEntity::OnMouseOver(bool) {}

void CGUIEntity::OnLeftButton(bool) {}

void CGUIEntity::OnRightButton(bool) {}

bool CGUIEntity::TestPoint(float x, float y)
{
    return rect.x1 <= x && x < rect.x2 && rect.y1 <= y && y < rect.y2;
}

void CGUIEntity::HandleMouse()
{
    CEngine* engine = GetEngine();
    ORB* orb = engine ? engine->GetORB() : nullptr;
    if (!orb)
        return;
    const float mouseX = engine->GetMouseX();
    const float mouseY = engine->GetMouseY();

    // Under a dialog, on a fading screen, or before the clicks that changed screens are over: as
    // if the mouse were elsewhere, and a press held ends without a release.
    if (!TakesMouse())
    {
        if (hover)
        {
            OnMouseOver(false);
            hover = false;
        }
        left = false;
        right = false;
        return;
    }

    if (!TestPoint(mouseX, mouseY))
    {
        if (hover)
        {
            OnMouseOver(false);
            hover = false;
        }
    }
    else
    {
        const float layer = GetLayer();
        const float z = GetScrZ();
        // Unlike the controls, a winner does not force the others out of the hover: each
        // entity finds out in its own update that it lost.
        for (CGUIEntity* other : EntityList())
        {
            if (other == this || !other->TestPoint(mouseX, mouseY) || other->IsPaused() || !other->IsVisible())
                continue;
            const float otherLayer = other->GetLayer();
            if (layer < otherLayer || (layer == otherLayer && z < other->GetScrZ()))
            {
                if (hover)
                {
                    OnMouseOver(false);
                    hover = false;
                }
                return;
            }
        }
        if (!hover)
        {
            OnMouseOver(true);
            hover = true;
        }
        // A press counts whenever the key goes down over the entity, even with the flag set.
        if (orb->Input_KeyDown(kLeftButton))
        {
            OnLeftButton(true);
            left = true;
        }
        if (orb->Input_KeyDown(kRightButton))
        {
            OnRightButton(true);
            right = true;
        }
    }

    if (left && orb->Input_KeyUp(kLeftButton))
    {
        OnLeftButton(false);
        left = false;
    }
    if (right && orb->Input_KeyUp(kRightButton))
    {
        OnRightButton(false);
        right = false;
    }
}

} // namespace ZemtaFramework

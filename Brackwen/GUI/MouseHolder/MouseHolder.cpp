// CMouseHolder: follows the mouse each frame and turns script moves into mouse moves.
#include "Brackwen/GUI/MouseHolder/MouseHolder.h"

#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

namespace Brackwen {

namespace {

// The one holder that GetInstance hands out; the destructor clears it, and it is made again on the
// next request.
CMouseHolder* instance = nullptr;

} // namespace

CMouseHolder::CMouseHolder()
{
    // Hidden, so the holder never joins the render list and draws nothing itself.
    SetVisible(false);
}

CMouseHolder::~CMouseHolder()
{
    if (instance == this)
        instance = nullptr;
}

CMouseHolder* CMouseHolder::GetInstance()
{
    if (!instance)
    {
        instance = new CMouseHolder();
        // With no current manager the holder is still made and returned, but it is added to no
        // manager.
        if (CEntityManager* owner = instance->GetManager())
            owner->AddEntity(instance);
    }
    return instance;
}

void CMouseHolder::Update(float)
{
    ZemtaFramework::CEngine* engine = GetEngine();
    if (!engine || !engine->GetORB())
        return;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    engine->GetORB()->Input_GetMousePos(&mouseX, &mouseY);
    // OnMove returns at once while tracking is false, so copying the mouse in neither warps the
    // cursor nor rewrites the engine's mouse position.
    tracking = false;
    SetXY(mouseX, mouseY);
    tracking = true;
}

void CMouseHolder::OnMove()
{
    if (!tracking)
        return;
    ZemtaFramework::CEngine* engine = GetEngine();
    if (!engine)
        return;
    // The system cursor is warped only while the window is active, but the engine's position below
    // is set in every case, so later hit tests in the frame see the move.
    if (ORB* orb = engine->GetORB(); orb && orb->System_IsActive())
        orb->Input_SetMousePos(GetX(), GetY());
    engine->SetMousePos(GetX(), GetY());
}

} // namespace Brackwen

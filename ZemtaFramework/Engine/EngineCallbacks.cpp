// The engine core's callbacks: the frame and render functions, their thunks and the default hooks.
#include "ZemtaFramework/Engine/Engine.h"

#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/Sprite/orbSprite.h"

namespace ZemtaFramework {

bool CEngine::FrameFunc()
{
    // The time scale stretches the whole frame: 0.04 s at scale 0.5 reaches the managers and the
    // hook as 0.02.
    const float dt = m_orb->Timer_GetDelta() * m_timeScale;
    // The mouse is read before any update, so hit tests this frame see this frame's position
    // unless SetMousePos moves it.
    m_orb->Input_GetMousePos(&m_mouseX, &m_mouseY);
    if (m_entityManager)
        m_entityManager->Update(dt);
    if (m_audioManager)
        m_audioManager->Update(dt);
    // Runs after both managers; its result is dropped.
    Update(dt);
    // True tells the engine core to end the loop, after this frame's updates have all run.
    return m_quit;
}

bool CEngine::RenderFunc()
{
    // A lost device draws nothing until it is restored.
    if (!m_orb->Gfx_BeginScene(0))
        return false;
    m_orb->Gfx_Clear(0xFF000000);
    if (m_entityManager)
        m_entityManager->Render();
    Render();
    // The cursor is drawn after the hook so it sits above everything; it needs the draw flag, a
    // resource script, a hidden system cursor and the mouse over the window.
    if (m_drawSpriteCursor && m_resourceManager && m_orb->System_GetStateBool(ORB_HIDEMOUSE) &&
        m_orb->Input_IsMouseOver())
    {
        // Without a cursor sprite in the resource script no cursor is drawn.
        if (orbSprite* cursor = m_resourceManager->GetSprite(m_cursorSpriteName))
            cursor->Render(m_mouseX, m_mouseY);
    }
    m_orb->Gfx_EndScene();
    // False whether or not a cursor was drawn.
    return false;
}

bool CEngine::FrameFuncThunk()
{
    CEngine* engine = GetEngine();
    // Without a process-wide engine, as after the destructor, no hook is reached and the answer is
    // false; every thunk below works the same way.
    return engine && engine->FrameFunc();
}

bool CEngine::RenderFuncThunk()
{
    CEngine* engine = GetEngine();
    return engine && engine->RenderFunc();
}

bool CEngine::GfxRestoreThunk()
{
    CEngine* engine = GetEngine();
    return engine && engine->OnGfxRestore();
}

bool CEngine::FocusLostThunk()
{
    CEngine* engine = GetEngine();
    return engine && engine->FocusLost();
}

bool CEngine::FocusGainThunk()
{
    CEngine* engine = GetEngine();
    return engine && engine->FocusGain();
}

bool CEngine::ExitThunk()
{
    CEngine* engine = GetEngine();
    return engine && engine->Exit();
}

bool CEngine::SessionLockThunk()
{
    CEngine* engine = GetEngine();
    return engine && engine->OnSessionLock();
}

bool CEngine::SessionUnlockThunk()
{
    CEngine* engine = GetEngine();
    return engine && engine->OnSessionUnlock();
}

bool CEngine::Update(float)
{
    return false;
}

bool CEngine::Render()
{
    return false;
}

bool CEngine::OnGfxRestore()
{
    return true;
}

bool CEngine::FocusLost()
{
    return false;
}

bool CEngine::FocusGain()
{
    return false;
}

bool CEngine::Exit()
{
    return true;
}

bool CEngine::OnSessionLock()
{
    return true;
}

bool CEngine::OnSessionUnlock()
{
    return true;
}

} // namespace ZemtaFramework

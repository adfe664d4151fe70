// The window, the graphics device, textures, render targets and input, not
// built yet: each operation fails or answers as it does without a window or
// device. The window and graphics layer replaces this file, with the device
// side of the states (the hooks at the end).
#include "engine/ORB_Impl.h"

// Posts the error and returns false: no window can be made here, so initiation never succeeds.
bool ORB_Impl::System_Initiate()
{
    _PostError("Can't create window");
    return false;
}

// Only _CloseSearch runs, since no window or device was ever made to release.
void ORB_Impl::System_Shutdown()
{
    _CloseSearch();
}

// Always fails, and the message names System_Initiate because that call never succeeds here.
bool ORB_Impl::System_Start()
{
    _PostError("System_Start: System_Initiate wasn't called");
    return false;
}

// Launching, snapshots, the fullscreen toggle and the cursor all need the window, so each does
// nothing or answers false.
bool ORB_Impl::System_Launch(const char*) { return false; }
void ORB_Impl::System_Snapshot(const char*) {}
bool ORB_Impl::System_ToggleFullscreen() { return false; }
void ORB_Impl::System_SetCursor(HCURSOR) {}

// With no device, none is ever lost, no mode is available and no scene opens. The drawing calls do
// nothing, and Gfx_StartBatch returns null, so a caller gets no vertices to fill.
bool ORB_Impl::Gfx_IsDeviceLost() { return false; }
bool ORB_Impl::Gfx_IsModeAvailable(bool, bool) { return false; }
bool ORB_Impl::Gfx_BeginScene(HTARGET) { return false; }
void ORB_Impl::Gfx_EndScene() {}
void ORB_Impl::Gfx_ClearEx(std::uint32_t, float, std::uint32_t, std::uint32_t) {}
void ORB_Impl::Gfx_Clear(std::uint32_t) {}
void ORB_Impl::Gfx_RenderLine(float, float, float, float, std::uint32_t, float) {}
void ORB_Impl::Gfx_RenderTriple(const orbTriple*) {}
void ORB_Impl::Gfx_RenderQuad(const orbQuad*) {}
void ORB_Impl::Gfx_RenderMesh(const orbMesh*) {}
orbVertex* ORB_Impl::Gfx_StartBatch(int, HTEXTURE, HTEXTURE, int, int*) { return nullptr; }
void ORB_Impl::Gfx_FinishBatch(int) {}
void ORB_Impl::Gfx_SetClipping(int, int, int, int) {}
void ORB_Impl::Gfx_SetTransform(float, float, float, float, float, float, float) {}

// Render targets and textures answer with the null handle 0 and sizes of 0. Texture_Lock returns
// null without posting an error.
HTARGET ORB_Impl::Target_Create(int, int, bool) { return 0; }
void ORB_Impl::Target_Free(HTARGET) {}
HTEXTURE ORB_Impl::Target_GetTexture(HTARGET) { return 0; }

HTEXTURE ORB_Impl::Texture_Create(int, int) { return 0; }
HTEXTURE ORB_Impl::Texture_Load(const char*, std::uint32_t, bool) { return 0; }
void ORB_Impl::Texture_Free(HTEXTURE) {}
int ORB_Impl::Texture_GetWidth(HTEXTURE, bool) { return 0; }
int ORB_Impl::Texture_GetHeight(HTEXTURE, bool) { return 0; }
int ORB_Impl::Texture_GetSize(HTEXTURE, bool) { return 0; }
std::uint32_t* ORB_Impl::Texture_Lock(HTEXTURE, bool, int, int, int, int) { return nullptr; }
void ORB_Impl::Texture_Unlock(HTEXTURE) {}

// Each non-null pointer gets 0, so the caller's variables are set even without a window; null
// pointers are skipped.
void ORB_Impl::Input_GetMousePos(float* x, float* y)
{
    if (x)
        *x = 0.0f;
    if (y)
        *y = 0.0f;
}
// No input arrives: keys never read as down or up, and the key, character and event queues stay
// empty. Any key's name is "?", and the coordinate conversions leave their values as they are.
void ORB_Impl::Input_SetMousePos(float, float) {}
int ORB_Impl::Input_GetMouseWheel() { return 0; }
bool ORB_Impl::Input_IsMouseOver() { return false; }
bool ORB_Impl::Input_KeyDown(int) { return false; }
bool ORB_Impl::Input_KeyUp(int) { return false; }
bool ORB_Impl::Input_GetKeyState(int) { return false; }
const char* ORB_Impl::Input_GetKeyName(int) { return "?"; }
int ORB_Impl::Input_GetKey() { return 0; }
int ORB_Impl::Input_GetChar() { return 0; }
bool ORB_Impl::Input_GetEvent(orbInputEvent*) { return false; }
void ORB_Impl::Input_ScreenToVirtual(float*, float*) {}
void ORB_Impl::Input_VirtualToScreen(float*, float*) {}
void ORB_Impl::Input_StoreMousePos(float, float) {}

// The device side of the states: _HasDevice and _IsSceneOpen read false, _ApplyDisplayMode fails,
// and the other hooks do nothing.
bool ORB_Impl::_HasDevice() const { return false; }
bool ORB_Impl::_IsSceneOpen() const { return false; }
void ORB_Impl::_SaveWindowedRect() {}
bool ORB_Impl::_ApplyDisplayMode() { return false; }
void ORB_Impl::_ApplyDeviceState(orbBoolState) {}
void ORB_Impl::_ApplyStencilMode() {}
void ORB_Impl::_ApplyFrameSync() {}
void ORB_Impl::_ApplyWindowTitle() {}
void ORB_Impl::_ApplyWindowIcon() {}

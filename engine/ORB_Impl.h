// The engine core ORB_Impl: the one object behind the ORB interface. Its
// operations live in one source file per area (ORB_*.cpp).
#pragma once

#include "engine/DisplayPacer.h"
#include "engine/FocusClickFilter.h"
#include "engine/FramePacer.h"
#include "engine/FrameTimer.h"
#include "engine/ORB.h"
#include "engine/ScreenMapping.h"
#include "engine/TextureTable.h"
#include "platform/graphics/Device.h"
#include "platform/window/Desktop.h"
#include "platform/window/Window.h"

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class Clock;
class IniFile;
}

class ORB_Impl : public ORB
{
public:
    // Text buffers of the engine object. Texts longer than a buffer are cut.
    static constexpr size_t kErrorSize = 256;
    static constexpr size_t kPathSize = 260;
    static constexpr size_t kIniStringSize = 256;
    static constexpr size_t kTitleSize = 256;  // UTF-16 units
    static constexpr size_t kPasswordSize = 64;

    void Release() override;

    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    const char* System_GetErrorMessage() override;
    void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    bool System_Launch(const char* url) override;
    void System_Snapshot(const char* filename = nullptr) override;
    bool System_IsActive() override;
    bool Gfx_IsDeviceLost() override;

    void System_SetStateBool(orbBoolState state, bool value) override;
    void System_SetStateFunc(orbFuncState state, orbCallback value) override;
    void System_SetStateHwnd(orbHwndState state, HWND value) override;
    void System_SetStateInt(orbIntState state, int value) override;
    void System_SetStateString(orbStringState state, const char* value) override;
    bool System_GetStateBool(orbBoolState state) override;
    orbCallback System_GetStateFunc(orbFuncState state) override;
    HWND System_GetStateHwnd(orbHwndState state) override;
    int System_GetStateInt(orbIntState state) override;
    const char* System_GetStateString(orbStringState state) override;

    void* Resource_Load(const char* filename, std::uint32_t* size = nullptr, std::size_t limit = 0) override;
    void Resource_Free(void* res) override;
    bool Resource_AttachPack(const char* filename, const char* password = nullptr) override;
    void Resource_RemovePack(const char* filename) override;
    void Resource_RemoveAllPacks() override;
    char* Resource_MakePath(const char* filename = nullptr) override;
    char* Resource_EnumFiles(const char* wildcard = nullptr) override;
    char* Resource_EnumFolders(const char* wildcard = nullptr) override;

    void Ini_SetInt(const char* section, const char* name, int value) override;
    int Ini_GetInt(const char* section, const char* name, int def_val) override;
    void Ini_SetFloat(const char* section, const char* name, float value) override;
    float Ini_GetFloat(const char* section, const char* name, float def_val) override;
    void Ini_SetString(const char* section, const char* name, const char* value) override;
    char* Ini_GetString(const char* section, const char* name, const char* def_val) override;

    void Random_Seed(int seed = 0) override;
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;

    float Timer_GetTime() override;
    float Timer_GetDelta() override;
    float Timer_GetFPS() override;

    HEFFECT Effect_Load(const char* filename, std::uint32_t size = 0) override;
    void Effect_Free(HEFFECT eff) override;
    HCHANNEL Effect_Play(HEFFECT eff) override;
    HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f, bool loop = false) override;
    HMUSIC Music_Load(const char* filename, std::uint32_t size = 0) override;
    void Music_Free(HMUSIC mus) override;
    HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100, int order = -1, int row = -1) override;
    void Music_SetAmplification(HMUSIC music, int ampl) override;
    int Music_GetAmplification(HMUSIC music) override;
    int Music_GetLength(HMUSIC music) override;
    void Music_SetPos(HMUSIC music, int order, int row) override;
    bool Music_GetPos(HMUSIC music, int* order, int* row) override;
    void Music_SetInstrVolume(HMUSIC music, int instr, int volume) override;
    int Music_GetInstrVolume(HMUSIC music, int instr) override;
    void Music_SetChannelVolume(HMUSIC music, int channel, int volume) override;
    int Music_GetChannelVolume(HMUSIC music, int channel) override;
    HSTREAM Stream_Load(const char* filename, std::uint32_t size = 0) override;
    void Stream_Free(HSTREAM stream) override;
    HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) override;
    void Channel_SetPanning(HCHANNEL chn, int pan) override;
    void Channel_SetVolume(HCHANNEL chn, int volume) override;
    void Channel_SetPitch(HCHANNEL chn, float pitch) override;
    void Channel_Pause(HCHANNEL chn) override;
    void Channel_Resume(HCHANNEL chn) override;
    void Channel_Stop(HCHANNEL chn) override;
    void Channel_PauseAll() override;
    void Channel_ResumeAll() override;
    void Channel_StopAll() override;
    bool Channel_IsPlaying(HCHANNEL chn) override;
    float Channel_GetLength(HCHANNEL chn) override;
    float Channel_GetPos(HCHANNEL chn) override;
    void Channel_SetPos(HCHANNEL chn, float seconds) override;
    void Channel_SlideTo(HCHANNEL channel, float time, int volume, int pan = -101, float pitch = -1) override;
    bool Channel_IsSliding(HCHANNEL channel) override;

    void Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    int Input_GetMouseWheel() override;
    bool Input_IsMouseOver() override;
    bool Input_KeyDown(int key) override;
    bool Input_KeyUp(int key) override;
    bool Input_GetKeyState(int key) override;
    const char* Input_GetKeyName(int key) override;
    int Input_GetKey() override;
    int Input_GetChar() override;
    bool Input_GetEvent(orbInputEvent* event) override;

    bool Gfx_BeginScene(HTARGET target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_ClearEx(std::uint32_t color, float z, std::uint32_t stencil, std::uint32_t flags) override;
    void Gfx_Clear(std::uint32_t color) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF, float z = 0.5f) override;
    void Gfx_RenderTriple(const orbTriple* triple) override;
    void Gfx_RenderQuad(const orbQuad* quad) override;
    void Gfx_RenderMesh(const orbMesh* mesh) override;
    orbVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE mask, int blend, int* max_prim) override;
    void Gfx_FinishBatch(int nprim) override;
    void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) override;
    void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0, float hscale = 0,
                          float vscale = 0) override;

    HTARGET Target_Create(int width, int height, bool zbuffer) override;
    void Target_Free(HTARGET target) override;
    HTEXTURE Target_GetTexture(HTARGET target) override;

    HTEXTURE Texture_Create(int width, int height) override;
    HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool bMipmap = false) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) override;
    int Texture_GetSize(HTEXTURE tex, bool bOriginal = false) override;
    std::uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0, int width = 0,
                                int height = 0) override;
    void Texture_Unlock(HTEXTURE tex) override;
    bool Texture_SetPlanes(HTEXTURE tex, platform::image::YCbCrPicture& planes) override;

    bool System_ToggleFullscreen() override;
    bool Gfx_IsModeAvailable(bool windowed, bool widescreen) override;

    // The four operations beyond the interface.
    virtual void Input_ScreenToVirtual(float* x, float* y);
    virtual void Input_VirtualToScreen(float* x, float* y);
    virtual void Input_StoreMousePos(float x, float y);
    virtual void System_SetCursor(HCURSOR cursor);

    // Writes the message to the log as plain text and keeps it as the error text.
    void _PostError(const char* message);

    // Draw calls made since System_Initiate; benchmarks report it.
    std::uint64_t DrawCallCount() const { return m_drawCalls; }

protected:
    // Made only by orbCreate and destroyed only by the last Release; tests
    // derive from it to watch what the engine is asked to draw.
    ORB_Impl();
    virtual ~ORB_Impl();

    // Test seams: the window the engine opens, the display's modes, the
    // clock of its frame loop, and the device it draws with (the backend is
    // the one linked in).
    virtual std::unique_ptr<platform::Window> _OpenWindow(const std::string& utf8Title, platform::WindowMode mode,
                                                          int width, int height, std::string& error);
    virtual std::vector<platform::DisplayMode> _DisplayModes();
    virtual bool _DesktopMode(platform::DisplayMode& mode);
    void _UseClock(platform::Clock& clock) { m_clock = &clock; }
    platform::graphics::Device* _Device() const { return m_device.get(); }
    // Makes this engine, owned by whoever made it, the one orbCreate hands
    // out for as long as it lives; Release then only counts references.
    void _BecomeInstance();
    int _References() const { return m_refCount; }

private:
    friend ORB* orbCreate();

    struct SResourcePack
    {
        std::string path;      // the made path, for opening
        std::string key;       // the made path in upper case, for comparing
        std::string password;  // empty: none
    };

    // ORB_States.cpp
    void _SetTitle(const char16_t* title);
    void _SetIniFile(const char* name);
    void _SetLogFile(const char* name);

    // ORB_Resource.cpp
    std::string _MakePath(const char* filename) const;
    void* _LoadFromPack(const SResourcePack& pack, const std::string& wanted, const char* filename,
                        std::uint32_t* size, std::size_t limit, bool& found);
    void* _LoadFromDisk(const char* filename, std::uint32_t* size, std::size_t limit);
    char* _StartSearch(const char* wildcard, bool folders);
    char* _NextFound(bool folders);
    void _CloseSearch();

    // ORB_Ini.cpp
    bool _IniRead(const char* section, const char* name, std::string& value);
    void _IniWrite(const char* section, const char* name, const std::string& value);
    void _LogIniProblems();

    // ORB_Power.cpp
    void _UpdatePowerStatus();

    // ORB_Sound.cpp
    bool _SoundInit();
    void _SoundDone();

    // The window and the graphics device, with their side of the states
    // (ORB_DisplayModes.cpp, ORB_Gfx.cpp). Leaving windowed mode needs no
    // rectangle kept here: the window keeps its own position for the way back.
    bool _HasDevice() const { return m_device != nullptr; }
    bool _IsSceneOpen() const { return m_sceneOpen; }
    // Applies the display mode that ORB_WINDOWED and ORB_WIDESCREEN now select;
    // false when the device could not be restored in it.
    bool _ApplyDisplayMode();
    // Applies ORB_ZBUFFER, ORB_TEXTUREFILTER, ORB_TEXTURECLAMP or ORB_STENCIL to the device.
    void _ApplyDeviceState(orbBoolState state);
    // Applies the stored stencil mode's render states.
    void _ApplyStencilMode();
    // Applies vertical sync on or off after ORB_FPS changed its sign.
    void _ApplyFrameSync();
    void _ApplyWindowTitle();
    void _ApplyWindowIcon();

    // A display mode: the size it asks of the display, and its pixel format
    // numbered 1 R5G6B5, 2 X1R5G5B5, 3 A1R5G5B5, 4 X8R8G8B8, 5 A8R8G8B8 (0:
    // the mode is not available). A full-screen mode that keeps the desktop's
    // own display mode (widescreen, or no mode of the game's size) switches none.
    struct SDisplayMode
    {
        platform::graphics::PresentParameters present;
        int format = 0;
        bool onDesktop = false;
    };

    // ORB_DisplayModes.cpp
    bool _PrepareDisplayModes();
    bool _SetPresentParameters(SDisplayMode& mode, const std::vector<platform::DisplayMode>& offered, int width,
                               int height, int recordNumber, const platform::DisplayMode* desktop);
    SDisplayMode& _CurrentMode();
    platform::WindowMode _CurrentWindowMode();
    SScreenMapping _ScreenMapping() const;
    // The back buffer is the window's drawable area, whatever size the window
    // has: the current mode's parameters at that size.
    platform::graphics::PresentParameters _BackBufferParameters();
    // Takes the window's drawable size as the back buffer's; true when it changed.
    bool _ReadBackBufferSize();
    // The window got another size: the device draws at the new size and the
    // picture is fitted to it.
    void _Resize();

    // ORB_System.cpp
    bool _DispatchMessages();
    void _HandleEvent(const platform::WindowEvent& event);
    bool _RunFrame(std::uint32_t dt);
    // Display pacing (ORB_FPS -1): whether the next frame has to wait, and
    // waiting for it.
    bool _WaitForDisplay();
    void _FocusChange(bool active);
    void _CloseRequested();
    // A signal asked the program to end.
    void _TerminationRequested();
    // The connection to the display was lost: the program ends once this returns.
    void _DisplayLost();

    // ORB_Gfx.cpp
    bool _GfxInit();
    void _GfxDone();
    bool _GfxRestore();
    void _init_lost();
    void _ReleaseTargets();
    void _SetProjectionMatrix();
    void _PostRestoreWarning(const char* what);

    // ORB_Batch.cpp
    void _render_batch(bool end = false);
    void _SetBlendMode(int blend);
    void _BindTexture(int stage, HTEXTURE texture);
    // Takes a texture out of the device's states before it goes away.
    void _ForgetTexture(platform::graphics::Texture* texture);
    // A texture of a picture of that size, made by make in room the texture table sets aside
    // for it, and listed; 0, with the reason, where there is no room or no memory for it (and
    // with the reason given, where make gives no texture).
    HTEXTURE _MakeTexture(int width, int height,
                          const std::function<std::unique_ptr<platform::graphics::Texture>()>& make,
                          std::string& reason);

    // ORB_Texture.cpp
    void _DestroyFreedTextures();

    // ORB_Input.cpp
    void _InputInit();
    void _BuildEvent(int type, int key, int flags, float x, float y, int chr = 0);
    void _AddCharacter(char32_t character);
    void _KeepTyped(char32_t character);
    // Gives the frame the oldest typed character not yet handed out.
    void _TakeTypedCharacter();
    void _ClearQueue();
    void _UpdateMouse();

    // Identity.
    std::atomic<int> m_refCount{0};
    bool m_ownedByCaller = false;  // see _BecomeInstance
    HWND m_hwnd = nullptr;
    HWND m_hwndParent = nullptr;
    bool m_active = false;
    char m_error[kErrorSize] = {};
    char m_appPath[kPathSize] = {};
    char m_iniString[kIniStringSize] = {};
    char m_madePath[kPathSize] = {};

    // Callbacks.
    orbCallback m_frameFunc = nullptr;
    orbCallback m_renderFunc = nullptr;
    orbCallback m_focusLostFunc = nullptr;
    orbCallback m_focusGainFunc = nullptr;
    orbCallback m_gfxRestoreFunc = nullptr;
    orbCallback m_exitFunc = nullptr;
    orbCallback m_fullscreenChangedFunc = nullptr;
    orbCallback m_fullscreenRequestFunc = nullptr;
    orbCallback m_sessionLockFunc = nullptr;
    orbCallback m_sessionUnlockFunc = nullptr;

    // Settings.
    const char* m_icon = nullptr;  // the caller's pointer, possibly an integer resource id
    char16_t m_title[kTitleSize] = {};
    int m_screenWidth = 800;
    int m_screenHeight = 600;
    int m_screenBPP = 32;
    int m_desktopWidth = 800;
    int m_desktopHeight = 600;
    int m_safeWidth = -1;
    int m_safeHeight = -1;
    int m_stencilMode = -1;
    bool m_windowed = false;
    bool m_zBuffer = false;
    bool m_textureFilter = true;
    bool m_useSound = true;
    bool m_dontSuspend = false;
    bool m_hideMouse = true;
    bool m_widescreen = false;
    // Sprites draw clamped by default, so the engine starts that way too.
    bool m_textureClamp = true;
    bool m_framePacing = false;
    bool m_stencil = false;
    char m_iniFile[kPathSize] = {};
    char m_logFile[kPathSize] = {};
    bool m_logUnwritable = false;  // a log was named but cannot be written: errors go to standard error
    int m_sampleRate = 44100;
    int m_fxVolume = 100;
    int m_musVolume = 100;
    int m_streamVolume = 100;
    int m_fps = 0;

    // Power.
    int m_powerStatus = -2;

    // Timing.
    platform::Clock* m_clock;
    CFrameTimer m_timer;
    int m_fixedFrameMs = 0;
    int m_pacingDelayMs = 0;
    CFramePacer m_pacer;
    CDisplayPacer m_displayPacer;

    // The window and the frame loop. m_window, m_device and the textures are
    // declared in the order that lets each outlive what depends on it.
    std::unique_ptr<platform::Window> m_window;
    std::thread::id m_mainThread;
    int m_startDepth = 0;  // nesting of System_Start
    bool m_quit = false;   // the window was closed

    // The graphics device and its display modes.
    std::unique_ptr<platform::graphics::Device> m_device;
    SDisplayMode m_modeWindowed;
    SDisplayMode m_modeFullScreen;
    SDisplayMode m_modeWidescreen;
    int m_backWidth = 0;   // the window's drawable size, 0 before the window exists
    int m_backHeight = 0;

    // The scene and the batch being collected.
    bool m_sceneOpen = false;
    HTARGET m_target = 0;
    // The surface the view, projection and clipping were last set up for: a
    // scene on the same surface keeps them, one on another starts afresh.
    HTARGET m_viewTarget = 0;
    platform::graphics::Vertex* m_vertices = nullptr;
    int m_batchType = ORBPRIM_QUADS;
    int m_batchCount = 0;
    int m_batchBlend = -1;
    HTEXTURE m_batchTexture = 0;
    HTEXTURE m_batchMask = 0;
    // What the device was last given, so that only changes reach it; -1
    // for a state not known since the device was reset, set at the next chance.
    platform::graphics::Texture* m_boundTexture[2] = {nullptr, nullptr};
    int m_appliedSource = -1;
    int m_appliedDestination = -1;
    int m_appliedColorOp = -1;
    int m_appliedDepthWrite = -1;
    int m_stencilReference = 0;
    bool m_clipped = false;
    platform::graphics::Rect m_clip;
    std::uint64_t m_drawCalls = 0;

    // Textures and render targets.
    CTextureTable m_textures;
    // Textures freed on another thread wait here for the main thread, which
    // takes them out of the device's states before they go.
    std::mutex m_freedMutex;
    std::vector<std::unique_ptr<platform::graphics::Texture>> m_freedTextures;
    struct SRenderTarget
    {
        int width;
        int height;
        bool depth;
        std::unique_ptr<platform::graphics::RenderTarget> target;  // null while the device is being reset
        HTEXTURE texture = 0;
    };
    std::map<HTARGET, SRenderTarget> m_targets;
    HTARGET m_lastTarget = 0;

    // Input of the current frame, and the mouse.
    std::vector<orbInputEvent> m_events;  // kept between frames, so queuing allocates nothing
    std::size_t m_nextEvent = 0;
    unsigned char m_keyz[256] = {};       // bit 0: went down this frame, bit 1: went up
    int m_lastKey = 0;
    int m_lastChar = 0;
    // Characters typed and not yet handed out, in the order typed: one a frame is the frame's
    // character. A frame can take in several (a slow frame while the player types on, an input
    // method's text); none of them is lost to the next.
    std::deque<char32_t> m_typed;
    int m_wheel = 0;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    bool m_mouseOver = false;
    bool m_captured = false;
    bool m_cursorHidden = false;
    CFocusClickFilter m_focusClicks;
    HCURSOR m_cursor = nullptr;  // null: the system arrow

    // Ini file, opened when ORB_INIFILE is set.
    std::unique_ptr<platform::IniFile> m_ini;

    // Resource packs, newest first, and the file search.
    std::list<SResourcePack> m_packs;
    struct SFound
    {
        std::string name;
        bool folder;
    };
    std::vector<SFound> m_found;  // the search's matches, sorted by name
    size_t m_foundNext = 0;
    bool m_searching = false;
    std::string m_foundName;

    // Taken by Resource_Load, which the texture preloader's thread calls too.
    std::mutex m_resourceMutex;
    // Keeps log lines whole and the error text consistent when both threads report.
    std::mutex m_logMutex;
};

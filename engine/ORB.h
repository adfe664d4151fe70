// The engine-core interface ORB: window, frame loop, drawing, textures,
// input, timer, random numbers, ini file, resource packs, log and sound, with
// the records and state ids its operations take.
#pragma once

#include <cstddef>
#include <cstdint>

#define ORB_VERSION 0x180

// Handles: opaque 32-bit values owned by the engine core, 0 = none (for a
// target: the back buffer).
typedef std::uint32_t HTEXTURE;
typedef std::uint32_t HTARGET;
typedef std::uint32_t HEFFECT;
typedef std::uint32_t HMUSIC;
typedef std::uint32_t HSTREAM;
typedef std::uint32_t HCHANNEL;

// Window and cursor handles of the platform's window layer: the engine's
// window (ORB_HWND) is a platform::Window, a cursor a platform::Cursor.
typedef void* HWND;
typedef void* HCURSOR;

typedef bool (*orbCallback)();

namespace platform::image {
struct YCbCrPicture;
}

// Blend modes: a bit set read from every drawn primitive.
#define BLEND_COLORADD 0x1    // texture colour plus vertex colour, else times
#define BLEND_ALPHABLEND 0x2  // alpha blending, else additive
#define BLEND_ZWRITE 0x4      // depth writes
#define BLEND_CUSTOM 0x8      // source factor in bits 4-13, destination factor in bits 14-23
#define BLEND_DEFAULT 2

// Primitive types: the number is the vertex count of one primitive.
#define ORBPRIM_LINES 2
#define ORBPRIM_TRIPLES 3
#define ORBPRIM_QUADS 4

enum orbBoolState
{
    ORB_WINDOWED = 1,
    ORB_ZBUFFER = 2,
    ORB_TEXTUREFILTER = 3,
    ORB_USESOUND = 4,
    ORB_DONTSUSPEND = 5,
    ORB_HIDEMOUSE = 6,
    ORB_WIDESCREEN = 8,
    ORB_TEXTURECLAMP = 51,
    ORB_FRAMEPACING = 52,
    ORB_STENCIL = 53,
};

enum orbFuncState
{
    ORB_FRAMEFUNC = 8,
    ORB_RENDERFUNC = 9,
    ORB_FOCUSLOSTFUNC = 10,
    ORB_FOCUSGAINFUNC = 11,
    ORB_GFXRESTOREFUNC = 12,
    ORB_EXITFUNC = 13,
    ORB_FULLSCREENCHANGEDFUNC = 14,
    ORB_FULLSCREENREQUESTFUNC = 53,
    ORB_SESSIONLOCKFUNC = 54,
    ORB_SESSIONUNLOCKFUNC = 55,
};

enum orbHwndState
{
    ORB_HWND = 15,
    ORB_HWNDPARENT = 16,
};

enum orbIntState
{
    ORB_SCREENWIDTH = 17,
    ORB_SCREENHEIGHT = 18,
    ORB_SCREENBPP = 19,
    ORB_SAMPLERATE = 20,
    ORB_FXVOLUME = 21,
    ORB_MUSVOLUME = 22,
    ORB_STREAMVOLUME = 23,
    ORB_FPS = 24,
    ORB_POWERSTATUS = 25,
    ORB_DESKTOPWIDTH = 26,
    ORB_DESKTOPHEIGHT = 27,
    ORB_SAFEWIDTH = 28,
    ORB_SAFEHEIGHT = 29,
    ORB_STENCILMODE = 30,
    // Read only: the most frames a second the loop runs, the display's refresh rate while ORB_FPS
    // is -1, ORB_FPS itself above 0; 0 when nothing limits them.
    ORB_FRAMEPACE = 31,
};

enum orbStringState
{
    ORB_ICON = 26,
    ORB_TITLE = 27,  // UTF-16 text (char16_t) passed and returned through the char pointer
    ORB_INIFILE = 28,
    ORB_LOGFILE = 29,
};

// One corner of a drawn primitive; also the vertex-buffer layout (32 bytes).
struct orbVertex
{
    float x, y;    // screen position
    float z;       // depth 0..1
    std::uint32_t col;  // 0xAARRGGBB
    float tx, ty;  // texture coordinates
    float mu, mv;  // mask-texture coordinates
};

struct orbTriple
{
    orbVertex v[3];
    HTEXTURE tex;
    int blend;
};

// The unit the engine draws: corners top-left, top-right, bottom-right,
// bottom-left, drawn as triangles 0-1-2 and 2-3-0.
struct orbQuad
{
    orbVertex v[4];
    HTEXTURE tex;
    int blend;
    HTEXTURE maskTex;        // 0 = no mask
    std::uint32_t maskBlend; // not read by the engine
    float maskOffsetU, maskOffsetV;
    float maskScaleX, maskScaleY;
    int stencilMode;         // applied as ORB_STENCILMODE while drawing
    bool clamp;              // applied as ORB_TEXTURECLAMP while drawing
};

// Indexed triangles: three 16-bit indices per triangle, each below vertexCount.
struct orbMesh
{
    orbVertex* vertices;
    int vertexCount;
    std::uint16_t* indices;
    int indexCount;
    HTEXTURE tex;
    int blend;
    HTEXTURE maskTex;
    std::uint32_t maskBlend;
    float maskOffsetX, maskOffsetY;
    float maskScaleX, maskScaleY;
    int stencilMode;
    bool clamp;
};

// Input event types.
#define INPUT_KEYDOWN 1
#define INPUT_KEYUP 2
#define INPUT_MBUTTONDOWN 3
#define INPUT_MBUTTONUP 4
#define INPUT_MOUSEMOVE 5
#define INPUT_MOUSEWHEEL 6

// Input event flags.
#define ORBINP_SHIFT 0x1
#define ORBINP_CTRL 0x2
#define ORBINP_ALT 0x4
#define ORBINP_CAPSLOCK 0x8
#define ORBINP_SCROLLLOCK 0x10
#define ORBINP_NUMLOCK 0x20
#define ORBINP_REPEAT 0x40

// The mouse buttons count as keys.
#define ORBK_LBUTTON 0x01
#define ORBK_RBUTTON 0x02
#define ORBK_MBUTTON 0x04

// One queued keyboard or mouse event of the current frame (28 bytes).
struct orbInputEvent
{
    int type;   // INPUT_...
    int key;    // virtual-key code or mouse button
    int flags;  // ORBINP_...
    int chr;    // character from the keyboard layout, 0 if none
    int wheel;  // wheel steps
    float x, y; // logical coordinates
};

// The engine core. One reference-counted instance per process: orbCreate
// adds a reference, Release drops one and the last one destroys the engine.
// Operations in slot order.
class ORB
{
public:
    virtual void Release() = 0;

    virtual bool System_Initiate() = 0;
    virtual void System_Shutdown() = 0;
    virtual bool System_Start() = 0;
    virtual const char* System_GetErrorMessage() = 0;
    virtual void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual bool System_Launch(const char* url) = 0;
    virtual void System_Snapshot(const char* filename = nullptr) = 0;
    virtual bool System_IsActive() = 0;
    virtual bool Gfx_IsDeviceLost() = 0;

    virtual void System_SetStateBool(orbBoolState state, bool value) = 0;
    virtual void System_SetStateFunc(orbFuncState state, orbCallback value) = 0;
    virtual void System_SetStateHwnd(orbHwndState state, HWND value) = 0;
    virtual void System_SetStateInt(orbIntState state, int value) = 0;
    virtual void System_SetStateString(orbStringState state, const char* value) = 0;
    virtual bool System_GetStateBool(orbBoolState state) = 0;
    virtual orbCallback System_GetStateFunc(orbFuncState state) = 0;
    virtual HWND System_GetStateHwnd(orbHwndState state) = 0;
    virtual int System_GetStateInt(orbIntState state) = 0;
    virtual const char* System_GetStateString(orbStringState state) = 0;

    // `limit`: the most bytes a file of its kind holds; 0 for the limit of resources read whole.
    virtual void* Resource_Load(const char* filename, std::uint32_t* size = nullptr, std::size_t limit = 0) = 0;
    virtual void Resource_Free(void* res) = 0;
    virtual bool Resource_AttachPack(const char* filename, const char* password = nullptr) = 0;
    virtual void Resource_RemovePack(const char* filename) = 0;
    virtual void Resource_RemoveAllPacks() = 0;
    virtual char* Resource_MakePath(const char* filename = nullptr) = 0;
    virtual char* Resource_EnumFiles(const char* wildcard = nullptr) = 0;
    virtual char* Resource_EnumFolders(const char* wildcard = nullptr) = 0;

    virtual void Ini_SetInt(const char* section, const char* name, int value) = 0;
    virtual int Ini_GetInt(const char* section, const char* name, int def_val) = 0;
    virtual void Ini_SetFloat(const char* section, const char* name, float value) = 0;
    virtual float Ini_GetFloat(const char* section, const char* name, float def_val) = 0;
    virtual void Ini_SetString(const char* section, const char* name, const char* value) = 0;
    virtual char* Ini_GetString(const char* section, const char* name, const char* def_val) = 0;

    virtual void Random_Seed(int seed = 0) = 0;
    virtual int Random_Int(int min, int max) = 0;
    virtual float Random_Float(float min, float max) = 0;

    virtual float Timer_GetTime() = 0;
    virtual float Timer_GetDelta() = 0;
    virtual float Timer_GetFPS() = 0;

    virtual HEFFECT Effect_Load(const char* filename, std::uint32_t size = 0) = 0;
    virtual void Effect_Free(HEFFECT eff) = 0;
    virtual HCHANNEL Effect_Play(HEFFECT eff) = 0;
    virtual HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f, bool loop = false) = 0;

    virtual HMUSIC Music_Load(const char* filename, std::uint32_t size = 0) = 0;
    virtual void Music_Free(HMUSIC mus) = 0;
    virtual HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100, int order = -1, int row = -1) = 0;
    virtual void Music_SetAmplification(HMUSIC music, int ampl) = 0;
    virtual int Music_GetAmplification(HMUSIC music) = 0;
    virtual int Music_GetLength(HMUSIC music) = 0;
    virtual void Music_SetPos(HMUSIC music, int order, int row) = 0;
    virtual bool Music_GetPos(HMUSIC music, int* order, int* row) = 0;
    virtual void Music_SetInstrVolume(HMUSIC music, int instr, int volume) = 0;
    virtual int Music_GetInstrVolume(HMUSIC music, int instr) = 0;
    virtual void Music_SetChannelVolume(HMUSIC music, int channel, int volume) = 0;
    virtual int Music_GetChannelVolume(HMUSIC music, int channel) = 0;

    virtual HSTREAM Stream_Load(const char* filename, std::uint32_t size = 0) = 0;
    virtual void Stream_Free(HSTREAM stream) = 0;
    virtual HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) = 0;

    virtual void Channel_SetPanning(HCHANNEL chn, int pan) = 0;
    virtual void Channel_SetVolume(HCHANNEL chn, int volume) = 0;
    virtual void Channel_SetPitch(HCHANNEL chn, float pitch) = 0;
    virtual void Channel_Pause(HCHANNEL chn) = 0;
    virtual void Channel_Resume(HCHANNEL chn) = 0;
    virtual void Channel_Stop(HCHANNEL chn) = 0;
    virtual void Channel_PauseAll() = 0;
    virtual void Channel_ResumeAll() = 0;
    virtual void Channel_StopAll() = 0;
    virtual bool Channel_IsPlaying(HCHANNEL chn) = 0;
    virtual float Channel_GetLength(HCHANNEL chn) = 0;
    virtual float Channel_GetPos(HCHANNEL chn) = 0;
    virtual void Channel_SetPos(HCHANNEL chn, float seconds) = 0;
    virtual void Channel_SlideTo(HCHANNEL channel, float time, int volume, int pan = -101, float pitch = -1) = 0;
    virtual bool Channel_IsSliding(HCHANNEL channel) = 0;

    virtual void Input_GetMousePos(float* x, float* y) = 0;
    virtual void Input_SetMousePos(float x, float y) = 0;
    virtual int Input_GetMouseWheel() = 0;
    virtual bool Input_IsMouseOver() = 0;
    virtual bool Input_KeyDown(int key) = 0;
    virtual bool Input_KeyUp(int key) = 0;
    virtual bool Input_GetKeyState(int key) = 0;
    virtual const char* Input_GetKeyName(int key) = 0;
    virtual int Input_GetKey() = 0;
    virtual int Input_GetChar() = 0;
    virtual bool Input_GetEvent(orbInputEvent* event) = 0;

    virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_ClearEx(std::uint32_t color, float z, std::uint32_t stencil, std::uint32_t flags) = 0;
    virtual void Gfx_Clear(std::uint32_t color) = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF, float z = 0.5f) = 0;
    virtual void Gfx_RenderTriple(const orbTriple* triple) = 0;
    virtual void Gfx_RenderQuad(const orbQuad* quad) = 0;
    virtual void Gfx_RenderMesh(const orbMesh* mesh) = 0;
    virtual orbVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE mask, int blend, int* max_prim) = 0;
    virtual void Gfx_FinishBatch(int nprim) = 0;
    virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
    virtual void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                                  float hscale = 0, float vscale = 0) = 0;

    virtual HTARGET Target_Create(int width, int height, bool zbuffer) = 0;
    virtual void Target_Free(HTARGET target) = 0;
    virtual HTEXTURE Target_GetTexture(HTARGET target) = 0;

    virtual HTEXTURE Texture_Create(int width, int height) = 0;
    virtual HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool bMipmap = false) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    virtual int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual int Texture_GetSize(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual std::uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0,
                                        int width = 0, int height = 0) = 0;
    virtual void Texture_Unlock(HTEXTURE tex) = 0;
    // The texture shows a picture of its own size given as Y'CbCr planes
    // (a video frame): it takes the planes' memory and gives its previous
    // planes back in their place, so nothing is copied. A later lock sees the
    // picture as pixels. False, and nothing changes, when the texture cannot
    // take them (not lockable, locked, or another size).
    virtual bool Texture_SetPlanes(HTEXTURE tex, platform::image::YCbCrPicture& planes) = 0;

    virtual bool System_ToggleFullscreen() = 0;
    virtual bool Gfx_IsModeAvailable(bool windowed, bool widescreen) = 0;

protected:
    // Only Release destroys the engine.
    ~ORB() = default;
};

// The engine, created on the first call; every call adds one reference.
ORB* orbCreate();

// orbCreate when `version` is ORB_VERSION, else null (and nothing is created).
ORB* orbCreateChecked(int version);

// Calls `drop` once when the engine that orbCreate hands out now is destroyed, before it is
// taken apart; the newest registration runs first. A process-wide cache that keeps the engine
// (and what it made) registers here, so that it never outlives the engine: a later engine in
// the same process builds a new cache instead of reaching the old one.
void orbAtEngineDestroy(void (*drop)());

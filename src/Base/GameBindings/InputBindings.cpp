// The input, focus and build-mode globals, and the script log.
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Core/StringHelpers.h"
#include "Brackwen/GUI/ScreenEx/ScreenEx.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Particles/orbVector.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace GameBindings {

namespace {

// Without an engine there is no input: no key is down and the mouse rests at (0, 0).
ORB* EngineCore()
{
    // A null engine gives a null core, and every getter below then answers its default.
    const ZemtaFramework::CEngine* engine = GetEngine();
    return engine ? engine->GetORB() : nullptr;
}

// Key codes index the engine core's key table. The range is checked on the script's number
// itself: converted to an integer first, 2^32 + 65 would wrap around to the key "A".
bool IsKeyNumber(double key)
{
    // The check is done on the double itself. NaN fails both comparisons and is refused. A
    // fraction such as 65.7 passes and is then truncated to 65 by the cast.
    return key >= 0.0 && key <= 255.0;
}

bool InputKeyDown(double key)
{
    ORB* orb = EngineCore();
    // Short-circuit order: the cast and the table lookup happen only after the core exists and the
    // number is in range.
    return orb && IsKeyNumber(key) && orb->Input_KeyDown(static_cast<int>(key));
}

bool InputGetKeyState(double key)
{
    ORB* orb = EngineCore();
    // Same order as InputKeyDown, but this asks whether the key is held rather than whether it
    // went down.
    return orb && IsKeyNumber(key) && orb->Input_GetKeyState(static_cast<int>(key));
}

int InputGetKey()
{
    ORB* orb = EngineCore();
    // Without a core the answer is 0, the same value the script docs give for no key.
    return orb ? orb->Input_GetKey() : 0;
}

orbVector GetMousePos()
{
    // The position starts at (0, 0) so that, without a core, that is what the script receives.
    orbVector position(0.0f, 0.0f);
    if (ORB* orb = EngineCore())
        orb->Input_GetMousePos(&position.x, &position.y);
    return position;
}

float GetRandomFloat(float min, float max)
{
    ORB* orb = EngineCore();
    // Without a core the lower bound is returned: GetRandomFloat(2, 5) gives 2.
    return orb ? orb->Random_Float(min, max) : min;
}

void SetFocusTo(Brackwen::CScreenEx* screen)
{
    // With no current entity manager the call does nothing and logs nothing.
    if (CEntityManager* manager = GetCurrentEntityManager())
        manager->PushScreen(screen);
}

void ReleaseFocus(Brackwen::CScreenEx* screen)
{
    // Same as SetFocusTo: without an entity manager the screen is not removed.
    if (CEntityManager* manager = GetCurrentEntityManager())
        manager->RemoveScreen(screen);
}

// Build-mode queries: this is the build that customers get, without debugging aids.
bool IsDebugMode()
{
    // This is a fixed answer, with no runtime check behind it.
    return false;
}

bool IsBuildForCustomerMode()
{
    // This is a fixed answer as well, always true in this build.
    return true;
}

void Log(const std::string& text)
{
    // The "Lua: " prefix marks the lines that scripts write in the log.
    GetGameLog()->Info("Lua: " + text);
}

void Warn(const std::string& text)
{
    ReportAuthorMistake(text, true);
}

void LogInt(int value)
{
    // Integers go through std::to_string, so 42 is logged as "Lua: 42".
    GetGameLog()->Info("Lua: " + std::to_string(value));
}

void LogFloat(float value)
{
    // Floats go through FormatFloat rather than std::to_string.
    GetGameLog()->Info("Lua: " + FormatFloat(value));
}

} // namespace

void BindInput(lua_State* L)
{
    using luabind::def;
    // Each def makes a Lua global with the quoted name.
    luabind::module(L)[
        def("Input_KeyDown", &InputKeyDown),
        def("Input_GetKeyState", &InputGetKeyState),
        def("Input_GetKey", &InputGetKey),
        def("GetMousePos", &GetMousePos),
        def("GetRandomFloat", &GetRandomFloat),
        def("SetFocusTo", &SetFocusTo),
        def("ReleaseFocus", &ReleaseFocus),
        def("IsDebugMode", &IsDebugMode),
        def("IsBuildForCustomerMode", &IsBuildForCustomerMode),
        def("Log", &Log),
        def("LogInt", &LogInt),
        def("LogFloat", &LogFloat),
        def("Warn", &Warn)
    ];
}

} // namespace GameBindings

// Descriptions only; each key matches a def name in BindInput.
static bool Described = AddScriptDocs("Input and log", {
    {"GetMousePos", "The mouse's place on the game's screen."},
    {"GetRandomFloat", "A random number between the two."},
    {"Input_GetKey", "The key pressed in this frame, as a key code (0 for none) (docs/scenes.md lists the numbers)."},
    {"Input_GetKeyState", "Whether the key of the code is held down (docs/scenes.md lists the numbers)."},
    {"Input_KeyDown", "Whether the key of the code went down in this frame: 65 to 90 the letters, 27 Escape, 1 the left mouse button (docs/scenes.md lists the numbers)."},
    {"IsBuildForCustomerMode", "Whether this is a build for customers (no cheats)."},
    {"IsDebugMode", "Whether the game runs in debug mode."},
    {"Log", "Writes the text to the game's log."},
    {"LogFloat", "Writes the number to the game's log."},
    {"LogInt", "Writes the whole number to the game's log."},
    {"ReleaseFocus", "Gives the input back from the screen."},
    {"SetFocusTo", "Gives the screen all input."},
    {"Warn", "Says the text to the game's author as the program says a mistake it goes on from: a warning on standard error, in the console and in the log, once a run (the same text again says nothing). Begin it with the file and line to mend."},
});

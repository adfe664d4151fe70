// The Lua side of GameApp: the class "GameApp" with the globals "App" and "GetGameApp", the
// bitwise functions, and the few Lua values the application reads, sets and calls.
#include "src/Base/GameApp/GameApp.h"

#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/MouseHolder/MouseHolder.h"

#include <cmath>
#include <cstdint>

namespace {

// Lua numbers are doubles; casting one outside the 32-bit range to an integer is undefined, so
// they wrap modulo 2^32 as the bits of a 32-bit integer would. NaN and infinities count as 0.
std::int32_t ToInt32(lua_State* L, int index)
{
    double value = std::trunc(luaL_checknumber(L, index));
    if (!std::isfinite(value))
        return 0;
    value = std::fmod(value, 4294967296.0);
    if (value < 0.0)
        value += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

int PushInt32(lua_State* L, std::int32_t value)
{
    lua_pushnumber(L, static_cast<lua_Number>(value));
    return 1;
}

int BitwiseAnd(lua_State* L) { return PushInt32(L, ToInt32(L, 1) & ToInt32(L, 2)); }
int BitwiseOr(lua_State* L) { return PushInt32(L, ToInt32(L, 1) | ToInt32(L, 2)); }
int BitwiseXor(lua_State* L) { return PushInt32(L, ToInt32(L, 1) ^ ToInt32(L, 2)); }
int BitwiseNot(lua_State* L) { return PushInt32(L, ~ToInt32(L, 1)); }

void SetCursorNow(GameApp& app, const std::string& name) { app.SetCustomCursor(name); }
void SetCursorLater(GameApp& app, const std::string& name, float delay) { app.SetCustomCursor(name, delay); }
void SetCursorMode(GameApp& app, int mode) { app.SetCursorMode(static_cast<Brackwen::ECursorDisplayMode>(mode)); }
int GetCursorMode(const GameApp& app) { return static_cast<int>(app.GetCursorMode()); }
float GetCurrentTime(GameApp& app) { return app.GetORB()->Timer_GetTime(); }
// Through the virtual operations, as the engine calls them.
bool ExitApp(GameApp& app) { return static_cast<ZemtaFramework::CEngine&>(app).Exit(); }
void PerformExitApp(GameApp& app) { static_cast<Brackwen::CApplication&>(app).PerformExit(); }

// The class and the functions are there before any script runs; "App" names the application
// once it is made.
bool BindGameApp()
{
    lua_State* L = GetScriptHost()->GetState();
    lua_register(L, "bitwise_and", &BitwiseAnd);
    lua_register(L, "bitwise_or", &BitwiseOr);
    lua_register(L, "bitwise_xor", &BitwiseXor);
    lua_register(L, "bitwise_not", &BitwiseNot);
    // "GetEngine" hands scripts this object, which Lua knows by its most derived class: with
    // "Engine" as its base, the engine's own methods reach it too.
    luabind::module(L)[
        luabind::class_<GameApp, ZemtaFramework::CEngine>("GameApp")
            .def("SetCustomCursor", &SetCursorNow)
            .def("SetCustomCursor", &SetCursorLater)
            .def("SetCursorMode", &SetCursorMode)
            .def("GetCursorMode", &GetCursorMode)
            .def("GetCurrentTime", &GetCurrentTime)
            .def("Exit", &ExitApp)
            .def("PerformExit", &PerformExitApp)
            .def("IsFullScreen", &GameApp::IsFullScreen)
            .def("HasScreenSizeMode", &GameApp::HasScreenSizeMode)
            .def("OpenUrlFromFile", &GameApp::OpenUrlFromFile)
            .def("Minimize", &GameApp::Minimize)
            .def("SetTrackMouseNotOverWindow", &GameApp::SetTrackMouseNotOverWindow)
            .def("PushDebugInfoString", &GameApp::PushDebugInfoString),
        luabind::def("GetGameApp", &GetGameApp)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::GameApp, &BindGameApp);

} // namespace

void PublishGameApp(GameApp& app)
{
    luabind::globals(GetScriptHost()->GetState())["App"] = &app;
}

bool IsLuaGlobalTrue(const std::string& name)
{
    lua_State* L = GetScriptHost()->GetState();
    CLuaStackGuard guard(L);
    lua_getglobal(L, name.c_str());
    return lua_toboolean(L, -1) != 0;
}

void SetLuaGlobalNumber(const std::string& name, double value)
{
    lua_State* L = GetScriptHost()->GetState();
    lua_pushnumber(L, value);
    lua_setglobal(L, name.c_str());
}

void PublishMouseHolder()
{
    lua_State* L = GetScriptHost()->GetState();
    luabind::globals(L)["MouseHolder"] = Brackwen::CMouseHolder::GetInstance();
}

void CallDisplayMessage(const std::string& caption, const std::string& text)
{
    CallLuaGlobal("DisplayMessage", caption, text);
}

static bool Described = AddScriptDocs("Application", {
    {"GameApp", "The application: the window, the frame loop, the cursor; the global `App`."},
    {"GameApp:SetCustomCursor", "Shows the game's cursor of the name (after the delay in seconds)."},
    {"GameApp:SetCursorMode", "Sets how the cursor is drawn (the desktop's, the game's, or none)."},
    {"GameApp:GetCursorMode", "How the cursor is drawn."},
    {"GameApp:GetCurrentTime", "The seconds since the game started."},
    {"GameApp:Exit", "Asks to end the game; false when the game refuses."},
    {"GameApp:PerformExit", "Ends the game now."},
    {"GameApp:IsFullScreen", "Whether the game runs full screen."},
    {"GameApp:HasScreenSizeMode", "Whether the display can switch to the game's screen size, as full screen without the wide picture does; without it, full screen always shows the wide picture."},
    {"GameApp:OpenUrlFromFile", "Opens the address written in the file's first line in the browser."},
    {"GameApp:Minimize", "Minimizes the window."},
    {"GameApp:SetTrackMouseNotOverWindow", "Whether the mouse is followed outside the window."},
    {"GameApp:PushDebugInfoString", "Shows a line of debugging text on screen."},
    {"GetGameApp", "The application, or nil before it is made."},
    {"bitwise_and", "bitwise_and(a, b): the bits set in both whole numbers, as 32-bit integers."},
    {"bitwise_or", "bitwise_or(a, b): the bits set in either whole number."},
    {"bitwise_xor", "bitwise_xor(a, b): the bits set in exactly one of the whole numbers."},
    {"bitwise_not", "bitwise_not(a): the whole number with every bit flipped."},
});

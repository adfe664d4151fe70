// The game manager's life: the process-wide instance, construction with the game's init script
// and its Lua globals, and the game's shared constant names.
#include "src/Base/GameManager/GameManager.h"

#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/Application/Application.h"
#include "ZemtaFramework/Engine/Engine.h"

#include <lua.hpp>

#include <cstdlib>

const char* const COLLECTORS_EDITION_OPENED = "CollectorsEditionOpened";
const char* const CE_EXTRAS_OPENED = "CEExtrasOpened";
const char* const COLLECTORS_EDITION_COMPLETED = "CollectorsEditionCompleted";
const char* const COMPLETE_QUEST = "CompleteMainQuest";

const char* const FONT_DEFAULT = "data/Font/default.fnt";
const char* const FONT_COMICS = "data/Font/comics.fnt";
const char* const FONT_ITEMS = "data/Font/items.fnt";
const char* const FONT_NOTES = "data/Font/notes.fnt";
const char* const FONT_NOTES1 = "data/Font/notes1.fnt";
const char* const FONT_NOTES2 = "data/Font/notes2.fnt";
const char* const FONT_TUTORIAL = "data/Font/tutorial.fnt";
const char* const FONT_GUI = "data/Font/gui.fnt";
const char* const FONT_GUI_LIGHT = "data/Font/gui_light.fnt";
const char* const FONT_NOTE = "data/Font/note.fnt";

// Defined with the manager's Lua binding: luabind stays out of this file.
void PublishGameManagerGlobal(CGameManager* manager);

namespace {

CGameManager* g_instance = nullptr;
bool g_destroyedAtExit = false;

void DestroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
    g_destroyedAtExit = true;
}

void SetStringGlobal(lua_State* L, const char* name, const char* value)
{
    lua_pushstring(L, value);
    lua_setglobal(L, name);
}

} // namespace

CGameManager* CGameManager::Instance()
{
    if (!g_instance)
    {
        // A finalizer that asks for the manager as the Lua state closes at exit gets a Lua error,
        // not a second manager that would run the game's start-up script inside the close.
        if (g_destroyedAtExit)
            throw CScriptObjectGone(typeid(CGameManager));
        // The order at exit: the manager is destroyed just before the Lua state closes, so
        // that what it holds of Lua is released into an open state, as is what the application
        // holds (destroyed when main returns). A finalizer that runs as the state closes finds
        // "GM" and "App" gone: a call through them is a Lua error (GetLifeToken), never a call
        // on freed memory.
        GetScriptHost();
        g_instance = new CGameManager(dynamic_cast<Brackwen::CApplication*>(GetEngine()));
        CallBeforeLuaCloses(&DestroyInstance);
    }
    return g_instance;
}

CGameManager::CGameManager(Brackwen::CApplication* application) : m_application(application)
{
    PublishGameManagerGlobal(this);
    GetScriptHost()->DoFile("data/Scripts/GameInit.lua");
    PublishGlobals();
}

CGameManager::~CGameManager()
{
    // The scripts' "GM" would otherwise name freed memory.
    if (g_instance == this)
        g_instance = nullptr;
}

// After the init script, so that these values win over any it set.
void CGameManager::PublishGlobals()
{
    lua_State* L = GetScriptHost()->GetState();
    const std::pair<const char*, const char*> fonts[] = {
        {"ITEMS_FONT", FONT_DEFAULT},        {"COMICS_FONT", FONT_COMICS},
        {"MAIN_FONT", FONT_DEFAULT},         {"PLAYER_LIST_FONT", FONT_ITEMS},
        {"NOTEBOOK_FONT_1", FONT_NOTES},     {"NOTEBOOK_FONT_2", FONT_NOTES1},
        {"NOTEBOOK_FONT_3", FONT_NOTES2},    {"PLAYER_NAME_FONT", FONT_ITEMS},
        {"HELP_FONT", FONT_TUTORIAL},        {"WHITE_INVENTORY_FONT", FONT_DEFAULT},
        {"BLACK_BAR", FONT_DEFAULT},         {"GUI_FONT", FONT_GUI},
        {"GUI_LIGHT_FONT", FONT_GUI_LIGHT},  {"NOTE_FONT", FONT_NOTE},
    };
    for (const auto& font : fonts)
        SetStringGlobal(L, font.first, font.second);
    lua_pushinteger(L, 12);
    lua_setglobal(L, "ACTIVE_TASKS_NUMBER");
    SetStringGlobal(L, "COLLECTORS_EDITION_OPENED", COLLECTORS_EDITION_OPENED);
    SetStringGlobal(L, "CE_EXTRAS_OPENED", CE_EXTRAS_OPENED);
    SetStringGlobal(L, "COLLECTORS_EDITION_COMPLETED", COLLECTORS_EDITION_COMPLETED);
    SetStringGlobal(L, "COMPLETE_QUEST", COMPLETE_QUEST);
}

Brackwen::CResourceManager::TexturePointer CGameManager::GetTextureWithDdsFallback(const std::string& name)
{
    Brackwen::CResourceManager::TexturePointer texture = Brackwen::GetResourceManager()->GetTexture(name, false);
    const std::string png = ".png";
    if (texture.Get() || name.size() < png.size() || name.compare(name.size() - png.size(), png.size(), png) != 0)
        return texture;
    return Brackwen::GetResourceManager()->GetTexture(name.substr(0, name.size() - png.size()) + ".dds", false);
}

void SaveGame()
{
    CGameManager::Instance()->SavePlayers();
}

bool CGameManager::DestroyedAtExit()
{
    return g_destroyedAtExit;
}

static bool DescribedGlobals = AddScriptRuntimeGlobalDocs("Players and settings", {
    {"GM", "CGameManager", "The game manager."},
    {"ACTIVE_TASKS_NUMBER", "number", "How many lines of the search list are shown at once."},
    {"MAIN_FONT, ITEMS_FONT, GUI_FONT, ...", "string", "The font names of the game's texts: ITEMS_FONT, COMICS_FONT, MAIN_FONT, PLAYER_LIST_FONT, NOTEBOOK_FONT_1 to 3, PLAYER_NAME_FONT, HELP_FONT, WHITE_INVENTORY_FONT, BLACK_BAR, GUI_FONT, GUI_LIGHT_FONT, NOTE_FONT."},
    {"COLLECTORS_EDITION_OPENED, CE_EXTRAS_OPENED, COLLECTORS_EDITION_COMPLETED, COMPLETE_QUEST", "string", "Names of game state records the program reads."},
});

static bool DescribedFiles = AddScriptFileDocs("Players and settings", {
    {"data/Scripts/GameInit.lua", "Run when the game manager is made: the game's scripts, their globals and its start (InitResources, StartApplication)."},
    {"data/Font/*.fnt", "The bitmap fonts named by the font globals (default, comics, items, notes, notes1, notes2, tutorial, gui, gui_light, note)."},
});

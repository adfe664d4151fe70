// The Lua class "SPlayer" as scripts reach a player.
#include "Brackwen/Saving/Player/Player.h"

#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"

#include <luabind/luabind.hpp>

using PlayerLua = ScriptFixture;

TEST_F(PlayerLua, ScriptsReadTheNameAndWorkOnTheOwnGameState)
{
    Brackwen::SPlayer player("Anna", "anna_state.xml");
    // Passed as a pointer, so everything the script does through `player` reaches this object
    // rather than a copy.
    luabind::globals(GetScriptHost()->GetState())["player"] = &player;
    // The second AddState goes through a local alias and still reaches the same game state, so
    // 'seen' ends with both values.
    Run("name = player.name\n"
        "player.gameState:AddState('seen', 'hall')\n"
        "local gs = player.gameState\n"
        "gs:AddState('seen', 'cellar')");
    EXPECT_EQ(String("name"), "Anna");
    EXPECT_EQ(player.gameState.GetState("seen").GetSize(), 2u);
    // Assigning the name from a script raises an error, so the message is not empty and the name
    // keeps its value.
    EXPECT_NE(RunExpectingError("player.name = 'Bob'"), "");
    EXPECT_EQ(player.name, "Anna");
}

// The copy takes the script's state file with it, its path as the script gave it.
TEST_F(PlayerLua, AssigningAGameStateReplacesItWithACopy)
{
    Brackwen::SPlayer player("Anna", "anna_state.xml");
    player.gameState.AddState("old", "1");
    luabind::globals(GetScriptHost()->GetState())["player"] = &player;
    Run("local gs = CGameState('other_state.xml')\n"
        "gs:AddState('new', '1')\n"
        "player.gameState = gs\n"
        "gs:AddState('later', '1')");
    // The assignment replaced the whole state instead of merging into it, and 'later', added to gs
    // afterwards, did not follow.
    EXPECT_FALSE(player.gameState.HasState("old"));
    EXPECT_TRUE(player.gameState.HasState("new"));
    EXPECT_FALSE(player.gameState.HasState("later"));
    EXPECT_EQ(player.gameState.GetPath(), "other_state.xml");
}

// Where the running script is: the line an error or a stop is said at.
#pragma once

#include <string>

struct lua_State;

// How many frames of a stack the search for a line reads at most: a runaway recursion has
// hundreds of thousands, and each look at a frame walks the stack from its top, so an unbounded
// search would freeze the game on every error it has to place.
constexpr int kScriptLineSearchFrames = 200;

// Notes a script the game's author wrote for a purpose of theirs (a level's script, as the level
// runs it): where a call of theirs goes on into a script they share with the rest of the game (a
// panel, a menu), its mistakes are theirs to mend at their own line. Main thread only.
void NoteAuthorsScript(const std::string& file);

// "file:line" of the script line running from the given stack level of `L` upwards: the innermost
// of an author's script among the frames searched, else the innermost with a line; "" when none of
// them has one.
std::string ScriptPosition(lua_State* L, int fromLevel);
// "file:line" of the innermost frame of `L` with a line, looking at a few frames only: cheap enough
// for the hook, which notes where a call runs.
std::string InnermostScriptLine(lua_State* L);
// Whether a frame of a Lua function is among the frames searched: script code runs (while a
// coroutine runs, that of the code that resumed it).
bool ScriptCodeOnStack(lua_State* L);
// An error message of the code running at `fromLevel` of `L`, said at the innermost line of an
// author's script on the stack instead of its own, when it begins with its own and is not one.
std::string SaidAtAuthorsLine(lua_State* L, int fromLevel, const std::string& message);
// The text as said at a position ("file:line: text"), or as it is where the position is "".
std::string SaidAt(const std::string& position, const std::string& text);

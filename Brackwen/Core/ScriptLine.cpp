// The line the running script is at, read from a bounded part of its stack.
#include "Brackwen/Core/ScriptLine.h"

#include "platform/files/Files.h"

#include <lua.hpp>

#include <cstring>
#include <set>

namespace {

// Frames the hook reads for the innermost line: the function it runs in has one.
constexpr int kInnermostFrames = 4;

// Built on first call, so an author's script can be noted before anything else runs; it holds
// resolved file paths, which match a chunk's source with its leading '@' removed.
std::set<std::string>& AuthorsScripts()
{
    static std::set<std::string> scripts;
    return scripts;
}

// innermost is the first frame searched that has a line; authors is the innermost frame of an
// author's script, or innermost again when none is found.
struct SPositions
{
    std::string innermost;
    std::string authors;
};

// Reads levels fromLevel to fromLevel+frames-1 and stops sooner where lua_getstack runs past the
// stack's end; frames without a line, such as C functions, are skipped.
SPositions Positions(lua_State* L, int fromLevel, int frames, bool wantAuthors)
{
    SPositions positions;
    lua_Debug frame;
    const int last = fromLevel + frames;
    for (int level = fromLevel; level < last && lua_getstack(L, level, &frame); ++level)
    {
        if (!lua_getinfo(L, "Sl", &frame) || frame.currentline <= 0)
            continue;
        const std::string position = std::string(frame.short_src) + ":" + std::to_string(frame.currentline);
        // With wantAuthors false the search ends at the first line found, and authors is left "".
        if (positions.innermost.empty())
        {
            positions.innermost = position;
            if (!wantAuthors)
                return positions;
        }
        // Only chunks loaded from a file have a source starting with '@'; the frame that set
        // innermost can also be the author's.
        if (frame.source[0] == '@' && AuthorsScripts().count(frame.source + 1) != 0)
        {
            positions.authors = position;
            return positions;
        }
    }
    // No author's frame was found: the innermost stands in, and it is "" when no frame had a line.
    positions.authors = positions.innermost;
    return positions;
}

} // namespace

void NoteAuthorsScript(const std::string& file)
{
    // As the chunk's name gives it: the path the file was read from.
    AuthorsScripts().insert(platform::ResolvePath(file));
}

std::string ScriptPosition(lua_State* L, int fromLevel)
{
    return Positions(L, fromLevel, kScriptLineSearchFrames, true).authors;
}

std::string InnermostScriptLine(lua_State* L)
{
    return Positions(L, 0, kInnermostFrames, false).innermost;
}

bool ScriptCodeOnStack(lua_State* L)
{
    lua_Debug frame;
    // L may be null. Any frame whose `what` is not "C" (a Lua function or a main chunk) counts as
    // script code.
    for (int level = 0; L && level < kScriptLineSearchFrames && lua_getstack(L, level, &frame); ++level)
        if (lua_getinfo(L, "S", &frame) && std::strcmp(frame.what, "C") != 0)
            return true;
    return false;
}

std::string SaidAtAuthorsLine(lua_State* L, int fromLevel, const std::string& message)
{
    const SPositions positions = Positions(L, fromLevel, kScriptLineSearchFrames, true);
    const std::string own = positions.innermost + ": ";
    // Example: innermost "panel.lua:12", authors "level.lua:40", message "panel.lua:12: bad value"
    // gives "level.lua:40: bad value"; a message with any other prefix is returned unchanged.
    if (positions.authors == positions.innermost || message.compare(0, own.size(), own) != 0)
        return message;
    return positions.authors + ": " + message.substr(own.size());
}

std::string SaidAt(const std::string& position, const std::string& text)
{
    return position.empty() ? text : position + ": " + text;
}

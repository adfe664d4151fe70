// The call contexts and error watches of the script error reports, and the running script line.
#include "Brackwen/Core/ScriptErrorContext.h"

#include "Brackwen/Core/ScriptHost.h"
#include "platform/files/Files.h"

#include <lua.hpp>

#include <algorithm>
#include <set>

namespace {

std::vector<const std::string*>& Calls()
{
    static std::vector<const std::string*> calls;
    return calls;
}

std::vector<CScriptErrorWatch*>& Watches()
{
    static std::vector<CScriptErrorWatch*> watches;
    return watches;
}

std::set<std::string>& AuthorsScripts()
{
    static std::set<std::string> scripts;
    return scripts;
}

// The line running at a level of the stack and its callers: the innermost with a line, and the
// innermost of an author's script (the innermost with a line where none is on the stack).
struct SPositions
{
    std::string innermost;
    std::string authors;
};

SPositions Positions(lua_State* L, int fromLevel)
{
    SPositions positions;
    lua_Debug frame;
    for (int level = fromLevel; lua_getstack(L, level, &frame); ++level)
    {
        if (!lua_getinfo(L, "Sl", &frame) || frame.currentline <= 0)
            continue;
        const std::string position = std::string(frame.short_src) + ":" + std::to_string(frame.currentline);
        if (positions.innermost.empty())
            positions.innermost = position;
        if (frame.source[0] == '@' && AuthorsScripts().count(frame.source + 1) != 0)
        {
            positions.authors = position;
            return positions;
        }
    }
    positions.authors = positions.innermost;
    return positions;
}

} // namespace

CScriptCallContext::CScriptCallContext(std::string call) : m_call(std::move(call))
{
    Calls().push_back(&m_call);
}

CScriptCallContext::~CScriptCallContext()
{
    Calls().pop_back();
}

std::string ScriptCallContextText()
{
    return Calls().empty() ? std::string() : " [callback " + *Calls().back() + "]";
}

CScriptErrorWatch::CScriptErrorWatch()
{
    Watches().push_back(this);
}

CScriptErrorWatch::~CScriptErrorWatch()
{
    Watches().erase(std::remove(Watches().begin(), Watches().end(), this), Watches().end());
}

void CScriptErrorWatch::Notify(const std::string& message)
{
    for (CScriptErrorWatch* watch : Watches())
        if (watch->m_count++ == 0)
            watch->m_first = message;
}

void NoteAuthorsScript(const std::string& file)
{
    // As the chunk's name gives it: the path the file was read from.
    AuthorsScripts().insert(platform::ResolvePath(file));
}

std::string ScriptPosition(lua_State* L, int fromLevel)
{
    return Positions(L, fromLevel).authors;
}

std::string SaidAtAuthorsLine(lua_State* L, int fromLevel, const std::string& message)
{
    const SPositions positions = Positions(L, fromLevel);
    const std::string own = positions.innermost + ": ";
    if (positions.authors == positions.innermost || message.compare(0, own.size(), own) != 0)
        return message;
    return positions.authors + ": " + message.substr(own.size());
}

std::string SaidAt(const std::string& position, const std::string& text)
{
    return position.empty() ? text : position + ": " + text;
}

std::string ScriptPosition()
{
    // A worker thread (the picture preloader) asks on behalf of no script line.
    if (!OnScriptThread())
        return std::string();
    return ScriptPosition(GetScriptHost()->GetState(), 0);
}

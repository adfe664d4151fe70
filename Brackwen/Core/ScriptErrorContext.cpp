// The call contexts and error watches of the script error reports, and the line the scripts run.
#include "Brackwen/Core/ScriptErrorContext.h"

#include "Brackwen/Core/ScriptHost.h"

#include <lua.hpp>

#include <algorithm>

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

std::string ScriptPosition()
{
    // A worker thread (the picture preloader) asks on behalf of no script line.
    if (!OnScriptThread())
        return std::string();
    return ScriptPosition(GetScriptHost()->GetState(), 0);
}

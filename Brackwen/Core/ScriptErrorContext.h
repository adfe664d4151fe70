// What a script error report says besides Lua's message: the call of the program it happened in,
// and who is waiting to hear of it.
#pragma once

#include "Brackwen/Core/ScriptLine.h"

#include <string>
#include <vector>

struct lua_State;

// While it lives, the script errors reported name the call the program is making: a callback by
// name, with the objects it is about ("OnObjectMouseDown, object \"rose\""). Calls nest; the
// innermost one is named. Main thread only.
class CScriptCallContext
{
public:
    explicit CScriptCallContext(std::string call);
    ~CScriptCallContext();
    CScriptCallContext(const CScriptCallContext&) = delete;
    CScriptCallContext& operator=(const CScriptCallContext&) = delete;

private:
    std::string m_call;
};

// " [callback NAME, object ...]" for the innermost call being made, or "" outside every one.
std::string ScriptCallContextText();

// Notes the script errors reported while it lives: whether there was one, and the first one's
// message (with its call named), for a caller that must say why it gives up. A mistake that the
// program mends (CScriptHost::ReportScriptMistake) is no failure here. Main thread only.
class CScriptErrorWatch
{
public:
    CScriptErrorWatch();
    ~CScriptErrorWatch();
    CScriptErrorWatch(const CScriptErrorWatch&) = delete;
    CScriptErrorWatch& operator=(const CScriptErrorWatch&) = delete;

    bool Failed() const { return m_count != 0; }
    const std::string& FirstError() const { return m_first; }

    // The host tells every live watch of each error it reports.
    static void Notify(const std::string& message);

private:
    int m_count = 0;
    std::string m_first;
};

// "file:line" of the script line running now (the innermost frame of script code on the host's
// state; the innermost of an author's script where one is on the stack), or "" when no script
// code runs or the caller is not the scripts' thread: for warnings of the program about what a
// script asked.
std::string ScriptPosition();

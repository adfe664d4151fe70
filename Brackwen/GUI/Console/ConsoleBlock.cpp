// Brackwen::CConsole::BlockExecution: a script held in a nested frame loop until the player answers.
#include "Brackwen/GUI/Console/Console.h"

#include "Brackwen/Core/GameLog.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "engine/ORB.h"

namespace Brackwen {

namespace {

ORB* EngineCore()
{
    ZemtaFramework::CEngine* engine = GetEngine();
    return engine ? engine->GetORB() : nullptr;
}

} // namespace

void CConsole::BlockExecution(const std::string& source, int line)
{
    AddLine("Script execution blocked at " + source + " line: " + std::to_string(line) + ". Continue?");
    ORB* orb = EngineCore();
    if (!orb)
        return;
    Show();
    if (!IsVisible())
    {
        // A console the game has hidden reads no keys: holding the script would hang the game.
        GetGameLog()->Warning("(CConsole) The console is hidden; the script is not held.");
        return;
    }
    m_blocked = true;
    const orbCallback gameFrame = orb->System_GetStateFunc(ORB_FRAMEFUNC);
    orb->System_SetStateFunc(ORB_FRAMEFUNC, &CConsole::BlockedFrame);
    orb->System_Start();
    orb->System_SetStateFunc(ORB_FRAMEFUNC, gameFrame);
    // The loop also ends when the game quits; a console left blocked would swallow every command.
    m_blocked = false;
}

// The game's frame function is set aside: only the console updates, so nothing moves while the
// player decides; drawing goes on through the engine's render function.
bool CConsole::BlockedFrame()
{
    CConsole* console = GetInstance();
    ORB* orb = EngineCore();
    if (!console || !orb)
        return true;
    console->Update(orb->Timer_GetDelta());
    return !console->m_blocked;
}

} // namespace Brackwen

// RegisterGameBindings: the game's global script API, registered once at its place in the run order.
#include "src/Base/GameBindings/GameBindings.h"

#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "src/Base/GameBindings/GameBindingAreas.h"

bool RegisterGameBindings()
{
    lua_State* L = GetScriptHost()->GetState();
    GameBindings::BindValueClasses(L);
    GameBindings::BindAudio(L);
    GameBindings::BindHelpers(L);
    GameBindings::BindTimers(L);
    GameBindings::BindAnimations(L);
    GameBindings::BindInput(L);
    GameBindings::BindTextureFolders(L);
    GameBindings::BindGameManager(L);
    return true;
}

namespace {

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::GameBindings, &RegisterGameBindings);

} // namespace

// The Lua class "FramesEffector" and the factory "CreateFramesEffector".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Animation/AnimationScriptOps.h"
#include "Brackwen/Engine/FramesEffector/FramesEffector.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// Frame numbers far apart would overflow the steps between keys.
void SetKeyForScript(CFramesEffector& self, float time, double frame)
{
    if (auto number = ScriptFrameNumber(frame, 0, "FramesEffector:SetKey"))
        self.SetKey(time, *number);
}

// No base class and no constructor in Lua: effectors come from the factory and belong to the
// entity manager; scripts remove them through the game object they drive.
bool BindFramesEffector()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CFramesEffector>("FramesEffector")
            .def("AttachToGameObject", &CFramesEffector::AttachToGameObject)
            .def("SetMode", &CFramesEffector::SetMode)
            .def("Play", &CFramesEffector::Play)
            .def("SetKey", &SetKeyForScript),
        luabind::def("CreateFramesEffector", &CreateFramesEffector)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::FramesEffector, &BindFramesEffector);

} // namespace

} // namespace Brackwen

static bool Described = AddScriptDocs("Effectors", {
    {"CreateFramesEffector", "A new frames effector, owned by the entity manager."},
    {"FramesEffector", "Changes the frame of a game object's animation along keys in time."},
    {"FramesEffector:AttachToGameObject", "Attaches it to the game object."},
    {"FramesEffector:Play", "Plays its keys; false when it has nothing to play."},
    {"FramesEffector:SetKey", "Sets a key: the time in seconds and the frame."},
    {"FramesEffector:SetMode", "Sets how its keys play: 0 forwards once, plus 1 backwards, 4 over and over, 8 back and forth."},
});

// Entities passed in by scripts: the argument checked, and Lua's ownership given up when a C++
// owner takes an entity that a Lua constructor made.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

#include <luabind/object_fwd.hpp>

namespace ZemtaFramework {

// The entity a script passed as `value`; a script error naming `call` when it is not one.
CEntity* ScriptEntityArg(const luabind::object& value, const char* call);

// Lua's holder of `value` lets its object go if it owns it (a Lua constructor made it); a
// holder that only refers to its object (a factory's) is left as it is.
void ReleaseFromLua(const luabind::object& value);

// Calls handOver(entity) for the entity a script passed as `value`, a call that may give it an
// owner. If it had none before and has one now, Lua's holder lets it go, so that the garbage
// collector does not delete it a second time; Lua's value still refers to it. Only an entity
// without an owner can still be Lua's, so a holder is never released twice.
template <class HandOver>
void HandOverScriptEntity(const luabind::object& value, const char* call, HandOver handOver)
{
    CEntity* entity = ScriptEntityArg(value, call);
    const bool hadOwner = entity->GetOwner() != EEntityOwner::Nobody;
    handOver(entity);
    if (!hadOwner && entity->GetOwner() != EEntityOwner::Nobody)
        ReleaseFromLua(value);
}

} // namespace ZemtaFramework

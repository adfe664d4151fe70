// Entities passed in by scripts: checked arguments and the hand-over from Lua's ownership.
#include "ZemtaFramework/Entity/EntityFromLua.h"

#include "ZemtaFramework/Entity/Entity.h"

#include <luabind/luabind.hpp>
#include <luabind/detail/object_rep.hpp>

#include <stdexcept>
#include <string>

namespace ZemtaFramework {

CEntity* ScriptEntityArg(const luabind::object& value, const char* call)
{
    CEntity* entity = nullptr;
    if (value.is_valid())
        entity = luabind::object_cast_nothrow<CEntity*>(value).get_value_or(nullptr);
    if (!entity)
        throw std::invalid_argument(std::string(call) + ": the argument is not an entity");
    return entity;
}

void ReleaseFromLua(const luabind::object& value)
{
    lua_State* L = value.interpreter();
    value.push(L);
    luabind::detail::object_rep* instance = luabind::detail::get_instance(L, -1);
    lua_pop(L, 1);
    if (!instance)
        return;
    // The binding library lets an owning holder go and throws for a holder that never owned.
    // Released twice, a holder would lose its pointer: see HandOverScriptEntity.
    try {
        instance->release();
    } catch (const std::runtime_error&) {
    }
}

} // namespace ZemtaFramework

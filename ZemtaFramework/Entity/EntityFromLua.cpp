// Entities passed in by scripts: the checked argument.
#include "ZemtaFramework/Entity/EntityFromLua.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <stdexcept>
#include <string>

namespace ZemtaFramework {

// Casts a script value to an entity pointer: an invalid value or one the binding cannot cast
// leaves it null, and null throws std::invalid_argument prefixed with `call`.
CEntity* ScriptEntityArg(const luabind::object& value, const char* call)
{
    CEntity* entity = nullptr;
    if (value.is_valid())
        entity = luabind::object_cast_nothrow<CEntity*>(value).get_value_or(nullptr);
    if (!entity)
        throw std::invalid_argument(std::string(call) + ": the argument is not an entity");
    return entity;
}

} // namespace ZemtaFramework

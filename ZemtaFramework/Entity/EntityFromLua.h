// Entities passed in by scripts: the argument checked.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

#include <luabind/object_fwd.hpp>

namespace ZemtaFramework {

// The entity a script passed as `value`; a script error naming `call` when it is not one, and
// the binding layer's error when it is gone.
CEntity* ScriptEntityArg(const luabind::object& value, const char* call);

} // namespace ZemtaFramework

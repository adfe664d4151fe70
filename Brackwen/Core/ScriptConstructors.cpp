// A bound class's `__init` called by a script refuses any first argument but a new object of its class.
#include "Brackwen/Core/ScriptConstructors.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>

#include <string>

namespace {

bool DerivesFrom(const luabind::detail::class_rep* cls, const luabind::detail::class_rep* base)
{
    if (cls == base)
        return true;
    for (const luabind::detail::class_rep* parent : cls->bases())
        if (parent && DerivesFrom(parent, base))
            return true;
    return false;
}

// Whether the object already holds what a constructor of `cls` (one of its classes) made: the
// holder hands out an object of that class then. A holder that says its object is gone answers
// by throwing: that object was made too.
bool AlreadyMade(const luabind::detail::object_rep& object, const luabind::detail::class_rep& cls)
{
    try
    {
        return object.get_instance(cls.classes().get(cls.type())).first != nullptr;
    }
    catch (...)
    {
        return true;
    }
}

// What the first argument is when it cannot be constructed into, in an argument error's words.
std::string Unfit(lua_State* L, const luabind::detail::class_rep& cls)
{
    const luabind::detail::object_rep* object = luabind::detail::get_instance(L, 1);
    if (!object)
        return std::string("got ") + luaL_typename(L, 1);
    if (!DerivesFrom(object->crep(), &cls))
        return std::string("got ") + object->crep()->name();
    if (AlreadyMade(*object, cls))
        return std::string("got a ") + object->crep()->name() + " already made";
    return std::string();
}

// Upvalue 1 is the binding library's __init, upvalue 2 the class (a light userdata: the class
// lives as long as the state).
int CheckedConstructor(lua_State* L)
{
    const auto& cls = *static_cast<const luabind::detail::class_rep*>(lua_touserdata(L, lua_upvalueindex(2)));
    bool refused = false;
    {
        // Gone before the error leaves this frame.
        const std::string unfit = Unfit(L, cls);
        if (!unfit.empty())
        {
            luaL_where(L, 1);
            lua_pushfstring(L, "bad argument #1 to '%s.__init' (new %s expected, %s: a derived class's constructor calls %s.__init(self, ...))",
                            cls.name(), cls.name(), unfit.c_str(), cls.name());
            lua_concat(L, 2);
            refused = true;
        }
    }
    if (refused)
        return lua_error(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Puts the check in front of the __init of the class table on top of the stack (popped): the
// class's own, or one a script's class copied from its base when it was derived before the check
// was there.
void CheckConstructorIn(lua_State* L, luabind::detail::class_rep& cls)
{
    lua_pushliteral(L, "__init");
    lua_rawget(L, -2);
    if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != &CheckedConstructor)
    {
        lua_pushlightuserdata(L, &cls);
        lua_pushcclosure(L, &CheckedConstructor, 2);
        lua_pushliteral(L, "__init");
        lua_insert(L, -2);
        lua_rawset(L, -3);
    }
    else
        lua_pop(L, 1);
    lua_pop(L, 1);
}

// The binding library keeps a class's constructor in both its tables: the one its objects and
// its own call read, and the one a script reads through the class's name.
void CheckConstructor(lua_State* L, luabind::detail::class_rep& cls)
{
    cls.get_table(L);
    CheckConstructorIn(L, cls);
    cls.get_default_table(L);
    CheckConstructorIn(L, cls);
}

} // namespace

void CheckConstructorsOfClasses(lua_State* L)
{
    ForEachScriptClass(L, &CheckConstructor);
}

void PushUncheckedConstructor(lua_State* L, int index)
{
    if (lua_tocfunction(L, index) == &CheckedConstructor)
        lua_getupvalue(L, index, 1);
    else
        lua_pushvalue(L, index);
}

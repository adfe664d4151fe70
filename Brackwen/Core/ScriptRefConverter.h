// The one conversion of tracked objects (ScriptRef.h) into Lua: a CScriptRef, never a pointer.
// It brings in the binding library: include it only in source files that deal with Lua values.
#pragma once

#include "Brackwen/Core/ScriptRef.h"

#include <luabind/luabind.hpp>

namespace ScriptRefDetail {

template <class T>
void Push(lua_State* L, T* object)
{
    if (!object) {
        lua_pushnil(L);
        return;
    }
    luabind::detail::make_instance(L, CScriptRef<T>::Borrow(object));
}

} // namespace ScriptRefDetail

// From Lua these convert as the binding library does; the holder refuses a gone object there.
namespace luabind {

template <class T>
struct default_converter<T*, std::enable_if_t<IsScriptTrackedMutable<T>::value>> : detail::pointer_converter
{
    using detail::pointer_converter::apply;
    void apply(lua_State* L, T* object) { ScriptRefDetail::Push(L, object); }
};

template <class T>
struct default_converter<const T*, std::enable_if_t<IsScriptTracked<T>::value>> : detail::const_pointer_converter
{
    using detail::const_pointer_converter::apply;
    void apply(lua_State* L, const T* object) { ScriptRefDetail::Push(L, const_cast<T*>(object)); }
};

template <class T>
struct default_converter<T* const, std::enable_if_t<IsScriptTrackedMutable<T>::value>>
    : default_converter<T*>
{
};

template <class T>
struct default_converter<const T* const, std::enable_if_t<IsScriptTracked<T>::value>>
    : default_converter<const T*>
{
};

template <class T>
struct default_converter<T&, std::enable_if_t<IsScriptTrackedMutable<T>::value>> : detail::ref_converter
{
    using detail::ref_converter::apply;
    void apply(lua_State* L, T& object) { ScriptRefDetail::Push(L, &object); }
};

template <class T>
struct default_converter<const T&, std::enable_if_t<IsScriptTracked<T>::value>> : detail::const_ref_converter
{
    using detail::const_ref_converter::apply;
    void apply(lua_State* L, const T& object) { ScriptRefDetail::Push(L, const_cast<T*>(&object)); }
};

} // namespace luabind

// The object a Lua value names, or null when it names none or one that is gone; for C++ code
// that reads Lua values outside a bound call, where no script error can be raised.
template <class T>
T* ScriptObjectOrNull(const luabind::object& value)
{
    try {
        return luabind::object_cast_nothrow<T*>(value).get_value_or(nullptr);
    } catch (const CScriptObjectGone&) {
        return nullptr;
    }
}

// Makes a call through a gone value a Lua error that names the method and the object's class;
// the script host registers it once.
void RegisterScriptObjectGoneHandler();

// Calls `visit` with every class the binding library has made so far, the scripts' own classes
// among them; `visit` leaves the stack as it found it.
void ForEachScriptClass(lua_State* L, void (*visit)(lua_State* L, luabind::detail::class_rep& cls));

// Puts the gone check in front of the operators (`tostring`, `==`, `<`, `..`, ...) of every class
// the binding library has made so far, once each; the script host calls it whenever classes may
// have been added.
void CheckOperatorsOfGoneObjects(lua_State* L);
// Makes the scripts' `class` do the same for each class a script makes.
void CheckOperatorsOfScriptClasses(lua_State* L);

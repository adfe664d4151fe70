// How a Lua value names an engine object: never by a plain pointer.
#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

// The rule of the binding layer. A class whose objects can die while a script still holds them
// (entities, which the entity manager deletes; a game object's physics object; ...) gives out a
// life token: a shared slot that the object clears in its destructor (GetLifeToken). Every Lua
// value naming such an object holds a CScriptRef to it, so the value reads as gone once the
// object is destroyed, and a call through it is a Lua error ("GetName: the CGameObject no
// longer exists"), which the script host reports like every script error; the program goes on.
//
// The check stands in front of every bound method: the binding library asks the holder for the
// object (get_pointer below) while it matches the arguments of a call, and a gone object throws
// there instead of yielding null. (Yielding null would not do: the binding library still calls
// the method, with a null self.)
//
// Pointers to such classes reach Lua through one conversion (ScriptRefConverter.h), used by every
// binding that returns them, every global assigned one and every call into Lua that passes one.
// That header must be included wherever such a pointer crosses into Lua: the declaration below
// makes a translation unit that converts one without it fail to compile.

// A life token for classes that are not entities, as a member declared last (so that it is
// cleared first when its object goes): the class answers GetLifeToken with Token(). Every object
// has its own, a copy included.
class CScriptLife
{
public:
    CScriptLife() = default;
    CScriptLife(const CScriptLife&) {}
    CScriptLife& operator=(const CScriptLife&) { return *this; }
    ~CScriptLife() { *m_token = false; }

    const std::shared_ptr<bool>& Token() const { return m_token; }

private:
    std::shared_ptr<bool> m_token = std::make_shared<bool>(true);
};

template <class T, class = void>
struct IsScriptTracked : std::false_type {};
template <class T>
struct IsScriptTracked<T, std::void_t<decltype(std::declval<const T&>().GetLifeToken())>> : std::true_type {};

// The forms for pointers and references to non-const objects: the const ones have their own.
template <class T>
struct IsScriptTrackedMutable : std::bool_constant<IsScriptTracked<T>::value && !std::is_const<T>::value> {};

// What a call through a gone value throws; the script host turns it into the Lua error.
class CScriptObjectGone : public std::runtime_error
{
public:
    explicit CScriptObjectGone(const std::type_info& type);
    // The most derived class of the object when Lua got it.
    const std::type_info& Type() const { return *m_type; }

private:
    const std::type_info* m_type;
};

namespace ScriptRefDetail {

template <class T, class = void>
struct CanBeHandedOver : std::false_type {};
template <class T>
struct CanBeHandedOver<T, std::void_t<decltype(std::declval<const T&>().HasOwner())>> : std::true_type {};

// Whether Lua, which constructed the object, still owns it: until it is handed to an owner of
// its own (an entity to the entity manager, say), if it can be handed over at all.
template <class T>
bool StillLuas(const T& object)
{
    if constexpr (CanBeHandedOver<T>::value)
        return !object.HasOwner();
    else
        return true;
}

} // namespace ScriptRefDetail

// The binding library's holder of a tracked object. Made by a Lua constructor it owns the object
// for as long as the object has no other owner; made for a pointer handed to Lua it only refers.
template <class T>
class CScriptRef
{
public:
    using Token = std::decay_t<decltype(std::declval<const T&>().GetLifeToken())>;

    // The binding library's constructors build the holder from the new object: Lua owns it.
    explicit CScriptRef(T* constructed) : CScriptRef(constructed, true) {}
    static CScriptRef Borrow(T* object) { return CScriptRef(object, false); }

    CScriptRef(CScriptRef&& other) noexcept
        : m_token(std::move(other.m_token)), m_object(other.m_object), m_type(other.m_type),
          m_ownedByLua(std::exchange(other.m_ownedByLua, false))
    {
    }
    CScriptRef(const CScriptRef&) = delete;
    CScriptRef& operator=(const CScriptRef&) = delete;
    CScriptRef& operator=(CScriptRef&&) = delete;

    ~CScriptRef()
    {
        if (!m_ownedByLua)
            return;
        if (T* alive = Alive(); alive && ScriptRefDetail::StillLuas(*alive))
            delete alive;
    }

    // Null once the object is gone.
    T* Alive() const { return (m_token && *m_token) ? m_object : nullptr; }

    // The object; throws CScriptObjectGone once it is gone.
    T* Get() const
    {
        if (T* alive = Alive())
            return alive;
        throw CScriptObjectGone(*m_type);
    }

private:
    CScriptRef(T* object, bool ownedByLua)
        : m_token(object ? object->GetLifeToken() : Token()), m_object(object),
          m_type(object ? &typeid(*object) : &typeid(T)), m_ownedByLua(ownedByLua && object)
    {
    }

    Token m_token;
    T* m_object;
    const std::type_info* m_type;
    bool m_ownedByLua;
};

// How the binding library reaches the object: never null for a value that named one.
template <class T>
T* get_pointer(const CScriptRef<T>& ref)
{
    return ref.Get();
}

// The conversion of tracked pointers and references, declared here and defined in
// ScriptRefConverter.h. Values assigned to Lua tables and passed to Lua functions arrive as
// constant pointers, hence the forms with a const pointer.
namespace luabind {
template <class T, class Enable>
struct default_converter;
template <class T>
struct default_converter<T*, std::enable_if_t<IsScriptTrackedMutable<T>::value>>;
template <class T>
struct default_converter<const T*, std::enable_if_t<IsScriptTracked<T>::value>>;
template <class T>
struct default_converter<T* const, std::enable_if_t<IsScriptTrackedMutable<T>::value>>;
template <class T>
struct default_converter<const T* const, std::enable_if_t<IsScriptTracked<T>::value>>;
template <class T>
struct default_converter<T&, std::enable_if_t<IsScriptTrackedMutable<T>::value>>;
template <class T>
struct default_converter<const T&, std::enable_if_t<IsScriptTracked<T>::value>>;
} // namespace luabind

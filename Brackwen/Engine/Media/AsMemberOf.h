// For the bindings: a base class's member function as a member of a derived class.
#pragma once

namespace Brackwen {

// The binding library takes the class a member belongs to from its pointer; a Lua class that
// does not list that base (the voice, music and ambient entities list "CEntity" only) needs the
// member as one of its own.
template <class Derived, class Base, class Result, class... Args>
auto AsMemberOf(Result (Base::*member)(Args...)) -> Result (Derived::*)(Args...)
{
    return member;
}

template <class Derived, class Base, class Result, class... Args>
auto AsMemberOf(Result (Base::*member)(Args...) const) -> Result (Derived::*)(Args...) const
{
    return member;
}

} // namespace Brackwen

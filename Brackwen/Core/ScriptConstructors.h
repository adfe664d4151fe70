// The check in front of every bound class's constructor that a script can call by its name.
#pragma once

struct lua_State;

// A class with a constructor hands scripts the binding library's `__init`, which builds the object
// into whatever its first argument is, unchecked: `Rect.__init(1)` would write through a number.
// Puts a check in front of each `__init` of the classes the binding library has made so far (once
// each): the first argument must be an object of that class, or of a class derived from it, that
// is not yet made; anything else is a Lua error at the script's line that names the class. The
// script host calls it whenever classes may have been added.
void CheckConstructorsOfClasses(lua_State* L);

// Pushes the binding library's own constructor behind the checked one at `index` (for reading its
// overloads), or the value itself when it is no checked constructor.
void PushUncheckedConstructor(lua_State* L, int index);

// The reference of everything the bindings registered in a Lua state, with the descriptions
// registered beside them, written as one Markdown document.
#pragma once

#include <map>
#include <string>
#include <vector>

class CScriptDocs;
struct lua_State;

struct SScriptReference
{
    std::string text;
    // Names a script can reach that have no description, and descriptions of names that no
    // binding offers (a binding renamed or removed): both keep the reference from being whole.
    std::vector<std::string> undescribed;
    std::vector<std::string> unknown;
    // The class each function or method that returns an object gives a script, as the reference
    // lists it, by the name of the function ("Class:Method" or a global's name).
    std::map<std::string, std::string> results;
};

// Reads the state's globals (the standard library's left out) and the classes among them. The
// state is left as it was found.
SScriptReference WriteScriptReference(lua_State* L, const CScriptDocs& docs);

// The type a script sees for a type name in the binding library's signatures: "number" for every
// arithmetic type, "string", "boolean", "any" for a Lua object, a class's name without its
// qualifiers; an empty text for "void".
std::string ScriptTypeName(const std::string& bindingType);

// "result name(a, b)" of the binding library as a script calls it, and as the reference writes it:
// "name(a, b) → result", the first argument left out for a method (it is the object the method is
// called on). A result class given by the description replaces the signature's.
std::string ScriptSignature(const std::string& overload, const std::string& name, bool method,
                            const std::string& resultClass = {});

// Argument errors of bound functions: the candidates that the binding library lists, read back
// from its message and held against the values the script passed, which are still on the stack
// of the refusing function while the error is being handled.
#include "Brackwen/Core/ScriptArgumentErrors.h"

#include "Brackwen/Core/ScriptDocs/ScriptReference.h"
#include "Brackwen/Core/ScriptErrorContext.h"

#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>

#include <algorithm>
#include <set>
#include <vector>

namespace {

const std::string NoMatch = "No matching overload found, candidates:\n";
const std::string Ambiguous = "Ambiguous, candidates:\n";

// What a parameter of a candidate takes from Lua.
enum class EKind
{
    Hidden,  // no Lua argument (the state itself)
    Self,    // the object a constructor builds: an argument, but not the script's own
    Any,
    String,
    Number,
    Boolean,
    Class,
};

struct SParameter
{
    EKind kind = EKind::Any;
    std::string className;  // for Class
    bool nilAllowed = false;
};

struct SCandidate
{
    std::string signature;
    std::string name;
    std::vector<SParameter> parameters;  // Hidden ones left out
};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

SParameter ReadParameter(std::string type)
{
    type = Trim(type);
    // A converter of the program's own ("custom [float]") takes what the type in brackets takes.
    if (StartsWith(type, "custom [") && EndsWith(type, "]"))
        type = Trim(type.substr(8, type.size() - 9));
    SParameter parameter;
    if (type == "lua_State*")
        return {EKind::Hidden, "", false};
    if (StartsWith(type, "luabind::argument"))
        return {EKind::Self, "", false};
    if (type.find("luabind::") != std::string::npos)
        return parameter;
    if (EndsWith(type, "&"))
        type.pop_back();
    if (EndsWith(type, "*"))
    {
        type.pop_back();
        parameter.nilAllowed = true;
    }
    type = Trim(type);
    if (EndsWith(type, " const"))
        type = Trim(type.substr(0, type.size() - 6));
    if (StartsWith(type, "const "))
        type = Trim(type.substr(6));

    static const std::set<std::string> numbers = {
        "int", "unsigned int", "short", "unsigned short", "long", "unsigned long", "long long",
        "unsigned long long", "float", "double", "long double", "signed char", "unsigned char",
    };
    if (type == "std::string" || (type == "char" && parameter.nilAllowed))
        parameter.kind = EKind::String;
    else if (numbers.count(type) != 0)
        parameter.kind = EKind::Number;
    else if (type == "bool")
        parameter.kind = EKind::Boolean;
    else if (!type.empty())
    {
        parameter.kind = EKind::Class;
        parameter.className = type;
    }
    return parameter;
}

// "R name(A,B<C,D>,E)": the name and the parameters, split at the commas outside brackets.
bool ReadCandidate(const std::string& line, SCandidate& candidate)
{
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    const size_t nameStart = line.find_last_of(" *&", open);
    candidate.signature = line;
    candidate.name = line.substr(nameStart == std::string::npos ? 0 : nameStart + 1,
                                 open - (nameStart == std::string::npos ? 0 : nameStart + 1));
    const std::string list = line.substr(open + 1, close - open - 1);
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= list.size(); ++i)
    {
        const char c = i < list.size() ? list[i] : ',';
        if (c == '<' || c == '(' || c == '[')
            ++depth;
        else if (c == '>' || c == ')' || c == ']')
            --depth;
        else if (c == ',' && depth == 0)
        {
            const std::string type = Trim(list.substr(start, i - start));
            start = i + 1;
            if (type.empty())
                continue;
            SParameter parameter = ReadParameter(type);
            if (parameter.kind != EKind::Hidden)
                candidate.parameters.push_back(parameter);
        }
    }
    return !candidate.name.empty();
}

// The names of the classes the binding library knows: a parameter of another type cannot be
// judged from here.
bool IsKnownClass(lua_State* L, const std::string& name)
{
    for (const auto& entry : luabind::detail::class_registry::get_registry(L)->get_classes())
        if (entry.second && name == entry.second->name())
            return true;
    return false;
}

bool IsOrDerivesFrom(const luabind::detail::class_rep* cls, const std::string& name)
{
    if (!cls)
        return false;
    if (name == cls->name())
        return true;
    for (const luabind::detail::class_rep* base : cls->bases())
        if (IsOrDerivesFrom(base, name))
            return true;
    return false;
}

// Known by its metatable, which the binding library gives every object of a class: the object
// itself lies in Lua's memory less aligned than its type asks, and is better not touched.
const luabind::detail::class_rep* ClassOf(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_checkstack(L, 2) || !lua_getmetatable(L, index))
        return nullptr;
    const luabind::detail::class_rep* found = nullptr;
    for (const auto& entry : luabind::detail::class_registry::get_registry(L)->get_classes())
    {
        if (!entry.second)
            continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, entry.second->metatable_ref());
        const bool same = lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
        if (same)
        {
            found = entry.second;
            break;
        }
    }
    lua_pop(L, 1);
    return found;
}

// A value as a script knows its type: the class of an object, else Lua's type name.
std::string TypeOf(lua_State* L, int index)
{
    if (const luabind::detail::class_rep* cls = ClassOf(L, index))
        return cls->name();
    return luaL_typename(L, index);
}

bool Fits(lua_State* L, const SParameter& parameter, int index)
{
    switch (parameter.kind)
    {
    case EKind::String:
        return lua_type(L, index) == LUA_TSTRING;
    case EKind::Number:
        return lua_type(L, index) == LUA_TNUMBER;
    case EKind::Boolean:
        return lua_type(L, index) == LUA_TBOOLEAN;
    case EKind::Class:
        if (parameter.nilAllowed && lua_isnil(L, index))
            return true;
        if (!IsKnownClass(L, parameter.className))
            return true;
        return IsOrDerivesFrom(ClassOf(L, index), parameter.className);
    default:
        return true;
    }
}

std::string WithArticle(const std::string& noun)
{
    const bool vowel = !noun.empty() && std::string("AEIOUaeiou").find(noun[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + noun;
}

std::string Expected(const SParameter& parameter)
{
    switch (parameter.kind)
    {
    case EKind::String:
        return "a string";
    case EKind::Number:
        return "a number";
    case EKind::Boolean:
        return "a boolean";
    case EKind::Class:
        return WithArticle(parameter.className);
    default:
        return "a value";
    }
}

// The values the refusing function was called with, pushed in order; how many.
int PushArguments(lua_State* L, lua_Debug& call, const std::string& message)
{
    int count = 0;
    while (lua_checkstack(L, 1) && lua_getlocal(L, &call, count + 1))
        ++count;
    // The message the binding library raised lies above the arguments.
    if (count > 0 && lua_type(L, -1) == LUA_TSTRING && message == lua_tostring(L, -1))
    {
        lua_pop(L, 1);
        --count;
    }
    return count;
}

std::string Describe(lua_State* L, int level, const std::string& message, bool ambiguous)
{
    const std::string& head = ambiguous ? Ambiguous : NoMatch;
    std::vector<SCandidate> candidates;
    size_t start = head.size();
    while (start < message.size())
    {
        size_t end = message.find('\n', start);
        if (end == std::string::npos)
            end = message.size();
        SCandidate candidate;
        if (ReadCandidate(message.substr(start, end - start), candidate))
            candidates.push_back(candidate);
        start = end + 1;
    }
    lua_Debug call;
    if (candidates.empty() || !lua_getstack(L, level, &call) || !lua_getinfo(L, "n", &call))
        return message;

    const int top = lua_gettop(L);
    const int given = PushArguments(L, call, message);
    const int first = top + 1;
    // Called as object:Method(...), the object is the script's "self" and the arguments count from
    // the one after it, as Lua's own errors count them.
    const bool methodCall = call.namewhat && std::string(call.namewhat) == "method";
    std::string name = candidates.front().name;
    if (name == "__init" && given > 0)
        name = TypeOf(L, first);

    std::vector<std::string> givenTypes;
    for (int i = 0; i < given; ++i)
        givenTypes.push_back(TypeOf(L, first + i));
    int selfArguments = 0;  // arguments the script did not write
    for (const SParameter& parameter : candidates.front().parameters)
        if (parameter.kind == EKind::Self)
            ++selfArguments;

    std::set<int> arities;
    std::vector<std::pair<int, std::string>> mismatches;  // (argument index, expected)
    for (const SCandidate& candidate : candidates)
    {
        const int arity = static_cast<int>(candidate.parameters.size());
        arities.insert(arity);
        if (arity != given)
            continue;
        for (int i = 0; i < arity; ++i)
            if (!Fits(L, candidate.parameters[i], first + i))
            {
                mismatches.emplace_back(i, Expected(candidate.parameters[i]));
                break;
            }
    }
    lua_settop(L, top);

    const int skipped = selfArguments + (methodCall ? 1 : 0);
    std::string givenList;
    for (int i = selfArguments; i < given; ++i)
        givenList += (givenList.empty() ? "" : ", ") + givenTypes[i];
    std::string said;
    if (ambiguous)
        said = name + ": the arguments (" + givenList + ") fit more than one of its forms";
    else if (arities.count(given) == 0)
    {
        std::string expected;
        for (int arity : arities)
        {
            if (!expected.empty())
                expected += arity == *arities.rbegin() ? " or " : ", ";
            expected += std::to_string(arity - skipped);
        }
        said = name + ": takes " + expected + " argument" + (*arities.rbegin() - skipped == 1 ? "" : "s") +
               ", got " + std::to_string(given - skipped);
    }
    else if (!mismatches.empty() && mismatches.size() == static_cast<size_t>(std::count_if(
                 candidates.begin(), candidates.end(),
                 [&](const SCandidate& c) { return static_cast<int>(c.parameters.size()) == given; })))
    {
        // Every form of this many arguments refuses one of them: the first refusal is the one to
        // mend (the forms are alike up to it when they agree on where).
        const int index = mismatches.front().first;
        std::string expected;
        std::set<std::string> seen;
        for (const auto& mismatch : mismatches)
            if (mismatch.first == index && seen.insert(mismatch.second).second)
                expected += (expected.empty() ? "" : " or ") + mismatch.second;
        const std::string which = methodCall && index == 0 ? std::string("self")
                                                            : "argument " + std::to_string(index + (methodCall ? 0 : 1) - selfArguments);
        said = name + ": " + which + " must be " + expected + ", got " + givenTypes[index];
    }
    else
        said = name + ": the arguments (" + givenList + ") fit none of its forms";

    // The forms as the reference writes them: without the object a method is called on or a
    // constructor builds, which the script does not write as an argument.
    std::string text = SaidAt(ScriptPosition(L, level + 1), said + "\nits forms:");
    for (const SCandidate& candidate : candidates)
    {
        const bool objectFirst = methodCall || (!candidate.parameters.empty() &&
                                                candidate.parameters.front().kind == EKind::Self);
        text += "\n  " + ScriptSignature(candidate.signature, name, objectFirst);
    }
    return text;
}

} // namespace

std::string DescribeArgumentError(lua_State* L, int level, const std::string& message)
{
    if (StartsWith(message, NoMatch))
        return Describe(L, level, message, false);
    if (StartsWith(message, Ambiguous))
        return Describe(L, level, message, true);
    return message;
}

int RewriteArgumentError(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TSTRING)
    {
        const std::string text = DescribeArgumentError(L, 1, lua_tostring(L, 1));
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    }
    lua_settop(L, 1);
    return 1;
}

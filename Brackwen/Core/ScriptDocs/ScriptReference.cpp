// Walks the globals and classes the bindings registered and writes them, with their signatures
// as the binding library reports them and the registered descriptions, as Markdown.
#include "Brackwen/Core/ScriptDocs/ScriptReference.h"

#include "Brackwen/Core/ScriptConstructors.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/function_introspection.hpp>
#include <luabind/luabind.hpp>
#include <luabind/make_function.hpp>
#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace {

// The module under which every offered name without a registered description is listed (see
// ModuleOf).
const char* const kUndescribedModule = "Not yet described";

// The overloads of one name, as "result name(arguments)" texts of the binding library.
struct SFunction
{
    // One text per overload, as function_info.get_function_overloads returns them. The list is
    // empty when the value is no function of the binding library, and the function is then written
    // as "name(...)".
    std::vector<std::string> overloads;
};

// What one bound class offers, as ReadClass sorts the string keys of its class table.
struct SClass
{
    std::vector<std::string> bases;
    std::vector<std::string> constructors;
    std::map<std::string, SFunction> methods;  // its own, not those it has from a base
    std::set<std::string> properties;
    std::set<std::string> operators;
    // Set when a global function with the class's name took over its constructor. Its overloads
    // then become the constructors, and their first argument is kept.
    bool factory = false;  // the constructor is a function, whose first argument is no object
};

// The names of the state that a script sees, once the standard library's names are removed, split
// into classes, functions and other values.
struct SGlobals
{
    std::map<std::string, SClass> classes;
    std::map<std::string, SFunction> functions;
    std::map<std::string, std::string> values;  // name -> the value as a script writes it
};

// Only spaces are stripped. An empty or all-space text gives "", and "  int " gives "int".
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // find_last_not_of cannot return npos here, since a non-space was already found.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The arguments between the outer parentheses, split at the commas outside template brackets.
std::vector<std::string> SplitArguments(const std::string& list)
{
    std::vector<std::string> arguments;
    std::string current;
    // depth counts '<' against '>', so "CObject*, std::pair<int,int>, float" splits into three
    // arguments and the comma inside the brackets stays.
    int depth = 0;
    for (char c : list)
    {
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        if (c == ',' && depth == 0)
        {
            arguments.push_back(Trim(current));
            current.clear();
        }
        else
            current += c;
    }
    // An empty list "()" gives no arguments, rather than one empty argument.
    if (!Trim(current).empty())
        arguments.push_back(Trim(current));
    return arguments;
}

// The type a script sees for the result of "result name(a, b)"; empty for none.
std::string ResultType(const std::string& overload)
{
    // The last space in the text before '(' separates result from name. "int GetX(CObject&)" gives
    // head "int GetX" and "int", so "number". A head without a space has no result and gives "".
    // "void" also maps to "".
    const auto open = overload.find('(');
    if (open == std::string::npos)
        return {};
    const std::string head = Trim(overload.substr(0, open));
    const auto nameAt = head.rfind(' ');
    return ScriptTypeName(nameAt == std::string::npos ? std::string() : head.substr(0, nameAt));
}

} // namespace

// Falls back to "name(...)" when the text has no parentheses in order. For a method the first
// argument, the object itself, is dropped. So "float GetWidth(CSprite&)" with method true gives
// "GetWidth() → number".
std::string ScriptSignature(const std::string& overload, const std::string& name, bool method,
                            const std::string& resultClass)
{
    const auto open = overload.find('(');
    const auto close = overload.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return name + "(...)";
    // A result class from the description replaces the C++ result on every overload.
    const std::string result = resultClass.empty() ? ResultType(overload) : resultClass;
    std::vector<std::string> arguments = SplitArguments(overload.substr(open + 1, close - open - 1));
    if (method && !arguments.empty())
        arguments.erase(arguments.begin());
    std::string text = name + "(";
    bool first = true;
    for (const std::string& argument : arguments)
    {
        const std::string type = ScriptTypeName(argument);
        // Such an argument is not written, since a script never passes it.
        if (type == "lua_State")
            continue;  // the binding library passes the state itself
        text += (first ? "" : ", ") + type;
        first = false;
    }
    text += ")";
    // A void result, which ScriptTypeName turns into "", writes no arrow.
    if (!result.empty())
        text += " → " + result;
    return text;
}

namespace {

// Pushes the value and pops it again, so the stack is left as found.
bool IsBoundFunction(lua_State* L, const luabind::object& value)
{
    value.push(L);
    const bool bound = luabind::detail::is_luabind_function(L, -1);
    lua_pop(L, 1);
    return bound;
}

std::vector<std::string> Overloads(lua_State* L, const luabind::object& function)
{
    std::vector<std::string> overloads;
    // Plain Lua functions and C functions that the binding library did not make have no overloads
    // to read.
    if (luabind::type(function) != LUA_TFUNCTION || !IsBoundFunction(L, function))
        return overloads;
    // function_info is the global that bind_function_introspection adds. WriteScriptReference
    // registers it before the reading and removes it afterwards.
    const luabind::object list = luabind::globals(L)["function_info"]["get_function_overloads"](function);
    // Each element must convert to a string, or object_cast throws.
    for (luabind::iterator i(list), end; i != end; ++i)
        overloads.push_back(luabind::object_cast<std::string>(*i));
    return overloads;
}

// A class as scripts see it is a userdata whose metatable is the registry's cpp_class metatable,
// and whose block is then the class_rep. Any other value, bound objects included, gives null.
luabind::detail::class_rep* AsClass(lua_State* L, const luabind::object& value)
{
    if (luabind::type(value) != LUA_TUSERDATA)
        return nullptr;
    value.push(L);
    bool isClass = false;
    if (lua_getmetatable(L, -1))
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, luabind::detail::class_registry::get_registry(L)->cpp_class());
        isClass = lua_rawequal(L, -1, -2);
        lua_pop(L, 2);
    }
    // After the two metatables are popped, the userdata itself is back on top.
    auto* rep = isClass ? static_cast<luabind::detail::class_rep*>(lua_touserdata(L, -1)) : nullptr;
    lua_pop(L, 1);
    return rep;
}

// Holds the class table as an object and pops it, leaving the stack as it was.
luabind::object ClassTable(lua_State* L, const luabind::detail::class_rep& rep)
{
    rep.get_table(L);
    luabind::object table(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return table;
}

// True when a base class has the very same value under the name: the binding library copies a
// base's methods into every class derived from it.
bool Inherited(lua_State* L, const luabind::detail::class_rep& rep, const luabind::object& key, const luabind::object& value)
{
    for (const luabind::detail::class_rep* base : rep.bases())
    {
        if (!base)
            continue;
        const luabind::object baseValue = luabind::rawget(ClassTable(L, *base), key);
        if (baseValue.is_valid() && baseValue == value)
            return true;
    }
    return false;
}

// __init is handled before the inherited check, so a class's own constructor overloads are read
// even where a base has an __init too. The remaining keys go, in order: equal to a base's value,
// skipped; "__" prefix, operator; a bound function, method; anything else, property.
SClass ReadClass(lua_State* L, const luabind::detail::class_rep& rep)
{
    SClass result;
    for (const luabind::detail::class_rep* base : rep.bases())
        if (base)
            result.bases.push_back(base->name());
    const luabind::object table = ClassTable(L, rep);
    for (luabind::iterator i(table), end; i != end; ++i)
    {
        // Non-string keys cannot be named by a script and are skipped.
        if (luabind::type(i.key()) != LUA_TSTRING)
            continue;
        const std::string name = luabind::object_cast<std::string>(i.key());
        const luabind::object value = *i;
        if (name == "__init")
        {
            // The overloads are the binding library's, behind the check a script calls through.
            value.push(L);
            // Two values are now on the stack: the checked __init and the library's own (or a
            // copy). The lua_pop below removes both.
            PushUncheckedConstructor(L, -1);
            result.constructors = Overloads(L, luabind::object(luabind::from_stack(L, -1)));
            lua_pop(L, 2);
        }
        else if (Inherited(L, rep, i.key(), value))
            continue;
        else if (name.compare(0, 2, "__") == 0)
            result.operators.insert(name);
        else if (IsBoundFunction(L, value))
            result.methods[name].overloads = Overloads(L, value);
        else
            result.properties.insert(name);  // the binding library's accessor of a data member
    }
    return result;
}

// The names the standard library gives every state, which the reference leaves out.
std::set<std::string> StandardGlobals()
{
    // A fresh state with every standard library opened gives names such as print and string. A
    // binding that uses one of these names is left out too.
    std::set<std::string> names;
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    {
        // Gone before the state is closed: an object lets go of its reference into the state.
        const luabind::object globals = luabind::globals(plain);
        for (luabind::iterator i(globals), end; i != end; ++i)
            if (luabind::type(i.key()) == LUA_TSTRING)
                names.insert(luabind::object_cast<std::string>(i.key()));
    }
    lua_close(plain);
    return names;
}

std::string ValueText(const luabind::object& value)
{
    std::ostringstream text;
    switch (luabind::type(value))
    {
    case LUA_TSTRING:
        text << '"' << luabind::object_cast<std::string>(value) << '"';
        break;
    case LUA_TNUMBER:
        // The stream's default precision of six digits applies, so 3.14159265 is written as
        // 3.14159.
        text << luabind::object_cast<double>(value);
        break;
    case LUA_TBOOLEAN:
        text << (luabind::object_cast<bool>(value) ? "true" : "false");
        break;
    default:
        // Tables, userdata and other values are written by their type, as "a table".
        text << "a " << lua_typename(value.interpreter(), luabind::type(value));
    }
    return text.str();
}

SGlobals ReadGlobals(lua_State* L)
{
    SGlobals result;
    const std::set<std::string> standard = StandardGlobals();
    luabind::object globals = luabind::globals(L);
    for (luabind::iterator i(globals), end; i != end; ++i)
    {
        if (luabind::type(i.key()) != LUA_TSTRING)
            continue;
        const std::string name = luabind::object_cast<std::string>(i.key());
        // function_info is the introspection's own global, not a binding.
        if (standard.count(name) || name == "function_info")
            continue;
        const luabind::object value = *i;
        // Classes are all read from the registry in the loop below, including those whose global
        // name a factory replaced.
        if (AsClass(L, value))
            continue;  // read from the registry below
        // Every remaining function, a script's own Lua functions included, is listed, with
        // overloads only when it is bound.
        if (luabind::type(value) == LUA_TFUNCTION)
            result.functions[name].overloads = Overloads(L, value);
        else
            result.values[name] = ValueText(value);
    }
    // Every class the binding library knows, also those whose global name a factory took over:
    // such a factory is the class's constructor.
    for (const auto& entry : luabind::detail::class_registry::get_registry(L)->get_classes())
    {
        const luabind::detail::class_rep* rep = entry.second;
        // A name already read is skipped, so for each name the first class in the registry's order
        // holds. Classes without a name are skipped as well.
        if (!rep || !rep->name() || result.classes.count(rep->name()))
            continue;
        SClass& info = result.classes[rep->name()] = ReadClass(L, *rep);
        // The factory is removed from the functions so that it appears only once, as the class's
        // constructor.
        const auto factory = result.functions.find(rep->name());
        if (factory != result.functions.end())
        {
            info.constructors = factory->second.overloads;
            info.factory = true;
            result.functions.erase(factory);
        }
    }
    return result;
}

// What one module holds, in the order the document lists it.
struct SModule
{
    std::vector<std::string> functions;
    std::vector<std::string> values;
    std::vector<std::string> classes;
};

// Reads only the copies in SGlobals and the docs, both held by reference: they must outlive the
// writer. Call Write once; the writer keeps its modules and output between calls.
class CWriter
{
public:
    CWriter(const SGlobals& globals, const CScriptDocs& docs) : m_globals(globals), m_docs(docs) {}

    SScriptReference Write()
    {
        // Sort must come first, because the introduction lists the modules it builds. CheckUnknown
        // runs last, after the writing has added the result names that ResultClass refused.
        Sort();
        WriteIntroduction();
        for (const auto& [name, module] : m_modules)
            WriteModule(name, module);
        CheckUnknown();
        m_reference.text = m_out.str();
        return m_reference;
    }

private:
    // A name without a description is recorded in undescribed and shown with a placeholder.
    std::string Describe(const std::string& name)
    {
        if (const auto* entry = m_docs.Find(name))
            return entry->text;
        m_reference.undescribed.push_back(name);
        return "*(no description)*";
    }

    const std::string& ModuleOf(const std::string& name) const
    {
        // A static, because the method returns a reference, which a temporary would leave
        // dangling.
        static const std::string undescribed = kUndescribedModule;
        const auto* entry = m_docs.Find(name);
        return entry ? entry->module : undescribed;
    }

    // Puts each offered name into its description's module, or into kUndescribedModule. Modules
    // that only have callbacks, runtime globals or files are created empty by operator[], so they
    // still get a section. Both modules and names come from std::map, so they are sorted
    // alphabetically.
    void Sort()
    {
        for (const auto& entry : m_globals.functions)
            m_modules[ModuleOf(entry.first)].functions.push_back(entry.first);
        for (const auto& entry : m_globals.values)
            m_modules[ModuleOf(entry.first)].values.push_back(entry.first);
        for (const auto& entry : m_globals.classes)
            m_modules[ModuleOf(entry.first)].classes.push_back(entry.first);
        for (const auto& entry : m_docs.Callbacks())
            m_modules[entry.first];
        for (const auto& entry : m_docs.RuntimeGlobals())
            m_modules[entry.first];
        for (const auto& entry : m_docs.Files())
            m_modules[entry.first];
    }

    void WriteIntroduction()
    {
        m_out << "# Lua reference\n\n"
                 "Everything the program offers to the game's scripts: the classes with their methods, the global\n"
                 "functions and values, and the functions of the scripts that the program calls. Types are those a\n"
                 "script sees: `number`, `string`, `boolean`, `any` (any Lua value), `lightuserdata` (a handle), or a\n"
                 "class of this reference. A method is called with a colon (`object:Method(...)`); `→` gives\n"
                 "the result. Several lines for one name are its overloads.\n\n"
                 "This file is written by the program `lua_reference` from the bindings themselves; the test\n"
                 "suite fails when it differs from what the program offers.\n\n"
                 "## Modules\n\n";
        for (const auto& entry : m_modules)
            m_out << "- [" << entry.first << "](#" << Anchor(entry.first) << ")\n";
        m_out << "\n";
    }

    // Spaces become '-', letters, digits, '-' and '_' are lowercased, and everything else is
    // dropped. "Not yet described" gives "not-yet-described".
    static std::string Anchor(const std::string& title)
    {
        std::string anchor;
        for (char c : title)
        {
            if (c == ' ')
                anchor += '-';
            else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
                anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return anchor;
    }

    // The overloads of the function that a script calls as `name`, described under `docName`.
    void WriteSignatures(const std::string& name, const SFunction& function, bool method, const std::string& docName)
    {
        if (function.overloads.empty())
        {
            m_out << "`" << name << "(...)`";
            return;
        }
        // Worked out once, it applies to all overloads of the function.
        const std::string resultClass = ResultClass(docName, function);
        for (std::size_t i = 0; i < function.overloads.size(); ++i)
        {
            const std::string signature = ScriptSignature(function.overloads[i], name, method, resultClass);
            m_out << (i ? "<br>" : "") << "`" << signature << "`";
            const std::string result = resultClass.empty() ? ResultType(function.overloads[i]) : resultClass;
            // The first overload whose result is a bound class records that class under docName;
            // later overloads do not replace it.
            if (m_globals.classes.count(result) && !m_reference.results.count(docName))
                m_reference.results[docName] = result;
        }
    }

    // The class the description names as the function's result; a name that is no class of the
    // bindings keeps the reference from being whole.
    std::string ResultClass(const std::string& docName, const SFunction& function)
    {
        const auto* entry = m_docs.Find(docName);
        if (!entry || entry->result.empty())
            return {};
        // A described result replaces only a result that is already a class. If no overload
        // returns a bound class, or the described name is no bound class, the name goes into
        // unknown and the C++ results are written unchanged.
        const bool returnsClass = std::any_of(function.overloads.begin(), function.overloads.end(),
                                              [this](const std::string& overload) {
                                                  return m_globals.classes.count(ResultType(overload)) != 0;
                                              });
        if (!m_globals.classes.count(entry->result) || !returnsClass)
        {
            m_reference.unknown.push_back(docName + " (its result " + entry->result + " is no class it returns)");
            return {};
        }
        return entry->result;
    }

    // The order of sections is: functions, values, runtime globals, classes, files, callbacks. The
    // .at() calls find every name, since Sort took the names from these very maps.
    void WriteModule(const std::string& title, const SModule& module)
    {
        m_out << "## " << title << "\n\n";
        if (!module.functions.empty())
        {
            m_out << "### Functions\n\n| function | description |\n|---|---|\n";
            for (const std::string& name : module.functions)
            {
                m_out << "| ";
                WriteSignatures(name, m_globals.functions.at(name), false, name);
                m_out << " | " << Describe(name) << " |\n";
            }
            m_out << "\n";
        }
        if (!module.values.empty())
        {
            m_out << "### Values\n\n| value | description |\n|---|---|\n";
            for (const std::string& name : module.values)
                m_out << "| `" << name << "` = `" << m_globals.values.at(name) << "` | " << Describe(name) << " |\n";
            m_out << "\n";
        }
        WriteList(m_docs.RuntimeGlobals(), title,
                  "### Set while the game runs\n\n| global | type | description |\n|---|---|---|\n",
                  [this](const SScriptGlobalDoc& global) {
                      m_out << "| `" << global.name << "` | " << global.type << " | " << global.text << " |\n";
                  });
        for (const std::string& name : module.classes)
            WriteClass(name, m_globals.classes.at(name));
        WriteList(m_docs.Files(), title,
                  "### Files of the game's folder it reads\n\n| file | what it holds |\n|---|---|\n",
                  [this](const SScriptFileDoc& file) {
                      m_out << "| `" << file.path << "` | " << file.text << " |\n";
                  });
        WriteList(m_docs.Callbacks(), title,
                  "### Called by the program\n\n| function of the scripts | when |\n|---|---|\n",
                  [this](const SScriptCallbackDoc& callback) {
                      m_out << "| `" << callback.name << "(" << callback.arguments << ")` | " << callback.text
                            << " |\n";
                  });
    }

    // The module's list of the kind, as a table under its heading; nothing when it has none.
    template <class T, class WriteRow>
    void WriteList(const CScriptDocs::ByModule<T>& lists, const std::string& module, const char* heading,
                   WriteRow writeRow)
    {
        // A module with no list of this kind gets no heading.
        const auto list = lists.find(module);
        if (list == lists.end())
            return;
        m_out << heading;
        for (const T& item : list->second)
            writeRow(item);
        m_out << "\n";
    }

    void WriteClass(const std::string& name, const SClass& info)
    {
        m_out << "### Class `" << name << "`\n\n" << Describe(name) << "\n\n";
        if (!info.bases.empty())
        {
            m_out << "Derives from ";
            for (std::size_t i = 0; i < info.bases.size(); ++i)
                m_out << (i ? ", " : "") << "`" << info.bases[i] << "`";
            m_out << " and has all " << (info.bases.size() > 1 ? "their" : "its") << " methods.\n\n";
        }
        // A class with no members of its own gets only its heading, its description and its bases.
        const bool any = !info.constructors.empty() || !info.methods.empty() || !info.properties.empty() || !info.operators.empty();
        if (!any)
            return;
        m_out << "| member | description |\n|---|---|\n";
        if (!info.constructors.empty())
        {
            m_out << "| ";
            // The binding library's __init takes the new object as its first argument, which is
            // dropped. A factory's first argument is a real one, so it is kept. The constructor is
            // described as "Class:Class".
            WriteSignatures(name, SFunction{info.constructors}, !info.factory, name + ":" + name);
            m_out << " | " << Describe(name + ":" + name) << " |\n";
        }
        for (const auto& [method, function] : info.methods)
        {
            m_out << "| ";
            WriteSignatures(method, function, true, name + ":" + method);
            m_out << " | " << Describe(name + ":" + method) << " |\n";
        }
        for (const std::string& property : info.properties)
            m_out << "| `" << property << "` (property) | " << Describe(name + ":" + property) << " |\n";
        for (const std::string& op : info.operators)
            m_out << "| `" << op << "` (operator) | " << Describe(name + ":" + op) << " |\n";
        m_out << "\n";
    }

    // A plain name must be a global class, function or value. "Class:Member" must be a member of a
    // bound class read by ReadClass, and "Class:Class" counts only when the class has
    // constructors. Inherited members are not read, so a description of "Derived:BaseMethod" is
    // reported as unknown.
    bool Offered(const std::string& name) const
    {
        const auto colon = name.find(':');
        if (colon == std::string::npos)
            return m_globals.classes.count(name) || m_globals.functions.count(name) || m_globals.values.count(name);
        const auto found = m_globals.classes.find(name.substr(0, colon));
        if (found == m_globals.classes.end())
            return false;
        const SClass& info = found->second;
        const std::string member = name.substr(colon + 1);
        return (member == found->first && !info.constructors.empty()) || info.methods.count(member) ||
               info.properties.count(member) || info.operators.count(member);
    }

    // Descriptions of names the bindings do not offer, and names described twice, end up in
    // unknown.
    void CheckUnknown()
    {
        for (const auto& entry : m_docs.Entries())
            if (!Offered(entry.first))
                m_reference.unknown.push_back(entry.first);
        for (const std::string& name : m_docs.Duplicates())
            m_reference.unknown.push_back(name + " (described twice)");
    }

    const SGlobals& m_globals;
    const CScriptDocs& m_docs;
    std::map<std::string, SModule> m_modules;
    std::ostringstream m_out;
    SScriptReference m_reference;
};

} // namespace

// Qualifiers are stripped and the type is mapped to a script type. "const CSprite*" gives
// "CSprite", "void*" gives "lightuserdata", and "std::string const&" gives "string". A plain
// "void" gives "", meaning no value.
std::string ScriptTypeName(const std::string& bindingType)
{
    std::string type = Trim(bindingType);
    // Checked before '*' is erased, since this is all that tells void* apart from void.
    const bool pointer = type.find('*') != std::string::npos;
    for (const char* word : {"const", "volatile", "&", "*"})
    {
        // Every occurrence is erased, which can leave double spaces. The next loop collapses them,
        // so "unsigned const int" becomes "unsigned int".
        for (auto at = type.find(word); at != std::string::npos; at = type.find(word))
            type.erase(at, std::string(word).size());
    }
    type = Trim(type);
    while (type.find("  ") != std::string::npos)
        type.erase(type.find("  "), 1);
    // The binding library's name for a type it has no name of its own for, and a shared object,
    // read as the type within.
    for (const std::string wrapper : {"custom [", "std::shared_ptr<"})
    {
        const char close = wrapper.back() == '[' ? ']' : '>';
        // "custom [CFoo]" and "std::shared_ptr<CFoo>" both give "CFoo". The compare fails on a
        // text shorter than the wrapper, so back() is never read on an empty type.
        if (type.compare(0, wrapper.size(), wrapper) == 0 && type.back() == close)
            type = Trim(type.substr(wrapper.size(), type.size() - wrapper.size() - 1));
    }
    static const std::set<std::string> numbers = {
        "int", "unsigned int", "unsigned", "long", "unsigned long", "long long", "unsigned long long",
        "short", "unsigned short", "float", "double", "unsigned char", "signed char", "std::size_t",
        "std::uint32_t", "std::int32_t", "std::uint8_t", "unsigned long int", "long int"};
    if (type == "void")
        return pointer ? "lightuserdata" : "";
    if (type == "bool")
        return "boolean";
    if (numbers.count(type))
        return "number";
    if (type == "std::string" || type == "char" || type == "std::__cxx11::basic_string<char>")
        return "string";
    if (type == "luabind::object" || type == "luabind::adl::object" || type == "luabind::argument" ||
        type == "luabind::adl::argument")
        return "any";
    // A class of ours, by the name scripts know it.
    if (type.find("::") != std::string::npos && type.find('<') == std::string::npos)
        return type.substr(type.rfind("::") + 2);
    return type;
}

SScriptReference WriteScriptReference(lua_State* L, const CScriptDocs& docs)
{
    // The top is restored below, so whatever the reading leaves on the stack is dropped.
    const int top = lua_gettop(L);
    luabind::bind_function_introspection(L);
    const SGlobals globals = ReadGlobals(L);
    // The introspection global is removed again before the writing. The writer works only on the
    // values already read, not on the state.
    luabind::globals(L)["function_info"] = luabind::nil;
    lua_settop(L, top);
    return CWriter(globals, docs).Write();
}

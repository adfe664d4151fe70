// The Lua reference: signatures in the types a script sees, classes with only their own methods,
// and the names that lack a description or are described but offered by no binding.
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptDocs/ScriptReference.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

namespace {

// A polymorphic base (virtual destructor) whose two methods are bound only here, so the reference
// must list Area and Move once, under Shape, and not again under Box.
struct Shape
{
    virtual ~Shape() = default;
    float Area() const { return 2.0f; }
    void Move(float, float) {}
};

// Gives the reference one instance of each member kind it lists: two constructors, a method taking
// an argument, one returning a value, and a field bound as a property.
struct Box : Shape
{
    Box() = default;
    explicit Box(int) {}
    void SetName(const std::string&) {}
    bool IsOpen() const { return true; }
    int size = 0;
};

// The bodies never run; only the signatures matter, e.g. (const std::string&, bool) returning Box*
// becomes `MakeBox(string, boolean) → Box`.
Box* MakeBox(const std::string&, bool) { return nullptr; }
// Returns the base Shape*, while its description names Box, a class derived from Shape, as what a
// script receives.
Shape* Biggest() { return nullptr; }

// Each test gets a fresh Lua state with the standard library, luabind and these bindings, so
// globals such as print exist and must be left out of the reference.
class ScriptReference : public ::testing::Test
{
protected:
    ScriptReference() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        luabind::open(L);
        luabind::module(L)[
            luabind::class_<Shape>("Shape")
                .def("Area", &Shape::Area)
                .def("Move", &Shape::Move),
            luabind::class_<Box, Shape>("Box")
                .def(luabind::constructor<>())
                .def(luabind::constructor<int>())
                .def("SetName", &Box::SetName)
                .def("IsOpen", &Box::IsOpen)
                .def_readwrite("size", &Box::size),
            luabind::def("MakeBox", &MakeBox),
            luabind::def("Biggest", &Biggest)
        ];
        // A plain global number, which the reference lists with its current value, here 1024.
        luabind::globals(L)["SCREEN_W"] = 1024;
    }
    ~ScriptReference() override { lua_close(L); }

    lua_State* L;
};

TEST_F(ScriptReference, ListsClassesFunctionsAndValuesInTheTypesAScriptSees)
{
    CScriptDocs docs;
    // A third field names the result class a script gets; "class", "property" and "super" need
    // descriptions because the reference finds them among the bound names, as the second test's
    // undescribed list shows.
    docs.Add("Shapes", {{"Shape", "Anything drawn."}, {"Shape:Area", "Its area."}, {"Shape:Move", "Moves it."},
                        {"Box", "A box."}, {"Box:Box", "A new box."}, {"Box:SetName", "Names it."},
                        {"Box:IsOpen", "Whether it is open."}, {"Box:size", "Its size."},
                        {"MakeBox", "A box of the name."}, {"SCREEN_W", "The screen's width."},
                        {"Biggest", "The biggest box.", "Box"},
                        {"class", "Makes a class."}, {"property", "Makes a property."},
                        {"super", "Calls the base's constructor."}});
    // Each callback entry gives a name, its argument list and a description, rendered as
    // `OnBoxOpened(box)`.
    docs.AddCallbacks("Shapes", {{"OnBoxOpened", "box", "When a box opens."}});
    docs.AddFiles("Shapes", {{"data/shapes.txt", "The shapes to draw."}});
    // Writing the reference must leave the Lua stack exactly as it found it.
    const int top = lua_gettop(L);
    const SScriptReference reference = WriteScriptReference(L, docs);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(reference.undescribed.empty());
    EXPECT_TRUE(reference.unknown.empty());

    const std::string& text = reference.text;
    EXPECT_THAT(text, HasSubstr("- [Shapes](#shapes)"));
    EXPECT_THAT(text, HasSubstr("| `MakeBox(string, boolean) → Box` | A box of the name. |"));
    // A base class in the C++ signature, and the class a script gets named by the description.
    EXPECT_THAT(text, HasSubstr("| `Biggest() → Box` | The biggest box. |"));
    EXPECT_THAT(reference.results, UnorderedElementsAre(Pair("MakeBox", "Box"), Pair("Biggest", "Box")));
    EXPECT_THAT(text, HasSubstr("| `SCREEN_W` = `1024` | The screen's width. |"));
    EXPECT_THAT(text, HasSubstr("### Class `Box`\n\nA box.\n\nDerives from `Shape` and has all its methods."));
    // Both constructors share the one "Box:Box" description; the int argument shows as number.
    EXPECT_THAT(text, HasSubstr("| `Box(number)`<br>`Box()` | A new box. |"));
    EXPECT_THAT(text, HasSubstr("| `IsOpen() → boolean` | Whether it is open. |"));
    EXPECT_THAT(text, HasSubstr("| `size` (property) | Its size. |"));
    EXPECT_THAT(text, HasSubstr("| `Move(number, number)` | Moves it. |"));
    EXPECT_THAT(text, HasSubstr("| `OnBoxOpened(box)` | When a box opens. |"));
    EXPECT_THAT(text, HasSubstr("| `data/shapes.txt` | The shapes to draw. |"));
    // A base's method is listed once, with the base; the standard library is left out.
    EXPECT_EQ(text.find("Area()"), text.rfind("Area()"));
    EXPECT_THAT(text, Not(HasSubstr("`print")));
}

TEST_F(ScriptReference, NamesWithoutDescriptionAndDescriptionsOfNothingAreReported)
{
    CScriptDocs docs;
    // Every entry here is wrong in one way: a second description of Shape, Box:Fold naming nothing
    // bound, Shape:Area claiming Box though it returns float, and Biggest naming Circle, which is
    // no class.
    docs.Add("Shapes", {{"Shape", "Anything drawn."}, {"Box:Fold", "Gone since."}, {"Shape", "Twice."},
                        {"Shape:Area", "Its area.", "Box"}, {"Biggest", "The biggest.", "Circle"}});
    const SScriptReference reference = WriteScriptReference(L, docs);
    // Every bound name without a description lands here, including base members such as Shape:Move
    // and the Box constructor.
    EXPECT_THAT(reference.undescribed,
                UnorderedElementsAre("MakeBox", "SCREEN_W", "class", "property", "super", "Box", "Box:Box", "Box:SetName", "Box:IsOpen",
                                     "Box:size", "Shape:Move"));
    // A result class that the function cannot return, or that is no class, is a mistake too.
    EXPECT_THAT(reference.unknown, UnorderedElementsAre("Biggest (its result Circle is no class it returns)",
                                                        "Shape:Area (its result Box is no class it returns)",
                                                        "Box:Fold", "Shape (described twice)"));
    EXPECT_THAT(reference.text, HasSubstr("## Not yet described"));
}

TEST(ScriptTypeName, BindingTypesBecomeTheTypesAScriptSees)
{
    // Spellings of binding types mapped to script types: void gives no result, every numeric type
    // becomes number, and pointers, references and shared_ptr reduce to the bare class name.
    const struct
    {
        const char* binding;
        const char* script;
    } cases[] = {
        {"void", ""},
        {"void*", "lightuserdata"},
        {"bool", "boolean"},
        {"int", "number"},
        {"unsigned int", "number"},
        {"custom [float]", "number"},
        {"double", "number"},
        {"std::string const&", "string"},
        {"char const*", "string"},
        {"luabind::adl::object", "any"},
        {"luabind::argument const&", "any"},
        {"CGameObject*", "CGameObject"},
        {"CGameObject const&", "CGameObject"},
        {"std::shared_ptr<Brackwen::CGameState::CGameStateRecord>", "CGameStateRecord"},
    };
    // Streaming the binding spelling makes a failure name the case it came from.
    for (const auto& c : cases)
        EXPECT_EQ(ScriptTypeName(c.binding), c.script) << c.binding;
}

} // namespace

// The Lua classes "RefCounter" and "GUIControl" through the script fixture.
#include "Brackwen/GUI/Control/tests/GUITestBench.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <luabind/luabind.hpp>

using Brackwen::CGUIControl;
using ::testing::HasSubstr;

namespace {

// Answers the hit test everywhere: shows that "TestPoint" reaches the override.
class CEverywhereControl : public CGUIControl
{
public:
    // The override answers true for any point, so a far-off point reported as a hit from Lua
    // proves that the call went through the virtual function.
    bool TestPoint(float, float) override { return true; }
};

class GUIControlLua : public GUIFixture
{
protected:
    void SetControl(const std::string& global, CGUIControl* control)
    {
        luabind::globals(GetScriptHost()->GetState())[global] = control;
    }
    // Clears both globals after every test, so that Lua holds no pointer to the test's stack
    // controls once they are gone.
    ~GUIControlLua() override { Run("c = nil; e = nil"); }
};

TEST_F(GUIControlLua, TheClassesAreRegisteredWithoutAConstructor)
{
    Run("has_control = GUIControl ~= nil; has_counter = RefCounter ~= nil");
    EXPECT_TRUE(Bool("has_control"));
    EXPECT_TRUE(Bool("has_counter"));
    // A non-empty error text shows the call failed: the binding gives GUIControl no constructor.
    EXPECT_NE(RunExpectingError("local c = GUIControl()"), "");
}

TEST_F(GUIControlLua, SettersAndGettersReachTheControl)
{
    CGUIControl control;
    SetControl("c", &control);
    // The rectangle 10,20,30,40 reaches 10+30 = 40 and 20+40 = 60, so (40, 60) is its right-bottom
    // corner and counts as inside, while 41 lies just past the right edge.
    Run("c:SetRect(10, 20, 30, 40)\n"
        "c:SetTag(7); tag = c:GetTag()\n"
        "c:SetKeyEquivalent(27); key = c:GetKeyEquivalent()\n"
        "c:SetEnabled(false); enabled = c:IsEnabled()\n"
        "c:SetActionSound('click')\n"
        "c:SetAction('OnThing')\n"
        "inside = c:TestPoint(40, 60); outside = c:TestPoint(41, 60)");
    EXPECT_EQ(control.GetRectLeft(), 10.0f);
    EXPECT_EQ(control.GetRectHeight(), 40.0f);
    EXPECT_EQ(Number("tag"), 7);
    EXPECT_EQ(Number("key"), 27);
    EXPECT_FALSE(Bool("enabled"));
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_EQ(control.GetActionSound(), "click");
    EXPECT_EQ(control.GetActionName(), "OnThing");
    EXPECT_TRUE(Bool("inside"));
    EXPECT_FALSE(Bool("outside"));
}

TEST_F(GUIControlLua, TheEntityMethodsComeWithTheBase)
{
    CGUIControl control;
    control.SetRect(0, 0, 20, 10);
    SetControl("c", &control);
    // SetXY and GetX come from the CEntity base listed in the binding. Setting x to 100 re-centres
    // the 20-wide rectangle, giving a left edge of 100 − 10 = 90.
    Run("c:SetXY(100, 50); x = c:GetX()");
    EXPECT_EQ(Number("x"), 100);
    EXPECT_EQ(control.GetRectLeft(), 90.0f);  // OnMove re-centred it
}

TEST_F(GUIControlLua, SetActionWithAFunctionCallsItWithTheName)
{
    CGUIControl control;
    SetControl("c", &control);
    Run("got = nil; c:SetAction('Named', function(name) got = name end)");
    control.PerformAction();
    EXPECT_EQ(String("got"), "Named");
}

TEST_F(GUIControlLua, SetAttributeTakesANumberOrAStringAndKeepsTheFirst)
{
    CGUIControl control;
    SetControl("c", &control);
    // The second call for each name has the other type and is dropped, because the first value set
    // under a name is the one kept.
    Run("c:SetAttribute('Font name', 'SystemFont')\n"
        "c:SetAttribute('Font name', 3)\n"
        "c:SetAttribute('Size', 12.5)\n"
        "c:SetAttribute('Size', 'big')");
    ASSERT_NE(control.GetStringAttribute("Font name"), nullptr);
    EXPECT_EQ(*control.GetStringAttribute("Font name"), "SystemFont");
    ASSERT_NE(control.GetFloatAttribute("Size"), nullptr);
    EXPECT_EQ(*control.GetFloatAttribute("Size"), 12.5f);
}

TEST_F(GUIControlLua, TestPointReachesTheMostDerivedOverride)
{
    CEverywhereControl control;
    SetControl("e", &control);
    Run("anywhere = e:TestPoint(-1000, 5000)");
    EXPECT_TRUE(Bool("anywhere"));
}

} // namespace

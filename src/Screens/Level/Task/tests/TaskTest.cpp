// CTask: the objects left and in flight, action objects, copies, and the console warnings about
// its text key, from C++ and from scripts.
#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "src/Screens/Level/Task/Task.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Stands in for the in-game console.
class CConsoleJournal : public IConsoleSink
{
public:
    // Keeps every console line in order, so a test can compare the exact list.
    void AddLine(const std::string& text) override { lines.push_back(text); }
    // Counts how often the console is asked to open; a failed key check opens it once.
    void Show() override { ++shows; }
    std::vector<std::string> lines;
    int shows = 0;
};

class Task : public ScriptFixture
{
protected:
    Task()
    {
        AttachConsole(&console);
        // Lines kept from before the attach are not this test's.
        console.lines.clear();
        console.shows = 0;
        // The three states a key can have: "task_vase" has text, "task_blank" is present but
        // empty, and "abc" is absent.
        GetStringTable()->Set("task_vase", "Find the vase");
        GetStringTable()->Set("task_blank", "");
    }
    ~Task() override
    {
        // Drops the global task made by the script test and collects it, so that Lua-owned CTask
        // is destroyed while the console is still attached.
        Run("task = nil; collectgarbage('collect')");
        DetachConsole(&console);
    }

    CConsoleJournal console;
    CGameLogCapture log{"task_test.html"};
};

// The console says every task's missing or empty text in the same words; the author hears the
// missing key once, with the file and line that made the task, on standard error and in the log.
TEST_F(Task, TheTextKeyIsCheckedAgainstTheStringTable)
{
    const std::string missing = "the string table has no key \"abc\"; \"$ NO STRING $abc\" is shown in its place.";
    // "abc" appears twice: both times the console gets its ERROR line and opens, but only the
    // first construction reaches standard error and the log. The empty key "" produces no line at
    // all.
    const struct
    {
        const char* key;
        std::vector<std::string> lines;
        bool shown;
        std::string authorHears;  // on standard error and in the log
    } cases[] = {
        {"task_vase", {}, false, ""},
        {"", {}, false, ""},
        {"abc", {"ERROR: String \"abc\" was not found in localization"}, true, missing},
        {"abc", {"ERROR: String \"abc\" was not found in localization"}, true, ""},
        {"task_blank", {"WARNING: String \"task_blank\" has empty localization"}, true, ""},
    };
    // Each case clears the console and records the log's warning count first, so the expectations
    // measure only that one construction.
    for (const auto& c : cases)
    {
        console.lines.clear();
        console.shows = 0;
        const size_t warningsBefore = log.Messages("Warning").size();
        // Standard error is captured around the constructor alone.
        testing::internal::CaptureStderr();
        CTask task(c.key);
        const std::string standardError = testing::internal::GetCapturedStderr();
        const std::vector<std::string> warnings = log.Messages("Warning");
        EXPECT_EQ(console.lines, c.lines) << "key '" << c.key << "'";
        EXPECT_EQ(console.shows, c.shown ? 1 : 0) << "key '" << c.key << "'";
        // The key is kept verbatim even when the table lacks it.
        EXPECT_EQ(task.GetTextSingular(), c.key);
        if (c.authorHears.empty())
        {
            EXPECT_EQ(standardError, "") << "key '" << c.key << "'";
            EXPECT_EQ(warnings.size(), warningsBefore) << "key '" << c.key << "'";
        }
        else
        {
            EXPECT_THAT(standardError, HasSubstr("Warning: " + c.authorHears)) << "key '" << c.key << "'";
            // ASSERT rather than EXPECT, so warnings.back() is not read when no warning was added.
            ASSERT_EQ(warnings.size(), warningsBefore + 1) << "key '" << c.key << "'";
            EXPECT_THAT(warnings.back(), HasSubstr(c.authorHears)) << "key '" << c.key << "'";
        }
    }
    console.lines.clear();
    testing::internal::CaptureStderr();
    // A later plain lookup of the already-reported key adds nothing to standard error or the
    // console.
    GetStringTable()->Get("abc");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the panel's text of the same key";
    EXPECT_THAT(console.lines, IsEmpty()) << "the panel's text of the same key";
}

TEST_F(Task, AFoundObjectMovesFromLeftToInFlightUntilItsFlightEnds)
{
    CTask task("task_vase");
    task.AddObject("vase");
    task.AddObject("lamp");
    // Objects form a set, so the second "vase" is ignored and the count is 2.
    task.AddObject("vase");
    EXPECT_EQ(task.GetNumberOfObjects(), 2u);

    // "vase" moves from left to flying: 1 left ("lamp") and 1 in flight.
    task.OnObjectFound("vase");
    EXPECT_EQ(task.GetNumberOfObjects(), 1u);
    EXPECT_FALSE(task.HasObject("vase"));
    EXPECT_TRUE(task.HasObject("lamp"));
    EXPECT_EQ(task.GetNumberOfObjectsWithFindAnimationPlaying(), 1u);

    // Ending the flight removes only the flying entry; the objects left stay as they were.
    task.OnFindAnimationFinished("vase");
    EXPECT_EQ(task.GetNumberOfObjectsWithFindAnimationPlaying(), 0u);
    EXPECT_THAT(task.GetObjectsLeft(), ElementsAre("lamp"));
}

// The level screen reports what the play field found; a name the task never had still flies.
TEST_F(Task, ANameFoundButNeverLeftStillCountsAsInFlight)
{
    CTask task("task_vase");
    task.AddObject("lamp");
    // "clock" was never added, yet it is counted as flying while "lamp" stays left: 1 and 1.
    task.OnObjectFound("clock");

    EXPECT_EQ(task.GetNumberOfObjects(), 1u);
    EXPECT_EQ(task.GetNumberOfObjectsWithFindAnimationPlaying(), 1u);
    // Ending the flight of a name that is not flying changes nothing, so the count stays 1.
    task.OnFindAnimationFinished("unknown");
    EXPECT_EQ(task.GetNumberOfObjectsWithFindAnimationPlaying(), 1u);
}

TEST_F(Task, ActionObjectsAreMarkedAndUnmarked)
{
    CTask task("task_vase");
    // Unmarking a name that was never marked leaves no action object.
    task.SetActionObject("lever", false);
    EXPECT_FALSE(task.HasActionObject());

    task.SetActionObject("lever", true);
    task.SetActionObject("rope", true);
    // HasActionObject stays true while any name is still marked; "rope" keeps it true after
    // "lever" is unmarked.
    task.SetActionObject("lever", false);
    EXPECT_TRUE(task.HasActionObject());
    task.SetActionObject("rope", false);
    EXPECT_FALSE(task.HasActionObject());
}

TEST_F(Task, ACopyIsIndependentAndIsNotCheckedAgain)
{
    // "abc" is absent from the table, so this construction warns; the console is cleared
    // afterwards so that only the copy's output is checked.
    CTask original("abc");
    original.AddObject("vase");
    original.SetActionObject("lever", true);
    console.lines.clear();

    // The copy constructor is defaulted, so it does not run the key check again and the console
    // stays empty.
    CTask copy(original);
    copy.OnObjectFound("vase");
    copy.SetActionObject("lever", false);
    copy.AddObject("lamp");

    EXPECT_THAT(console.lines, IsEmpty());
    EXPECT_EQ(copy.GetTextSingular(), "abc");
    // The original is untouched: "vase" is still left, nothing is in flight, and "lever" is still
    // marked.
    EXPECT_THAT(original.GetObjectsLeft(), ElementsAre("vase"));
    EXPECT_EQ(original.GetNumberOfObjectsWithFindAnimationPlaying(), 0u);
    EXPECT_TRUE(original.HasActionObject());
    EXPECT_THAT(copy.GetObjectsLeft(), ElementsAre("lamp"));
}

TEST_F(Task, ScriptsBuildAndFollowATask)
{
    // Goes through the Lua binding; "task_unwritten" is not in the table, so the constructor
    // warns.
    Run("task = CTask('task_unwritten')\n"
        "task:AddObject('vase') task:AddObject('lamp')\n"
        "task:SetActionObject('lever', true)\n"
        "task:OnObjectFound('vase')\n"
        "key = task:GetTextSingular()\n"
        "left = task:GetNumberOfObjects()\n"
        "flying = task:GetNumberOfObjectsWithFindAnimationPlaying()\n"
        "hasLamp = task:HasObject('lamp') hasVase = task:HasObject('vase')\n"
        "action = task:HasActionObject()\n");

    EXPECT_THAT(console.lines, ElementsAre("ERROR: String \"task_unwritten\" was not found in localization"));
    EXPECT_EQ(console.shows, 1);
    // The log warning names the script chunk and line that made the task, matched here by the
    // "]:2:" text.
    EXPECT_THAT(log.Messages("Warning"), Contains(HasSubstr("]:2: the string table has no key \"task_unwritten\"")))
        << "the line that made the task";
    EXPECT_EQ(String("key"), "task_unwritten");
    // "vase" was found and "lamp" remains: 1 left and 1 in flight.
    EXPECT_EQ(Number("left"), 1);
    EXPECT_EQ(Number("flying"), 1);
    EXPECT_TRUE(Bool("hasLamp"));
    EXPECT_FALSE(Bool("hasVase"));
    // "lever" counts as an action object even though it was never added as an object.
    EXPECT_TRUE(Bool("action"));
}

} // namespace

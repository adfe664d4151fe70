// The deferred-call queue: binding registrations by place at the first use of Lua, plain calls in order.
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"

#include "Brackwen/Core/ScriptRefConverter.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

// Records the names of the calls in the order they ran. The function-local static is built on
// first use, so it exists whatever order the namespace-scope initialisers below run in.
std::vector<std::string>& Ran()
{
    static std::vector<std::string> ran;
    return ran;
}

// The two classes only give the derived binding a base that it names in
// luabind::class_<TestDerived, TestBase>. The first test can then show that the base's
// registration runs before the derived one's, even though it is queued after it.
struct TestBase
{
    virtual ~TestBase() = default;
    std::string BaseValue() const { return "base"; }
};

struct TestDerived : TestBase
{
    std::string DerivedValue() const { return "derived"; }
};

// The registrations stand here in the wrong order on purpose: the derived
// class's file happens to be initialised before its base's.
bool BindDerived()
{
    Ran().push_back("derived");
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<TestDerived, TestBase>("TestDerived")
            .def(luabind::constructor<>())
            .def("DerivedValue", &TestDerived::DerivedValue)
    ];
    return true;
}

bool BindPlain()
{
    Ran().push_back("plain");
    return true;
}

// Throws a message with angle brackets. The first test expects the log to show them as character
// references, and expects the registrations after this one still to run.
bool BindBroken()
{
    Ran().push_back("broken");
    throw std::runtime_error("registration <broke>");
}

bool BindBase()
{
    Ran().push_back("base");
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<TestBase>("TestBase")
            .def("BaseValue", &TestBase::BaseValue)
    ];
    return true;
}

// These are namespace-scope statics, so the four calls are queued during static initialisation,
// long before any test. The bools let the first test check that each AddDeferredCall returned
// true. Three are placed by EBindingOrder and one is plain.
static bool DerivedRegistration = AddDeferredCall(EBindingOrder::Sprite, &BindDerived);
static bool PlainRegistration = AddDeferredCall(&BindPlain);
static bool BrokenRegistration = AddDeferredCall(EBindingOrder::RenderClipper, &BindBroken);
static bool BaseRegistration = AddDeferredCall(EBindingOrder::Animation, &BindBase);

// Every log check reads this file under the folder named by the ORB_TEST_TMP environment variable.
std::string LogPath()
{
    return std::string(std::getenv("ORB_TEST_TMP")) + "/deferred/Log.html";
}

std::string ReadLog()
{
    std::string text;
    platform::ReadWholeFile(LogPath(), text, platform::ReadLimit::Log);
    return text;
}

class DeferredCallsTest : public ::testing::Test
{
protected:
    // Removing the old folder first means a leftover log from an earlier run cannot satisfy the
    // find() checks below.
    static void SetUpTestSuite()
    {
        std::filesystem::remove_all(std::filesystem::path(LogPath()).parent_path());
        GetGameLog()->SetFile(LogPath());
    }

    // Each test starts with an empty record, so it sees only the calls it caused itself.
    void SetUp() override { Ran().clear(); }
};

// Runs first: nothing has used Lua before.
TEST_F(DeferredCallsTest, TheFirstUseOfLuaRunsEveryRegistrationBasesFirst)
{
    EXPECT_TRUE(DerivedRegistration && PlainRegistration && BrokenRegistration && BaseRegistration);
    // Every registration name must come after "before". This proves none ran at static
    // initialisation, only at this first GetState.
    Ran().push_back("before");
    lua_State* L = GetScriptHost()->GetState();
    // Placed calls run in place order (Animation, then RenderClipper, then Sprite), and the plain
    // one runs last. The throw in "broken" does not stop "derived" or "plain".
    EXPECT_EQ(Ran(), (std::vector<std::string>{"before", "base", "broken", "derived", "plain"}));

    // Calling BaseValue through a TestDerived object only works if both classes were registered
    // with their base relation.
    GetScriptHost()->DoString("local d = TestDerived() value = d:BaseValue() .. ' ' .. d:DerivedValue()");
    lua_getglobal(L, "value");
    EXPECT_STREQ(lua_tostring(L, -1), "base derived");
    lua_pop(L, 1);

    EXPECT_NE(ReadLog().find("Lua binding #3 failed: registration &lt;broke&gt;"), std::string::npos);
    // A second use of Lua must not run the registrations again; the size check below sees the same
    // five names.
    GetScriptHost()->GetState();
    EXPECT_EQ(Ran().size(), 5u) << "each registration runs once";
}

TEST_F(DeferredCallsTest, PlainCallsRunInTheOrderQueuedAndOnlyOnce)
{
    CDeferredCallQueue* queue = GetDeferredCallQueue();
    // Drains anything left over, then shows the registrations are not in the queue any more.
    queue->Flush();
    EXPECT_TRUE(Ran().empty());
    for (const char* name : {"A", "B", "C"})
        queue->Add([name] { Ran().push_back(name); });
    queue->Flush();
    // The second Flush finds nothing, so each call ran exactly once.
    queue->Flush();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(DeferredCallsTest, PlacedCallsRunByPlaceBeforePlainOnes)
{
    CDeferredCallQueue* queue = GetDeferredCallQueue();
    queue->Add([] { Ran().push_back("plain 1"); });
    // The strings are only labels. Calls with equal places keep the order they were added in, and
    // the plain calls follow all placed ones in their own order.
    queue->Add(EBindingOrder::VideoEntity, [] { Ran().push_back("44"); });
    queue->Add(EBindingOrder::Entity, [] { Ran().push_back("4 first"); });
    queue->Add([] { Ran().push_back("plain 2"); });
    queue->Add(EBindingOrder::Entity, [] { Ran().push_back("4 second"); });
    queue->Add(EBindingOrder::Timer, [] { Ran().push_back("1"); });
    queue->Flush();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"1", "4 first", "4 second", "44", "plain 1", "plain 2"}));
}

TEST_F(DeferredCallsTest, ACallQueuedDuringAFlushWaitsForTheNextUseOfLua)
{
    CDeferredCallQueue* queue = GetDeferredCallQueue();
    queue->Add([queue] {
        Ran().push_back("A");
        queue->Add([] { Ran().push_back("D"); });
    });
    queue->Add([] { Ran().push_back("B"); });
    queue->Flush();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"A", "B"}));
    // DoString uses Lua, and that use is what runs "D", which was queued while the earlier Flush
    // was running.
    GetScriptHost()->DoString("");
    EXPECT_EQ(Ran(), (std::vector<std::string>{"A", "B", "D"}));
}

TEST_F(DeferredCallsTest, ACallThatUsesLuaRunsWhatItQueuedFirst)
{
    CDeferredCallQueue* queue = GetDeferredCallQueue();
    queue->Add([queue] {
        queue->Add([] { Ran().push_back("D"); });
        // Using Lua inside a running call flushes what is queued at that moment. So "D" runs
        // before the call continues, and "B" still runs afterwards.
        GetScriptHost()->GetState();
        Ran().push_back("A continues");
    });
    queue->Add([] { Ran().push_back("B"); });
    queue->Flush();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"D", "A continues", "B"}));
}

TEST_F(DeferredCallsTest, AThrowingCallIsLoggedAndTheRestStillRun)
{
    CDeferredCallQueue* queue = GetDeferredCallQueue();
    // Throwing an int, which is not a std::exception, makes the log entry say "an exception of
    // unknown type".
    queue->Add([] { throw 5; });
    queue->Add([] { Ran().push_back("after"); });
    queue->Flush();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"after"}));
    EXPECT_NE(ReadLog().find("Deferred call failed: an exception of unknown type"), std::string::npos);
}

} // namespace

// The engine log app.log and the error text.
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

TEST(ORBLog, EachCallAppendsOneLineToAFreshLog)
{
    EngineRef engine;
    std::string folder = Scratch("log-lines");
    std::string path = folder + "/app.log";
    WriteText(path, "the previous run's log\n");
    engine->System_SetStateString(ORB_LOGFILE, path.c_str());
    EXPECT_EQ(ReadText(path), "");

    engine->System_Log("ORB version: %X.%X", 1, 0x80);
    engine->System_Log("Init done.\n");
    engine->System_Log("Memory: %ldK total", 2048L);
    // A message ending in a line break leaves an empty line after it.
    EXPECT_EQ(ReadText(path), "ORB version: 1.80\nInit done.\n\nMemory: 2048K total\n");
}

TEST(ORBLog, WithoutALogFileNothingIsWritten)
{
    EngineRef engine;
    std::string folder = Scratch("log-none");
    engine->System_Log("nowhere %d", 1);
    engine.Impl()._PostError("still reported");
    EXPECT_STREQ(engine->System_GetErrorMessage(), "still reported");
}

// A log that cannot be created writes nothing, and its errors go to standard error instead of
// nowhere (a read-only save folder would leave no trace); plain lines stay unwritten.
TEST(ORBLog, LogThatCannotBeCreatedSendsItsErrorsToStandardError)
{
    EngineRef engine;
    std::string folder = Scratch("log-unwritable");
    std::string path = folder + "/no/such/folder/app.log";
    engine->System_SetStateString(ORB_LOGFILE, path.c_str());
    EXPECT_EQ(engine->System_GetStateString(ORB_LOGFILE), nullptr);
    ::testing::internal::CaptureStderr();
    engine->System_Log("lost");
    engine.Impl()._PostError("Can't load resource: data\\100%s.png");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Can't load resource: data\\100%s.png\n");
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST(ORBLog, ErrorsAreLoggedAsPlainTextAndKept)
{
    EngineRef engine;
    LogCapture log(*engine, "log-errors");
    engine.Impl()._PostError("Can't load resource: data\\100%s%n.png");
    EXPECT_STREQ(engine->System_GetErrorMessage(), "Can't load resource: data\\100%s%n.png");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Can't load resource: data\\100%s%n.png"});
}

TEST(ORBLog, LongErrorIsLoggedWholeAndKeptCut)
{
    EngineRef engine;
    LogCapture log(*engine, "log-long-error");
    // 254 ASCII bytes, then a two-byte character that does not fit whole.
    std::string message = std::string(254, 'e') + "\xC3\xA9" + std::string(100, 'f');
    engine.Impl()._PostError(message.c_str());
    EXPECT_EQ(std::string(engine->System_GetErrorMessage()), std::string(254, 'e'));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{message});
}

TEST(ORBLog, LinesFromTwoThreadsStayWhole)
{
    EngineRef engine;
    LogCapture log(*engine, "log-threads");
    const std::string a(300, 'a'), b(300, 'b');
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 200; ++i)
            engine.Impl()._PostError(text.c_str());
    };
    std::thread first(writer, a), second(writer, b);
    first.join();
    second.join();
    std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(lines.size(), 400u);
    for (const std::string& line : lines)
        EXPECT_TRUE(line == a || line == b) << line.substr(0, 40);
}

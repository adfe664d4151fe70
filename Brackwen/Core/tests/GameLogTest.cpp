// Log.html: the file format byte for byte, the kept runs, entries, waiting entries, threads.
#include "Brackwen/Core/GameLog.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// The file is written with CR LF line ends, while the expected texts here are built with "\n". So
// each "\n" gets a "\r" in front of it: "a\nb" becomes "a\r\nb".
std::string CrLf(const std::string& text)
{
    std::string result;
    for (char c : text)
    {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// The search resumes one byte after each hit, so overlapping hits count: "aaa" holds "aa" twice.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The file format, written out here once more from its description.
const std::string kHead =
    "<html>\n<head>\n<title>Game log</title></head>\n<body>\n\t\t<P><FONT face=\"Arial\" color=\"#999999\">\n"
    "\t\t\t<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">\n\t\t\t\t<TBODY>\n";
// The footer has no line feed, which is why it can be compared without CrLf.
const std::string kFooter = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";
// The 224-dash rule appears three times in each run block.
const std::string kRule(224, '-');

// One run's heading: the stamp between two rules, the system report rows and a closing rule. The
// uneven tabs and newlines are the format itself: the Language and Processor rows close with
// "\n</TR>" and no tabs, and the memory row has tabs before its </FONT>.
std::string RunBlock(const std::string& stamp, const SSystemReport& r)
{
    return "\t\t\t\t\t<TR>\n\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" + kRule +
           "</FONT>\n\t\t\t</TD></TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n\t\t\t\t\t<P><STRONG><FONT "
           "color=\"black\" size=\"2\">" + stamp +
           "</FONT></STRONG></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t\t\t<TR>\n\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT "
           "color=\"#999999\" size=\"2\">" + kRule +
           "</FONT>\n\t\t\t</TD></TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n\t\t\t\t\t<P><FONT "
           "color=\"black\" size=\"2\">"
           "Computername: " + r.computerName +
           "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n\t\t\t\t\t<P><FONT "
           "color=\"black\" size=\"2\">OS: " + r.os +
           "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n\t\t\t\t\t<P><FONT "
           "color=\"black\" size=\"2\">Language: " + r.language +
           "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n\t\t\t\t\t<P><FONT "
           "color=\"black\" size=\"2\">Processor: " + r.processor +
           "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n\t\t\t\t\t<P><FONT "
           "color=\"black\" size=\"2\">Video: " + r.video +
           "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD colSpan=\"2\" height=\"1\">\n\t\t\t\t\t<P><FONT "
           "color=\"black\" size=\"2\">Memory status: " + r.memory +
           "\t\t\t\t\t</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT "
           "color=\"#999999\" size=\"2\">" + kRule + "</FONT>\n\t\t\t\t</TD>\n\t\t\t</TR>\n";
}

// One entry row. It holds the time column with a colon and two spaces, the label (empty for
// AppendEntry), then the message as given.
std::string Entry(const std::string& time, const std::string& label, const std::string& message)
{
    return "<TR>\n\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n" + time +
           ":  \t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">\n\t<FONT color=\"black\" size=\"2\">\n" +
           label + message + "\t</FONT></TD>\n</TR>\n";
}

const std::string kInfo = "\t\t<STRONG><FONT color=\"black\">Info:</FONT>\n\t\t</STRONG></FONT>";
const std::string kDebug = "\t\t<STRONG><FONT color=\"green\">Debug:</FONT>\n\t\t</STRONG></FONT>";
const std::string kError = "\t\t<STRONG><FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT>";
const std::string kWarning = "\t\t<STRONG><FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>";

class GameLogTest : public ::testing::Test
{
protected:
    // Each test gets its own folder, named after the test, so no test sees another's Log.html.
    void SetUp() override
    {
        folder = std::string(std::getenv("ORB_TEST_TMP")) + "/gamelog/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        platform::CreateFolders(folder);
        path = folder + "/Log.html";
        report = {"HOST", "Some OS", "English", "GenuineIntel, Model, ~2600 Mhz", "Unknown",
                  "physical 2048.0 mb (available 1024.0 mb), virtual 0.0 mb (available 0.0 mb)"};
    }

    // A log of run `day` (run stamp 0<day>.03.2011, 09:07) whose entries are made at 14:03:59.
    std::unique_ptr<CGameLog> MakeLog(int day = 5)
    {
        // tm_mon counts from 0 and tm_year from 1900, so month 2 of year 111 prints as "03.2011".
        std::tm time{};
        time.tm_mday = day;
        time.tm_mon = 2;
        time.tm_year = 111;
        time.tm_hour = 9;
        time.tm_min = 7;
        clock = time;
        // The lambdas read the fixture's clock each time they are called. The run stamp taken in
        // the constructor sees 09:07. Every entry made after the change below sees 14:03:59, even
        // though SetFile comes later.
        auto log = std::make_unique<CGameLog>([this] { return clock; }, [this] { return report; });
        clock.tm_hour = 14;
        clock.tm_min = 3;
        clock.tm_sec = 59;
        return log;
    }

    std::string Stamp(int day) const
    {
        char text[32];
        // Builds the same run stamp as MakeLog, for example day 3 gives "03.03.2011, 09:07".
        std::snprintf(text, sizeof(text), "%02d.03.2011, 09:07", day);
        return text;
    }

    // Yields an empty string when the file is absent, which the test of a log with no save folder
    // relies on.
    std::string File() const
    {
        std::string contents;
        platform::ReadWholeFile(path, contents, platform::ReadLimit::Log);
        return contents;
    }

    std::string folder;
    std::string path;
    SSystemReport report;
    std::tm clock{};
};

TEST_F(GameLogTest, FirstRunWritesHeadRunBlockAndFooter)
{
    auto log = MakeLog();
    log->SetFile(path);
    EXPECT_EQ(File(), CrLf(kHead + RunBlock("05.03.2011, 09:07", report) + kFooter));
    // The lengths pin the head at 171 bytes and the footer at 70 bytes. MakeHead returns the head
    // with plain "\n" line ends.
    EXPECT_EQ(kHead.size(), 171u);
    EXPECT_EQ(kFooter.size(), 70u);
    EXPECT_EQ(log->MakeHead(), kHead);
}

TEST_F(GameLogTest, EntriesOfEachKindGoInFrontOfTheFooter)
{
    auto log = MakeLog();
    log->SetFile(path);
    log->Info("started");
    // Debug messages are written as given: their markup is not turned into character references.
    log->Debug("<STRONG>Entity Hierarchy:</STRONG>");
    log->Error("broken");
    log->Warning("odd");
    log->AppendEntry("plain");
    EXPECT_EQ(File(), CrLf(kHead + RunBlock("05.03.2011, 09:07", report) + Entry("14:03:59", kInfo, "started") +
                           Entry("14:03:59", kDebug, "<STRONG>Entity Hierarchy:</STRONG>") +
                           Entry("14:03:59", kError, "broken") + Entry("14:03:59", kWarning, "odd") +
                           Entry("14:03:59", "", "plain") + kFooter));
}

TEST_F(GameLogTest, KeepsThePreviousFourRunsWithTheirEntries)
{
    // From run 5 on, the file holds five run blocks: the current one and the four before it. At
    // run 6, run 1 and its entry are dropped. The footer appears once and ends the file.
    for (int run = 1; run <= 6; ++run)
    {
        auto log = MakeLog(run);
        log->SetFile(path);
        log->Info("entry of run " + std::to_string(run));
        std::string text = File();
        EXPECT_EQ(Count(text, "Computername:"), static_cast<size_t>(std::min(run, 5))) << "run " << run;
        EXPECT_EQ(Count(text, kFooter), 1u);
        EXPECT_EQ(text.compare(text.size() - kFooter.size(), kFooter.size(), kFooter), 0);
    }
    std::string expected = kHead;
    for (int run = 2; run <= 6; ++run)
        expected += RunBlock(Stamp(run), report) + Entry("14:03:59", kInfo, "entry of run " + std::to_string(run));
    EXPECT_EQ(File(), CrLf(expected + kFooter));
}

TEST_F(GameLogTest, EntriesBeforeTheFileIsNamedWaitForIt)
{
    auto log = MakeLog();
    // Entries made before SetFile are held in memory with no file written. They land after the run
    // block in the order they came.
    log->Warning("Sound Card not detected.");
    EXPECT_FALSE(std::filesystem::exists(path));
    log->SetFile(path);
    log->Info("after");
    EXPECT_EQ(File(), CrLf(kHead + RunBlock("05.03.2011, 09:07", report) +
                           Entry("14:03:59", kWarning, "Sound Card not detected.") +
                           Entry("14:03:59", kInfo, "after") + kFooter));
}

TEST_F(GameLogTest, AnEntryNamesTheFileInTheSaveFolderItWasTold)
{
    auto log = MakeLog();
    // No SetFile is called here. The first entry makes the log create Log.html in that folder.
    log->SetSaveFolder(folder + "/");
    log->Error("early");
    EXPECT_EQ(File(), CrLf(kHead + RunBlock("05.03.2011, 09:07", report) + Entry("14:03:59", kError, "early") +
                           kFooter));
}

// A program that ends before it knows its save folder (a second copy of the game, which must not
// touch the running copy's files, or a start that failed) leaves no log in its working folder.
TEST_F(GameLogTest, WaitingEntriesWithoutASaveFolderAreNotWrittenAnywhere)
{
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof(previous)));
    // Changing into the test folder puts Log.html in the working folder at `path`. The empty
    // File() below shows that destroying the log with a waiting entry wrote nothing there.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    {
        auto log = MakeLog();
        log->Info("never named");
    }
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(File(), "");
}

TEST_F(GameLogTest, AReportSourceThatWritesEntriesDoesNotBlockTheLog)
{
    std::tm time{};
    time.tm_mday = 5;
    time.tm_mon = 2;
    time.tm_year = 111;
    CGameLog* self = nullptr;
    // The report source logs a warning while the log is building its run block. The test would
    // hang if that blocked, and the warning ends up as the first entry after the block. With an
    // all-zero time, the stamp reads 00:00 and the entry 00:00:00.
    CGameLog log([&time] { return time; }, [&] {
        self->Warning("no adapter found");
        return report;
    });
    self = &log;
    log.SetFile(path);
    EXPECT_EQ(File(), CrLf(kHead + RunBlock("05.03.2011, 00:00", report) +
                           Entry("00:00:00", kWarning, "no adapter found") + kFooter));
}

// A callback that fails every frame writes one entry and one row that counts the rest, rewritten
// in place with the time of the last repeat, whether the entries went to the file or waited.
TEST_F(GameLogTest, RepeatedEntriesAreCountedInOneRowInsteadOfCopied)
{
    auto log = MakeLog();
    // The two waiting copies become one entry plus a "1 more time." row. The singular shows the
    // count is exact.
    log->Error("same");
    log->Error("same");
    log->SetFile(path);
    for (int i = 0; i < 12; ++i)
        log->Error("broken");
    // Twelve "broken" errors give one entry and eleven repeats. The one at 58 seconds makes twelve
    // and rewrites the count row's time to 14:03:58.
    clock.tm_sec = 58;
    log->Error("broken");
    log->Warning("broken");  // another kind is another entry
    log->Error("broken");
    const auto counted = [](const std::string& time, int times) {
        return Entry(time, kInfo, "The entry above came " + std::to_string(times) + (times == 1 ? " more time." : " more times."));
    };
    EXPECT_EQ(File(), CrLf(kHead + RunBlock("05.03.2011, 09:07", report) + Entry("14:03:59", kError, "same") +
                           counted("14:03:59", 1) + Entry("14:03:59", kError, "broken") + counted("14:03:58", 12) +
                           Entry("14:03:58", kWarning, "broken") + Entry("14:03:58", kError, "broken") + kFooter));
}

// However much a run writes, its block stays bounded; past the limit only errors are logged, in
// the room kept for them, so that a failed save after a chatty run is still told. The next run
// starts a block of its own.
TEST_F(GameLogTest, PastItsLimitARunLogsOnlyErrorsUntilTheirRoomIsFull)
{
    // Each of the 100 entries is about kEntryLimit bytes, which passes the run's limit. The single
    // notice below shows that happened.
    const std::string filler(CGameLog::kEntryLimit - 100, 'x');
    {
        auto log = MakeLog();
        log->SetFile(path);
        for (int i = 0; i < 100; ++i)
            log->Info(std::to_string(i) + filler);
        log->Info("info too late");
        log->Warning("warning too late");
        log->Debug("debug too late");
        // Past the limit, info, warnings and debug entries are dropped, while errors are still
        // written. The test expects both copies of this error in full, with no count row anywhere.
        log->Error("The players' progress could not be saved.");
        log->Info("info too late");
        log->Info("info too late");  // a dropped entry's repeats count nothing
        log->Error("The players' progress could not be saved.");
        std::string text = File();
        EXPECT_EQ(Count(text, "Only errors are logged from here: this run's entries have reached the limit of 4 MB."), 1u);
        EXPECT_EQ(Count(text, "too late"), 0u);
        EXPECT_EQ(Count(text, "more time"), 0u);
        EXPECT_EQ(Count(text, "progress could not be saved"), 2u);

        // Another 100 near-kEntryLimit errors fill the room kept for errors. This yields one stop
        // notice, a file under kRunLimit + kErrorRoom plus 16 KiB of slack, and the footer still
        // at the end.
        for (int i = 0; i < 100; ++i)
            log->Error(std::to_string(i) + filler);
        log->Error("error too late");
    }
    std::string text = File();
    EXPECT_LT(text.size(), CGameLog::kRunLimit + CGameLog::kErrorRoom + 16 * 1024);
    EXPECT_EQ(Count(text, "The log stops here: this run's errors have filled the 1 MB kept for them past the limit."), 1u);
    EXPECT_EQ(Count(text, "too late"), 0u);
    EXPECT_EQ(text.compare(text.size() - kFooter.size(), kFooter.size(), kFooter), 0);

    // A new log on the same file writes its own block and entry normally, so the file holds two
    // run blocks.
    auto next = MakeLog(6);
    next->SetFile(path);
    next->Error("next run");
    text = File();
    EXPECT_EQ(Count(text, "next run"), 1u);
    EXPECT_EQ(Count(text, "Computername:"), 2u);
}

// A message of megabytes keeps its beginning; the cut falls on a whole character outside markup.
TEST_F(GameLogTest, AnOverlongEntryIsCutAndSaysHowMuchIsMissing)
{
    const size_t limit = CGameLog::kEntryLimit;
    const struct
    {
        const char* name;
        std::string text;
        std::string kept;
    } cases[] = {
        {"plain", std::string(limit + 100, 'a'), std::string(limit, 'a') + " [100 more bytes not logged]"},
        {"inside a character", std::string(limit - 1, 'a') + "\xC3\xA9" + std::string(9, 'b'),
         std::string(limit - 1, 'a') + " [11 more bytes not logged]"},
        {"inside a tag", std::string(limit - 4, 'a') + "<br />" + std::string(10, 'b'),
         std::string(limit - 4, 'a') + " [16 more bytes not logged]"},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(path);
        auto log = MakeLog();
        log->SetFile(path);
        log->AppendEntry(c.text);
        EXPECT_EQ(File(), CrLf(kHead + RunBlock("05.03.2011, 09:07", report) + Entry("14:03:59", "", c.kept) + kFooter))
            << c.name;
    }
}

TEST_F(GameLogTest, AFileWithoutItsFooterGetsTheEntryAppended)
{
    auto log = MakeLog();
    log->SetFile(path);
    std::string cut = File();
    // Cutting the last 10 bytes damages the footer. The entry is appended after what is left,
    // followed by a whole footer, and the cut text stays untouched.
    cut.resize(cut.size() - 10);
    ASSERT_TRUE(platform::WriteFileAtomically(path, cut));
    log->Info("next");
    EXPECT_EQ(File(), cut + CrLf(Entry("14:03:59", kInfo, "next")) + kFooter);
}

TEST_F(GameLogTest, DamagedFilesAreRewrittenWithTheNewRun)
{
    std::string fresh = CrLf(kHead + RunBlock("05.03.2011, 09:07", report) + kFooter);
    std::string realRun;
    {
        auto log = MakeLog(1);
        log->SetFile(path);
        // The message quotes both the run marker and the footer. The last case checks that such
        // text inside an entry does not confuse the reading of the old runs.
        log->Info("Computername: quoted in a message " + kFooter);
        realRun = File();
    }
    struct Case { const char* name; std::string old; bool keepsRun1; } cases[] = {
        {"empty", "", false},
        {"marker at the start", "Computername: x", false},
        {"garbage", "\x00\xff<TR>\r\n Computername:\r\n\x01"s, false},
        {"head only", CrLf(kHead), false},
        {"cut in the middle of the run block", realRun.substr(0, realRun.size() / 3), false},
        {"cut inside the entry", realRun.substr(0, realRun.size() - 100), true},
        {"quoted marker and footer in a message", realRun, true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(platform::WriteFileAtomically(path, c.old));
        auto log = MakeLog();
        log->SetFile(path);
        std::string text = File();
        EXPECT_EQ(text.compare(0, CrLf(kHead).size(), CrLf(kHead)), 0) << c.name;
        EXPECT_EQ(text.compare(text.size() - kFooter.size(), kFooter.size(), kFooter), 0) << c.name;
        EXPECT_EQ(text.find(Stamp(1)) != std::string::npos, c.keepsRun1) << c.name;
        EXPECT_NE(text.find(CrLf(RunBlock(Stamp(5), report))), std::string::npos) << c.name;
        if (!c.keepsRun1)
        {
            EXPECT_EQ(text, fresh) << c.name;
        }
    }
}

TEST_F(GameLogTest, AnUnwritableFileLeavesNothingBehind)
{
    auto log = MakeLog();
    // Neither SetFile nor Info may replace a folder that stands in the file's place.
    platform::CreateFolders(path);  // a folder where the file should be
    log->SetFile(path);
    log->Info("dropped");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A log whose file cannot be written (a read-only save folder) sends its warnings and errors to
// standard error, as plain text: those that waited for the file and those that came after.
TEST_F(GameLogTest, WarningsAndErrorsTheFileCannotTakeGoToStandardError)
{
    // The first path is a folder itself. The second has a regular file, "file", where a parent
    // folder should be.
    for (const std::string& unwritable : {path, folder + "/file/Log.html"})
    {
        std::filesystem::remove_all(folder);
        platform::CreateFolders(path);  // a folder where the file should be
        ASSERT_TRUE(platform::WriteFileAtomically(folder + "/file", "a file, not a folder"));
        auto log = MakeLog();
        ::testing::internal::CaptureStderr();
        log->Warning("waited &lt;for&gt; the file");
        log->Info("only informed");
        log->SetFile(unwritable);
        log->Error("The save folder <b>x</b> cannot be written &amp; so on.");
        log->Error("The save folder <b>x</b> cannot be written &amp; so on.");
        log->Debug("only debugging");
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Only warnings and errors reach standard error, and neither the info nor the debug entry
        // does. Tags are removed, &lt;, &gt; and &amp; become their characters, and the repeated
        // error is printed once.
        EXPECT_EQ("Warning: waited <for> the file\n"
                  "Error: The save folder x cannot be written & so on.\n",
                  said)
            << unwritable;
    }
}

// A link in the log's place is not followed, whether the folder could take a new file or not:
// the file it leads to keeps what it had, the link stays, and the warnings go to standard error.
TEST_F(GameLogTest, ALinkInTheLogsPlaceIsNotFollowed)
{
    const std::string outside = folder + "/outside.html";
    ASSERT_TRUE(platform::WriteFileAtomically(outside, kHead + kFooter));
    std::filesystem::create_symlink(outside, path);
    auto log = MakeLog();
    ::testing::internal::CaptureStderr();
    log->SetFile(path);
    log->Warning("not for the file outside");
    const std::string said = ::testing::internal::GetCapturedStderr();
    // File() reads through the link, so this shows that the file outside kept its text.
    EXPECT_EQ(File(), kHead + kFooter) << "read through the link";
    std::string outsideText;
    platform::ReadWholeFile(outside, outsideText, platform::ReadLimit::Log);
    EXPECT_EQ(outsideText, kHead + kFooter);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(said, "Warning: not for the file outside\n");
}

TEST_F(GameLogTest, EntriesFromManyThreadsNeverInterleave)
{
    auto log = MakeLog();
    log->SetFile(path);
    // Every message differs, so no entries are merged into count rows, and the size check below
    // can add up each entry exactly.
    const int threads = 4, entries = 100;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&log, t] {
            for (int i = 0; i < entries; ++i)
                log->Info("thread " + std::to_string(t) + " entry " + std::to_string(i));
        });
    for (std::thread& worker : workers)
        worker.join();

    // Every entry is whole and in its thread's order, and nothing else is in the file.
    std::string text = File();
    // The expected size is the head, the run block and the footer, plus every entry added in the
    // loop. An equal file size means nothing else was written.
    size_t expectedSize = CrLf(kHead + RunBlock("05.03.2011, 09:07", report)).size() + kFooter.size();
    for (int t = 0; t < threads; ++t)
    {
        size_t previous = 0;
        for (int i = 0; i < entries; ++i)
        {
            std::string entry = CrLf(Entry("14:03:59", kInfo, "thread " + std::to_string(t) + " entry " + std::to_string(i)));
            size_t at = text.find(entry);
            ASSERT_NE(at, std::string::npos) << t << " " << i;
            // Positions must rise within each thread, so each thread's entries keep their order.
            EXPECT_GT(at, previous);
            previous = at;
            expectedSize += entry.size();
        }
    }
    EXPECT_EQ(text.size(), expectedSize);
    EXPECT_EQ(text.compare(text.size() - kFooter.size(), kFooter.size(), kFooter), 0);
}

TEST(GameLogClock, TheTimeColumnAndTheRunStampComeFromTheLocalTime)
{
    std::string path = std::string(std::getenv("ORB_TEST_TMP")) + "/gamelog/clock/Log.html";
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    // The default constructor uses the real local clock and system report. So only the formats are
    // checked: dd.mm.yyyy, hh:mm in the stamp, and hh:mm:ss after a CR LF in the time column.
    CGameLog log;
    log.SetFile(path);
    log.Info("now");
    std::string text;
    platform::ReadWholeFile(path, text, platform::ReadLimit::Log);
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(size="2">\d\d\.\d\d\.\d{4}, \d\d:\d\d</FONT></STRONG>)")));
    EXPECT_TRUE(std::regex_search(text, std::regex("\r\n\\d\\d:\\d\\d:\\d\\d:  \t\t</FONT></TD>")));
    EXPECT_NE(text.find("Memory status: physical "), std::string::npos);
    EXPECT_NE(text.find("Video: Unknown"), std::string::npos);
}

} // namespace

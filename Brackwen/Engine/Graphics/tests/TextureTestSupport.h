// Shared pieces of the texture tests: the stand-in engine with textures that
// hold pixels, picture files in a scratch folder, and the game log's entries.
#pragma once

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/GameLog.h"
#include "engine/testing/RecordingORB.h"
#include "platform/files/Files.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

// Keeps what is printed on the console; attached for the whole test program.
class ConsoleLines : public IConsoleSink
{
public:
    // Made on first use and never deleted; it is attached to the console then, so every later
    // ConsolePrint of the program lands here, and SetUp calls it so that this happens before any
    // test prints.
    static ConsoleLines& Get()
    {
        static ConsoleLines* console = [] {
            auto* created = new ConsoleLines;
            AttachConsole(created);
            return created;
        }();
        return *console;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    void AddLine(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(text);
    }
    void Show() override {}
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy, so the caller compares it after the lock is released.
        return m_lines;
    }

private:
    // Guards m_lines, since AddLine runs on whichever thread prints.
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Once per test program: a log left by an earlier run would let its entries
// pass for this run's.
inline void UseFreshGameLog()
{
    // The static lambda runs once per test program; ORB_TEST_TMP must be set, and the game log is
    // not cleared between tests, so LoggedEntry also sees entries of earlier tests of the same
    // run.
    static const bool logFileSet = [] {
        const std::string log = std::string(std::getenv("ORB_TEST_TMP")) + "/Log.html";
        std::filesystem::remove(log);
        GetGameLog()->SetFile(log);
        return true;
    }();
    (void)logFileSet;
}

template <class Engine>
class TextureFileTestOf : public ::testing::Test
{
protected:
    // Each test gets its own folder named after suite and test, e.g.
    // <tmp>/tex/TextureLoadTest.BareNameIsNotSearched, removed and remade so files of a previous
    // run cannot satisfy a search, and the console lines start empty.
    void SetUp() override
    {
        ConsoleLines::Get().Clear();
        UseFreshGameLog();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::string(std::getenv("ORB_TEST_TMP")) + "/tex/" + info->test_suite_name() + "." + info->name();
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::string Write(const std::string& name, const fixtures::Bytes& bytes)
    {
        const std::string path = Path(name);
        // Makes the parent folders, so names such as "found/tall.png" can be written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(platform::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end())));
        return path;
    }

    std::string WritePng(const std::string& name, int width, int height, std::uint32_t color = 0xFF336699)
    {
        return Write(name, fixtures::MakePng(std::vector<std::uint32_t>(width * height, color), width, height));
    }

    std::string WriteJpeg(const std::string& name, int width, int height, std::uint32_t color = 0xFF808080)
    {
        return Write(name, fixtures::MakeJpeg(color, width, height));
    }

    // The game log's text with the file's line ends turned back into "\n".
    static std::string GameLogText()
    {
        std::string bytes, text;
        platform::ReadWholeFile(std::string(std::getenv("ORB_TEST_TMP")) + "/Log.html", bytes, platform::ReadLimit::Log);
        // Drops each \r that comes right before \n, so CRLF line ends compare as "\n"; a lone \r
        // stays.
        for (size_t i = 0; i < bytes.size(); ++i)
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
                text += bytes[i];
        return text;
    }

    // kind: "Info", "Warning" or "Error".
    static bool LoggedEntry(const std::string& kind, const std::string& message)
    {
        // The message only has to follow the entry's markup, so a longer logged text also matches,
        // as with the name followed by "\t</FONT>".
        return GameLogText().find(kind + ":</FONT>\n\t\t</STRONG></FONT>" + message) != std::string::npos;
    }

    std::uint32_t Pixel(HTEXTURE texture, int x, int y)
    {
        // Reads at y * surface width + x, the surface width and not the picture's, because rows
        // lie on the padded surface; a texture that cannot be locked fails the test and reads 0.
        const std::uint32_t* pixels = orb.Texture_Lock(texture, true);
        EXPECT_TRUE(pixels);
        if (!pixels)
            return 0;
        const std::uint32_t value = pixels[static_cast<size_t>(y) * orb.Texture_GetWidth(texture) + x];
        orb.Texture_Unlock(texture);
        return value;
    }

    // Of the template's type, so a test can put in an engine that overrides some calls, as
    // ShrinkingORB does.
    Engine orb;
    std::string m_folder;
};

using TextureFileTest = TextureFileTestOf<RecordingORB>;

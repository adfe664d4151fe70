// The texture lookup that falls back from a ".png" that does not load to the ".dds" beside it.
#include "src/Base/GameManager/GameManager.h"

#include "Brackwen/Core/GameLog.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/files/Files.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Scratch(const std::string& name)
{
    return std::string(std::getenv("ORB_TEST_TMP")) + "/" + name;
}

void WriteImage(const std::string& name, const fixtures::Bytes& bytes)
{
    platform::WriteFileAtomically(Scratch(name), std::string(bytes.begin(), bytes.end()));
}

TEST(GameManagerTexture, PngFallsBackToDdsAndNothingElseDoes)
{
    GetGameLog()->SetFile(Scratch("Log.html"));
    CHeadlessEngine orb;
    StartEngine(orb, false);
    const fixtures::Bytes dds = fixtures::MakeDds32(std::vector<std::uint32_t>(4, 0xFF00FF00), 2, 2);
    // The loader itself finds a missing file under its other extensions; only a file that is
    // there but cannot be read leaves the fallback to the manager.
    const fixtures::Bytes garbage(64, 0x5A);
    WriteImage("broken.png", garbage);
    WriteImage("broken.dds", dds);
    WriteImage("brokenjpg.jpg", garbage);
    WriteImage("brokenjpg.dds", dds);
    WriteImage("both.dds", dds);
    WriteImage("both.png", fixtures::MakePng(std::vector<std::uint32_t>(12, 0xFFFF0000), 4, 3));

    struct SCase
    {
        const char* name;
        const char* expected;  // the file whose texture comes back; null for a failed one
    };
    const SCase cases[] = {
        {"broken.png", "broken.dds"},
        {"brokenjpg.jpg", nullptr},
        {"both.png", "both.png"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto texture = CGameManager::GetTextureWithDdsFallback(Scratch(c.name));
        if (c.expected)
            EXPECT_EQ(Brackwen::GetResourceManager()->GetTexture(Scratch(c.expected), false).Get(), texture.Get());
        else
            EXPECT_EQ(0u, texture.Get());
    }
    Brackwen::GetResourceManager()->ReleaseTexture(Scratch("both.png"));
}

} // namespace

// "PreCacheTexture", "PreCacheDirectory" and the card-folder list of "ParseCardsDirectory".
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Animation/tests/AnimationTestSupport.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <sys/stat.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class GameApiTextureFolders : public AnimationFixture
{
protected:
    ~GameApiTextureFolders() override
    {
        // The cache outlives the test: give back what the test left in it.
        for (const std::string& file : cached)
            Brackwen::GetResourceManager()->ReleaseTexture(file);
    }

    // Runs the script with the test's folder in the global "folder"; the error text, "" when it ran.
    std::string Run(const std::string& script)
    {
        lua_State* L = GetScriptHost()->GetState();
        luabind::globals(L)["folder"] = folder;
        GetScriptHost()->DoString("local ok, e = pcall(function() " + script +
                                  " end); runError = ok and '' or tostring(e)");
        return luabind::object_cast<std::string>(luabind::globals(L)["runError"]);
    }

    template <class T>
    T Global(const char* name)
    {
        return luabind::object_cast<T>(luabind::globals(GetScriptHost()->GetState())[name]);
    }

    std::vector<std::string> List(const char* name)
    {
        return Global<std::vector<std::string>>(name);
    }

    // A PNG picture under any name: only the extension of the name may keep it from loading.
    std::string Picture(const std::string& name)
    {
        const std::string path = WritePng(name, 4, 4);
        cached.push_back(path);
        return path;
    }

    std::vector<std::string> cached;
};

TEST_F(GameApiTextureFolders, OnlyTextureExtensionsArePreloadedInAnyLetterCase)
{
    struct Case { const char* name; bool loaded; };
    const Case cases[] = {
        {"a.png", true}, {"b.PNG", true}, {"c.jpg", true}, {"d.JpEg", true}, {"e.dds", true},
        {"f.bmp", false}, {"g.tga", false}, {"h", false}, {"i.png.txt", false},
    };
    for (const Case& c : cases)
    {
        const int before = LiveTextures();
        luabind::globals(GetScriptHost()->GetState())["file"] = Picture(c.name);
        EXPECT_EQ(Run("result = PreCacheTexture(file)"), "");
        // Files named .jpg or .dds hold PNG bytes here; the decoder goes by the bytes.
        EXPECT_EQ(Global<bool>("result"), c.loaded) << c.name;
        // A preloaded texture stays cached after the call; a refused one is never loaded.
        EXPECT_EQ(LiveTextures(), before + (c.loaded ? 1 : 0)) << c.name;
    }
}

TEST_F(GameApiTextureFolders, AFileThatDoesNotLoadAnswersFalse)
{
    EXPECT_EQ(Run("missing = PreCacheTexture(folder .. '/none.png')"), "");
    EXPECT_FALSE(Global<bool>("missing"));
    cached.push_back(folder + "/none.png");
}

TEST_F(GameApiTextureFolders, ADirectoryIsPreloadedWithItsSubFolders)
{
    Picture("top.png");
    Picture("sub/inner.jpg");
    Picture("sub/deeper/deep.dds");
    Picture("sub/skipped.bmp");
    const int before = LiveTextures();
    EXPECT_EQ(Run("PreCacheDirectory(folder)"), "");
    EXPECT_EQ(LiveTextures(), before + 3);
    // Already cached: a second walk loads nothing more.
    EXPECT_EQ(Run("PreCacheDirectory(folder)"), "");
    EXPECT_EQ(LiveTextures(), before + 3);
}

TEST_F(GameApiTextureFolders, ALinkToAnEnclosingFolderIsNotFollowed)
{
    Picture("loop/pic.png");
    ASSERT_EQ(::symlink("..", (folder + "/loop/up").c_str()), 0);
    const int before = LiveTextures();
    EXPECT_EQ(Run("PreCacheDirectory(folder)"), "");
    EXPECT_EQ(LiveTextures(), before + 1);
}

TEST_F(GameApiTextureFolders, FoldersThatCannotBeListedAreScriptErrors)
{
    Picture("file.png");
    for (const char* call : {"PreCacheDirectory(folder .. '/none')", "PreCacheDirectory(folder .. '/file.png')",
                             "ParseCardsDirectory(folder .. '/none')"})
        EXPECT_THAT(Run(call), Not(IsEmpty())) << call;
}

// The list is one for the whole program, so its story is told in one test.
TEST_F(GameApiTextureFolders, TheFirstCardFolderWithFilesFixesTheList)
{
    std::filesystem::create_directories(folder + "/empty");
    Picture("cards/one.png");
    Picture("cards/sub/not-a-card.png");
    Picture("other/two.png");

    EXPECT_EQ(Run("empty = ParseCardsDirectory(folder .. '/empty')"), "");
    EXPECT_THAT(List("empty"), IsEmpty());

    EXPECT_EQ(Run("first = ParseCardsDirectory(folder .. '/cards')"), "");
    const std::string native = MakeNativePath(folder);
    EXPECT_THAT(List("first"), ElementsAre(native + "\\cards\\one.png"));

    EXPECT_EQ(Run("second = ParseCardsDirectory(folder .. '/other'); second:push_back('x');"
                  "third = ParseCardsDirectory('no such folder')"),
              "");
    EXPECT_THAT(List("second"), ElementsAre(native + "\\cards\\one.png", "x"));
    // Each answer is a copy: a script's change does not reach the list.
    EXPECT_THAT(List("third"), ElementsAre(native + "\\cards\\one.png"));
}

} // namespace

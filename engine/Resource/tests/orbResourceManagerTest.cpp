// Creating resources on request: textures by resource or file name, sprites,
// animations, fonts, string tables, raw bytes; precaching, purging, teardown.
#include "engine/Animation/orbAnimation.h"
#include "engine/DataComplaint.h"
#include "engine/DistortionMesh/orbDistortionMesh.h"
#include "engine/Font/orbFont.h"
#include "engine/Particles/orbParticleSystem.h"
#include "engine/Resource/tests/ResScriptTestSupport.h"
#include "engine/Sprite/orbSprite.h"
#include "engine/StringTable/orbStringTable.h"
#include "platform/image/tests/ImageFixtures.h"

#include <cstring>

namespace {

class ResManagerTest : public ResScriptTest
{
protected:
    // A 100 x 60 PNG picture (a 128 x 64 surface).
    std::string WritePng(const std::string& name, std::uint32_t color = 0xFF336699)
    {
        fixtures::Bytes png = fixtures::MakePng(std::vector<std::uint32_t>(100 * 60, color), 100, 60);
        return Write(name, std::string(png.begin(), png.end()));
    }
};

TEST_F(ResManagerTest, TexturesComeFromTheirResourceOrFromTheFileOfThatName)
{
    const std::string png = WritePng("pic.png");
    auto rm = Load("Texture pic { filename = \"" + png + "\" }");

    HTEXTURE fromResource = rm->GetTexture("pic");
    ASSERT_NE(fromResource, 0u);
    EXPECT_EQ(rm->GetTexture("pic"), fromResource);
    EXPECT_EQ(orb.Texture_GetWidth(fromResource, true), 100);

    // A file name without a resource is registered once, in the group asked
    // for, so the next request returns the same texture: the picture "pic"
    // has made of that file already.
    HTEXTURE fromFile = rm->GetTexture(png, 4);
    EXPECT_EQ(fromFile, fromResource);
    EXPECT_EQ(rm->GetTexture(png), fromFile);
    auto* registered = static_cast<RTexture*>(rm->FindRes(RES_TEXTURE, png));
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->filename, png);
    EXPECT_EQ(registered->resgroup, 4);
    EXPECT_EQ(orb.LoadCount(png), 1);

    EXPECT_EQ(rm->GetTexture(Path("missing.png")), 0u);
    EXPECT_FALSE(rm->FindRes(RES_TEXTURE, Path("missing.png")));
}

TEST_F(ResManagerTest, SpritesAndAnimationsTakeTheirParameters)
{
    const std::string png = WritePng("pic.png");
    auto rm = Load("Texture pic { filename = \"" + png + "\" }\n"
                   "Sprite s { texture = \"pic\" rect = 4, 8, 32, 16 hotspot = 16, 8 blendmode = COLORADD\n"
                   "           color = 80FF0000 zorder = 0.25 }\n"
                   "Sprite byFile { texture = \"" + png + "\" }\n"
                   "Animation a { texture = \"pic\" rect = 0, 0, 10, 10 frames = 4 fps = 10 mode = REVERSE, NOLOOP }\n");
    orbSprite* s = rm->GetSprite("s");
    ASSERT_TRUE(s);
    EXPECT_EQ(rm->GetSprite("s"), s);
    EXPECT_EQ(s->GetTexture(), rm->GetTexture("pic"));
    float x, y, w, h;
    s->GetTextureRect(x, y, w, h);
    EXPECT_FLOAT_EQ(x, 4);
    EXPECT_FLOAT_EQ(w, 32);
    EXPECT_FLOAT_EQ(s->GetHotX(), 16);
    EXPECT_EQ(s->GetBlendMode(), BLEND_DEFAULT | BLEND_COLORADD);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(s->GetColor(corner), 0x80FF0000u);
    s->Render(0, 0);
    ASSERT_FALSE(orb.quads.empty());
    EXPECT_FLOAT_EQ(orb.quads.back().v[2].z, 0.25f);

    // A texture named by file is loaded through the manager and registered.
    orbSprite* byFile = rm->GetSprite("byFile");
    ASSERT_TRUE(byFile);
    EXPECT_EQ(byFile->GetTexture(), rm->GetTexture(png));

    orbAnimation* a = rm->GetAnimation("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetMode(), ORBANIM_REV);
    EXPECT_EQ(a->GetTexture(), rm->GetTexture("pic"));

    EXPECT_FALSE(rm->GetSprite("a"));
    EXPECT_FALSE(rm->GetAnimation("s"));
}

TEST_F(ResManagerTest, FontsStringTablesAndRawBytes)
{
    const std::string font = Write("f.fnt", "[ORBFONT]\n");
    const std::string strings = Write("s.txt", "[ORBSTRINGTABLE]\nHELLO = \"world\"\n");
    const std::string raw = Write("raw.bin", std::string("ab\0cd", 5));
    auto rm = Load("Font f { filename = \"" + font + "\" blendmode = ZWRITE color = 11223344 zorder = 0.1 scale = 2\n"
                   "         proportion = 0.5 tracking = 3 spacing = 1.5 rotation = 0.75 }\n"
                   "StringTable st { filename = \"" + strings + "\" }\n"
                   "Resource r { filename = \"" + raw + "\" }\n");

    auto* font_ = reinterpret_cast<orbFont*>(rm->FindRes(RES_FONT, "f")->Get(*rm));
    ASSERT_TRUE(font_);
    EXPECT_EQ(font_->GetColor(), 0x11223344u);
    EXPECT_EQ(font_->GetBaseColor(), 0x11223344u);
    EXPECT_FLOAT_EQ(font_->GetZ(), 0.1f);
    EXPECT_EQ(font_->GetBlendMode(), BLEND_DEFAULT | BLEND_ZWRITE);
    EXPECT_FLOAT_EQ(font_->GetScale(), 2);
    EXPECT_FLOAT_EQ(font_->GetProportion(), 0.5f);
    EXPECT_FLOAT_EQ(font_->GetTracking(), 3);
    EXPECT_FLOAT_EQ(font_->GetSpacing(), 1.5f);
    EXPECT_FLOAT_EQ(font_->GetRotation(), 0.75f);

    auto* table = reinterpret_cast<orbStringTable*>(rm->FindRes(RES_STRINGTABLE, "st")->Get(*rm));
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->GetString("HELLO"));
    EXPECT_STREQ(table->GetString("HELLO"), "world");

    const void* bytes = reinterpret_cast<const void*>(rm->FindRes(RES_RESOURCE, "r")->Get(*rm));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::memcmp(bytes, "ab\0cd", 5), 0);
}

TEST_F(ResManagerTest, DistortionMeshesTakeTheirTextureFirst)
{
    const std::string png = WritePng("pic.png");  // a 128 x 64 surface
    auto rm = Load("Texture pic { filename = \"" + png + "\" }\n"
                   "Distortion d { texture = \"pic\" rect = 0, 0, 64, 32 mesh = 3, 2 blendmode = COLORADD, ZWRITE\n"
                   "               color = 80FFFFFF zorder = 0.25 }\n");
    auto* mesh = reinterpret_cast<orbDistortionMesh*>(rm->FindRes(RES_DISTORT, "d")->Get(*rm));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetTexture(), rm->GetTexture("pic"));
    EXPECT_EQ(mesh->GetBlendMode(), 7);
    const orbVertex* last = mesh->GetNode(2, 1);
    EXPECT_FLOAT_EQ(last->x, 64);
    EXPECT_FLOAT_EQ(last->y, 32);
    EXPECT_FLOAT_EQ(last->tx, 0.5f);  // normalised to the surface: the texture came first
    EXPECT_FLOAT_EQ(last->ty, 0.5f);
    EXPECT_EQ(last->col, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(last->z, 0.25f);
}

TEST_F(ResManagerTest, ParticleSystemsDrawWithTheirSpriteResource)
{
    const std::string png = WritePng("pic.png");
    const std::string preset = Write("fire.psi", std::string(128, '\0'));
    auto rm = Load("Sprite spark { texture = \"" + png + "\" rect = 0, 0, 8, 8 }\n"
                   "Particle fire { filename = \"" + preset + "\" sprite = \"spark\" }\n");
    auto* system = reinterpret_cast<orbParticleSystem*>(rm->FindRes(RES_PARTICLE, "fire")->Get(*rm));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->info.sprite, rm->GetSprite("spark"));
}

TEST_F(ResManagerTest, PrecacheCreatesTheGroupUntilTheFirstFailure)
{
    const std::string a = WritePng("a.png"), c = WritePng("c.png"), d = WritePng("d.png");
    const std::string script = "Texture a { filename = \"" + a + "\" resgroup = 1 }\n"
                               "Texture b { filename = \"" + Path("b.png") + "\" resgroup = 1 }\n"
                               "Texture c { filename = \"" + c + "\" resgroup = 1 }\n"
                               "Texture d { filename = \"" + d + "\" }\n"
                               "Sprite s { texture = \"a\" resgroup = 1 }\n";
    {
        // Each list is walked from its head, the last declared first: d is
        // not in the group, c loads, b fails and nothing after it is made.
        auto rm = Load(script);
        EXPECT_FALSE(rm->Precache());
        EXPECT_EQ(orb.LoadCount(c), 1);
        EXPECT_EQ(orb.LoadCount(Path("b.png")), 1);
        EXPECT_EQ(orb.LoadCount(a), 0);
        EXPECT_EQ(orb.LoadCount(d), 0);
        EXPECT_EQ(orb.LiveTextures(), 1);
    }
    WritePng("b.png");
    {
        auto rm = Load(script);
        EXPECT_TRUE(rm->Precache());
        EXPECT_EQ(orb.LoadCount(a), 1);
        EXPECT_EQ(orb.LoadCount(d), 0);
        EXPECT_EQ(orb.LiveTextures(), 3);
        EXPECT_FALSE(orb.quads.size());
    }
    EXPECT_EQ(orb.LiveTextures(), 0);
}

TEST_F(ResManagerTest, PurgeFreesEverythingAndALaterRequestCreatesItAgain)
{
    const std::string png = WritePng("pic.png");
    const int referencesBefore = orb.References();
    auto rm = Load("Texture pic { filename = \"" + png + "\" }\nSprite s { texture = \"pic\" }\n"
                   "Animation a { texture = \"pic\" }");
    ASSERT_TRUE(rm->GetSprite("s"));
    ASSERT_TRUE(rm->GetAnimation("a"));
    ASSERT_NE(rm->GetTexture(png), 0u);
    EXPECT_EQ(orb.LiveTextures(), 1);

    rm->Purge();
    EXPECT_EQ(orb.LiveTextures(), 0);
    ASSERT_TRUE(rm->GetSprite("s"));
    EXPECT_EQ(orb.LiveTextures(), 1);
    EXPECT_EQ(orb.LoadCount(png), 2);

    rm.reset();
    EXPECT_EQ(orb.LiveTextures(), 0);
    EXPECT_EQ(orb.References(), referencesBefore);
}

// A Texture block whose picture is not there is said to the author once, at the line that names
// the file, with the block; a picture that is there but cannot be read is not this block's mistake.
TEST_F(ResManagerTest, ATextureBlocksMissingPictureIsSaidWithItsLineAndBlock)
{
    static std::vector<std::string> said;
    said.clear();
    SetDataComplaintReport([](const std::string& text) { said.push_back(text); });
    Write("broken.png", "not a picture");
    auto rm = Load("Texture Cursor\n{\n  resgroup = 1\n  filename = \"" + m_folder + "\\cursor_key.png\"\n}\n"
                   "Texture Broken { filename = \"" + Path("broken.png") + "\" }\n");
    EXPECT_FALSE(rm->Precache(1));
    EXPECT_EQ(rm->GetTexture("Cursor"), 0u);
    EXPECT_EQ(rm->GetTexture("Broken"), 0u);
    EXPECT_EQ(said, (std::vector<std::string>{Path("main.res") + ":4: there is no picture \"" + Path("cursor_key.png") +
                                              "\" (in the block Texture \"Cursor\")"}));
    EXPECT_TRUE(Logged(Path("main.res") + ":4: there is no picture \"" + Path("cursor_key.png") + "\""));
    SetDataComplaintReport(nullptr);
}

// The `texture` of a Sprite, Animation or Distortion that names neither a Texture block nor a
// picture is said to the author once, at its line, with its block. A Texture block whose picture
// is missing says that itself, and a picture that is there but cannot be read is no such mistake.
TEST_F(ResManagerTest, ATextureFieldNamingNoBlockNorPictureIsSaidWithItsLineAndBlock)
{
    static std::vector<std::string> said;
    said.clear();
    SetDataComplaintReport([](const std::string& text) { said.push_back(text); });
    Write("broken.png", "not a picture");
    auto rm = Load("Texture Cursor { filename = \"" + Path("cursor_key.png") + "\" }\n"
                   "Animation CursorShears\n"
                   "{\n"
                   "  texture = ShearCursorTexture\n"
                   "  frames = 1\n"
                   "}\n"
                   "Sprite OfTheBlock { texture = Cursor }\n"
                   "Sprite OfTheFile { texture = \"" + Path("broken.png") + "\" }\n"
                   "Distortion Ripple { texture = RippleTexture }\n");
    for (int round = 0; round < 2; ++round)
    {
        rm->Purge();
        ASSERT_TRUE(rm->GetAnimation("CursorShears"));
        ASSERT_TRUE(rm->GetSprite("OfTheBlock"));
        ASSERT_TRUE(rm->GetSprite("OfTheFile"));
        ASSERT_TRUE(rm->FindRes(RES_DISTORT, "Ripple")->Get(*rm));
    }
    const std::string script = Path("main.res");
    const std::string shears = script + ":4: there is no Texture block \"ShearCursorTexture\", nor a picture of "
                                        "that name (in the block Animation \"CursorShears\")";
    EXPECT_EQ(said, (std::vector<std::string>{
                        shears,
                        script + ":1: there is no picture \"" + Path("cursor_key.png") + "\" (in the block Texture \"Cursor\")",
                        script + ":9: there is no Texture block \"RippleTexture\", nor a picture of that name "
                                 "(in the block Distortion \"Ripple\")"}));
    EXPECT_TRUE(Logged(shears));
    SetDataComplaintReport(nullptr);
}

// An Animation without a texture, of its own or from its base, has nothing to cut its frames from:
// the block is said at its name's line, nothing is made of it (so a group holding it is not loaded
// whole), and no file is looked for under the empty name.
TEST_F(ResManagerTest, AnAnimationWithoutATextureIsSaidAtItsBlockAndNothingIsMadeOfIt)
{
    static std::vector<std::string> said;
    said.clear();
    SetDataComplaintReport([](const std::string& text) { said.push_back(text); });
    const std::string png = WritePng("pic.png");
    auto rm = Load("Texture pic { filename = \"" + png + "\" }\n"
                   "Animation Walk { texture = pic frames = 2 }\n"
                   "Animation CursorWrench\n"
                   "{\n"
                   "  rect = 0, 0, 32, 32\n"
                   "  resgroup = 1\n"
                   "}\n"
                   "Animation Run : Walk { fps = 20 }\n"
                   "Animation Bare : CursorWrench { frames = 3 }\n");
    const std::string lacks = "has no texture field; nothing is made of it.";
    EXPECT_EQ(said, (std::vector<std::string>{
                        Path("main.res") + ":3: Resource 'CursorWrench' " + lacks + " (in the block Animation \"CursorWrench\")",
                        Path("main.res") + ":9: Resource 'Bare' " + lacks + " (in the block Animation \"Bare\")"}));
    EXPECT_TRUE(Logged(Message(3, "Resource 'CursorWrench' " + lacks)));

    EXPECT_EQ(rm->GetAnimation("CursorWrench"), nullptr);
    EXPECT_EQ(rm->GetAnimation("Bare"), nullptr);
    ASSERT_TRUE(rm->GetAnimation("Run"));
    EXPECT_EQ(rm->GetAnimation("Run")->GetTexture(), rm->GetTexture("pic"));
    EXPECT_FALSE(rm->Precache(1));
    EXPECT_EQ(orb.LoadCount(""), 0);
    EXPECT_EQ(rm->GetTexture(""), 0u);
    EXPECT_EQ(said.size(), 2u) << "said once, as the script is read";
    SetDataComplaintReport(nullptr);
}

// A script that names one picture in many blocks, in any spelling of its path, holds one copy
// of it, made once, precached or asked for; it is freed when the last block lets it go.
TEST_F(ResManagerTest, BlocksNamingOnePictureShareOneTexture)
{
    const std::string png = WritePng("Pic.png");
    const std::string other = WritePng("other.png");
    const std::string spellings[] = {png, Path("pic.PNG"), Path("PIC.png")};
    constexpr int kBlocks = 300;
    std::string script;
    for (int i = 0; i < kBlocks; ++i)
        script += "Texture t" + std::to_string(i) + " { filename = \"" + spellings[i % 3] + "\" resgroup = 1 }\n";
    script += "Texture o { filename = \"" + other + "\" resgroup = 1 }\n";
    script += "Sprite s { texture = \"" + Path("pic.png") + "\" }\n";
    auto rm = Load(script);

    EXPECT_TRUE(rm->Precache(1));
    EXPECT_EQ(orb.LiveTextures(), 2);
    EXPECT_EQ(orb.LoadCount(spellings[0]) + orb.LoadCount(spellings[1]) + orb.LoadCount(spellings[2]), 1);
    const HTEXTURE shared = rm->GetTexture("t0");
    ASSERT_NE(shared, 0u);
    for (int i = 1; i < kBlocks; ++i)
        EXPECT_EQ(rm->GetTexture("t" + std::to_string(i)), shared) << i;
    EXPECT_NE(rm->GetTexture("o"), shared);
    ASSERT_TRUE(rm->GetSprite("s"));
    EXPECT_EQ(rm->GetSprite("s")->GetTexture(), shared);
    EXPECT_EQ(orb.LiveTextures(), 2);

    // Freed block by block, the picture stays for the blocks left, and goes with the last.
    for (int i = 0; i < kBlocks; ++i)
        rm->FindRes(RES_TEXTURE, "t" + std::to_string(i))->Free();
    EXPECT_EQ(orb.LiveTextures(), 2);
    rm->FindRes(RES_TEXTURE, Path("pic.png"))->Free();
    EXPECT_EQ(orb.LiveTextures(), 1);
    // Made again for the next block that asks, once.
    const HTEXTURE again = rm->GetTexture("t7");
    ASSERT_NE(again, 0u);
    EXPECT_EQ(rm->GetTexture("t8"), again);
    EXPECT_EQ(orb.LiveTextures(), 2);
}

TEST_F(ResManagerTest, MissingFilesCreateNothingAndNothingBreaks)
{
    auto rm = Load("Sprite s { texture = \"nothing\" rect = 0, 0, 8, 8 }\n"
                   "Animation a { texture = \"nothing\" frames = 0 fps = 0 }\n"
                   "Font f { filename = \"nothing.fnt\" }\n"
                   "Resource r { filename = \"nothing.bin\" }\n"
                   "Texture t { filename = \"nothing.png\" }\n"
                   "Distortion d { mesh = 0, -5 }\n"
                   "Particle p { filename = \"nothing.psi\" sprite = \"none\" }\n");
    orbSprite* s = rm->GetSprite("s");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetTexture(), 0u);
    EXPECT_TRUE(rm->GetAnimation("a"));
    EXPECT_EQ(rm->FindRes(RES_RESOURCE, "r")->Get(*rm), 0u);
    EXPECT_EQ(rm->GetTexture("t"), 0u);
    EXPECT_EQ(rm->FindRes(RES_PARTICLE, "p")->Get(*rm) != 0, true);  // no preset and no sprite: an empty system
    auto* mesh = reinterpret_cast<orbDistortionMesh*>(rm->FindRes(RES_DISTORT, "d")->Get(*rm));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetColumns(), 2);  // a grid has at least two lines each way
    EXPECT_EQ(mesh->GetRows(), 2);
    EXPECT_FALSE(rm->Precache(0));
}

} // namespace

// Parsing resource scripts: parameters and defaults of every kind, base
// resources, lists, includes, and the messages and recovery for bad scripts.
#include "engine/DataComplaint.h"
#include "engine/Resource/ResScriptReader.h"
#include "engine/Resource/tests/ResScriptTestSupport.h"

#include <limits>
#include <random>

namespace {

TEST_F(ResScriptTest, ReadsEveryKindWithItsParameters)
{
    // Each kind keyword maps to its kind index: "Sound" to RES_EFFECT and "Distortion" to
    // RES_DISTORT. "TRUE" is not the lowercase keyword, so ReadBool gets it as a string and still
    // gives zbuffer true.
    auto rm = Load(
        "Resource \"raw\" { filename = \"data\\raw.bin\" resgroup = 3 }\n"
        "Texture \"tex\" { filename = \"pic.png\" mipmap = true }\n"
        "Sound \"snd\" { filename = \"a.wav\" }\n"
        "Music \"mus\" { filename = \"b.ogg\" amplify = 70 }\n"
        "Stream \"str\" { filename = \"c.ogg\" }\n"
        "Target \"tgt\" { size = 512, 128 zbuffer = TRUE }\n"
        "Sprite \"spr\" { texture = \"tex\" rect = 1, 2.5, 30, 40 hotspot = 15, 20 blendmode = COLORADD\n"
        "                 color = 80FF8040 zorder = 0.25 flip = true, false }\n"
        "Animation \"anim\" { texture = \"tex\" frames = 8 fps = 24.5 mode = NOLOOP, REVERSE }\n"
        "Font \"fnt\" { filename = \"f.fnt\" mipmap = true blendmode = ZWRITE color = 11223344 zorder = 0.1\n"
        "               scale = 2 proportion = 0.5 tracking = 3 spacing = 1.5 rotation = 0.75 }\n"
        "Particle \"part\" { filename = \"p.psi\" sprite = \"spr\" }\n"
        "Distortion \"dist\" { texture = \"tex\" rect = 0, 0, 64, 32 mesh = 3, 2 blendmode = NOZWRITE\n"
        "                      color = 00000000 zorder = 0.75 }\n"
        "StringTable \"strings\" { filename = \"s.txt\" }\n");
    // Google Test evaluates the streamed message only when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(ScriptMessages().empty()) << ScriptMessages().front();

    auto* raw = static_cast<RResource*>(rm->FindRes(RES_RESOURCE, "raw"));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->filename, "data\\raw.bin");
    EXPECT_EQ(raw->resgroup, 3);

    auto* tex = static_cast<RTexture*>(rm->FindRes(RES_TEXTURE, "tex"));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->filename, "pic.png");
    EXPECT_TRUE(tex->mipmap);
    // A Texture without resgroup gets group 0, while "raw" keeps the 3 it was given.
    EXPECT_EQ(tex->resgroup, 0);

    ASSERT_TRUE(rm->FindRes(RES_EFFECT, "snd"));
    EXPECT_EQ(static_cast<REffect*>(rm->FindRes(RES_EFFECT, "snd"))->filename, "a.wav");
    auto* mus = static_cast<RMusic*>(rm->FindRes(RES_MUSIC, "mus"));
    ASSERT_TRUE(mus);
    EXPECT_EQ(mus->amplify, 70);
    ASSERT_TRUE(rm->FindRes(RES_STREAM, "str"));

    auto* tgt = static_cast<RTarget*>(rm->FindRes(RES_TARGET, "tgt"));
    ASSERT_TRUE(tgt);
    EXPECT_EQ(tgt->width, 512);
    EXPECT_EQ(tgt->height, 128);
    EXPECT_TRUE(tgt->zbuffer);

    auto* spr = static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "spr"));
    ASSERT_TRUE(spr);
    EXPECT_EQ(spr->params.texture, "tex");
    EXPECT_FLOAT_EQ(spr->params.x, 1);
    EXPECT_FLOAT_EQ(spr->params.y, 2.5f);
    EXPECT_FLOAT_EQ(spr->params.w, 30);
    EXPECT_FLOAT_EQ(spr->params.h, 40);
    EXPECT_FLOAT_EQ(spr->params.hotX, 15);
    EXPECT_FLOAT_EQ(spr->params.hotY, 20);
    EXPECT_EQ(spr->params.blend, BLEND_DEFAULT | BLEND_COLORADD);
    // "80FF8040" stays one token: the tokenizer turns the number "80" into a string at the first
    // hex letter.
    EXPECT_EQ(spr->params.color, 0x80FF8040u);
    EXPECT_FLOAT_EQ(spr->params.z, 0.25f);
    EXPECT_TRUE(spr->params.flipX);
    EXPECT_FALSE(spr->params.flipY);

    auto* anim = static_cast<RAnimation*>(rm->FindRes(RES_ANIMATION, "anim"));
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->frames, 8);
    EXPECT_FLOAT_EQ(anim->fps, 24.5f);
    EXPECT_EQ(anim->mode, 1);  // the default 4 (loop) cleared, reverse set

    auto* fnt = static_cast<RFont*>(rm->FindRes(RES_FONT, "fnt"));
    ASSERT_TRUE(fnt);
    EXPECT_EQ(fnt->filename, "f.fnt");
    EXPECT_TRUE(fnt->mipmap);
    EXPECT_EQ(fnt->blend, BLEND_DEFAULT | BLEND_ZWRITE);
    EXPECT_EQ(fnt->color, 0x11223344u);
    EXPECT_FLOAT_EQ(fnt->z, 0.1f);
    EXPECT_FLOAT_EQ(fnt->scale, 2);
    EXPECT_FLOAT_EQ(fnt->proportion, 0.5f);
    EXPECT_FLOAT_EQ(fnt->tracking, 3);
    EXPECT_FLOAT_EQ(fnt->spacing, 1.5f);
    EXPECT_FLOAT_EQ(fnt->rotation, 0.75f);

    auto* part = static_cast<RParticle*>(rm->FindRes(RES_PARTICLE, "part"));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->filename, "p.psi");
    EXPECT_EQ(part->sprite, "spr");

    auto* dist = static_cast<RDistort*>(rm->FindRes(RES_DISTORT, "dist"));
    ASSERT_TRUE(dist);
    EXPECT_FLOAT_EQ(dist->w, 64);
    EXPECT_EQ(dist->columns, 3);
    EXPECT_EQ(dist->rows, 2);
    // NOZWRITE clears the ZWRITE bit, which was not set, so only the default bits are left.
    EXPECT_EQ(dist->blend, BLEND_DEFAULT);
    EXPECT_EQ(dist->color, 0u);
    EXPECT_FLOAT_EQ(dist->z, 0.75f);

    ASSERT_TRUE(rm->FindRes(RES_STRINGTABLE, "strings"));
    EXPECT_EQ(static_cast<RStringTable*>(rm->FindRes(RES_STRINGTABLE, "strings"))->filename, "s.txt");

    // Lookups are exact and by kind.
    EXPECT_FALSE(rm->FindRes(RES_SPRITE, "Spr"));
    EXPECT_FALSE(rm->FindRes(RES_TEXTURE, "spr"));
    // RES_KIND_COUNT is one past the last kind, and FindRes returns null for it rather than
    // indexing out of range.
    EXPECT_FALSE(rm->FindRes(RES_KIND_COUNT, "spr"));
}

TEST_F(ResScriptTest, EmptyBlocksHaveTheDefaults)
{
    // Bare names work like quoted ones, and "{}" is two keyword tokens.
    auto rm = Load("Target t {} Sprite s {} Animation a {} Font f {} Distortion d {} Music m {}");
    // Only an Animation cannot do without a field: its frames are cut from its texture.
    EXPECT_EQ(ScriptMessages(),
              std::vector<std::string>{Message(1, "Resource 'a' has no texture field; nothing is made of it.")});
    auto* t = static_cast<RTarget*>(rm->FindRes(RES_TARGET, "t"));
    EXPECT_EQ(t->width, 256);
    EXPECT_EQ(t->height, 256);
    EXPECT_FALSE(t->zbuffer);
    auto* s = static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "s"));
    EXPECT_EQ(s->params.blend, 2);
    EXPECT_EQ(s->params.color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(s->params.z, 0.5f);
    EXPECT_FLOAT_EQ(s->params.w, 0);
    auto* a = static_cast<RAnimation*>(rm->FindRes(RES_ANIMATION, "a"));
    EXPECT_EQ(a->frames, 1);
    EXPECT_FLOAT_EQ(a->fps, 12.0f);
    EXPECT_EQ(a->mode, 4);
    auto* f = static_cast<RFont*>(rm->FindRes(RES_FONT, "f"));
    EXPECT_FLOAT_EQ(f->scale, 1);
    EXPECT_FLOAT_EQ(f->spacing, 1);
    EXPECT_FLOAT_EQ(f->tracking, 0);
    auto* d = static_cast<RDistort*>(rm->FindRes(RES_DISTORT, "d"));
    EXPECT_EQ(d->columns, 2);
    EXPECT_EQ(d->rows, 2);
    EXPECT_EQ(static_cast<RMusic*>(rm->FindRes(RES_MUSIC, "m"))->amplify, 50);
}

// Everything is copied from base except the name, and then the block's parameters overwrite what
// they set. The rect overrides all four fields, while the hotspot, colour, texture and group are
// inherited.
TEST_F(ResScriptTest, BaseResourceIsCopiedAndOverridden)
{
    auto rm = Load("Sprite base { texture = \"pic\" rect = 1, 2, 3, 4 hotspot = 5, 6 color = 7F000000 resgroup = 1 }\n"
                   "Sprite derived : base { rect = 10, 20, 30, 40 }\n"
                   "Sprite orphan : missing { zorder = 0.1 }\n");
    auto* derived = static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "derived"));
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->name, "derived");
    EXPECT_EQ(derived->params.texture, "pic");
    EXPECT_FLOAT_EQ(derived->params.hotX, 5);
    EXPECT_FLOAT_EQ(derived->params.hotY, 6);
    EXPECT_EQ(derived->params.color, 0x7F000000u);
    EXPECT_EQ(derived->resgroup, 1);
    EXPECT_FLOAT_EQ(derived->params.x, 10);
    EXPECT_FLOAT_EQ(derived->params.h, 40);
    auto* base = static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "base"));
    EXPECT_FLOAT_EQ(base->params.x, 1);

    // A missing base is reported and the resource starts from the defaults.
    EXPECT_TRUE(Logged(Message(3, "Base resource 'missing' is not defined.")));
    auto* orphan = static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "orphan"));
    ASSERT_TRUE(orphan);
    // The orphan still gets its own zorder, but its texture stays empty because nothing was copied
    // into it.
    EXPECT_EQ(orphan->params.texture, "");
    EXPECT_FLOAT_EQ(orphan->params.z, 0.1f);
}

TEST_F(ResScriptTest, BlendAndModeListsSetAndClearTheirBits)
{
    auto rm = Load("Sprite a { blendmode = COLORADD, ALPHABLEND, ZWRITE }\n"
                   "Sprite b { blendmode = ALPHAADD = COLORADD , NOZWRITE }\n"
                   "Sprite c { blendmode = COLORADD, COLORMUL }\n"
                   "Animation d { mode = REVERSE, PINGPONG }\n"
                   "Animation e { mode = FORWARD, NOPINGPONG, NOLOOP }\n"
                   "Sprite f { blendmode = LOOP, ZWRITE, CIRCLE }\n");
    auto blend = [&](const char* name) { return static_cast<RSprite*>(rm->FindRes(RES_SPRITE, name))->params.blend; };
    auto mode = [&](const char* name) { return static_cast<RAnimation*>(rm->FindRes(RES_ANIMATION, name))->mode; };
    // Sprites start from blend 2. COLORADD sets bit 1 and COLORMUL clears it, ALPHABLEND sets 2
    // and ALPHAADD clears it, and ZWRITE sets 4. So "a" is 1|2|4 = 7, and "c" is 2, because
    // COLORMUL undoes COLORADD.
    EXPECT_EQ(blend("a"), 7);
    // "=" also separates list values. Trace for "b": 2, ALPHAADD clears 2 and leaves 0, COLORADD
    // gives 1, NOZWRITE clears 4 and leaves 1.
    EXPECT_EQ(blend("b"), 1);
    EXPECT_EQ(blend("c"), 2);
    // Modes start at 4 (loop), and REVERSE and PINGPONG add 1 and 2 for 7. In "e", FORWARD,
    // NOPINGPONG and NOLOOP clear all three bits, giving 0.
    EXPECT_EQ(mode("d"), 7);
    EXPECT_EQ(mode("e"), 0);
    // A word of the other list, or of none, is reported and the list goes on.
    EXPECT_EQ(blend("f"), 6);
    EXPECT_TRUE(Logged(Message(6, "Unsupported value 'LOOP'.")));
    EXPECT_TRUE(Logged(Message(6, "Unsupported value 'CIRCLE'.")));
}

TEST_F(ResScriptTest, ValueConversions)
{
    // "2e1" becomes a string at its "e" and is read as 20. "T" and "f" are bare strings that
    // ReadBool takes as true and false.
    auto rm = Load("Sprite a { color = FFFFFFFF hotspot = -1.5, 2e1 flip = T, f }\n"
                   "Sprite b { color = 0x80ff0000 }\n"
                   "Sprite c { color = 123 }\n"
                   "Sprite d { color = 1FFFFFFFF }\n"
                   "Sprite e { hotspot = +4, 1e40 rect = -1e40, +-2, 3.5.1, 7abc }\n"
                   "Animation f { frames = +3 fps = +12.5 }\n"
                   "Target g { size = 640.9, +2 }\n");
    auto* a = static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "a"));
    EXPECT_EQ(a->params.color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(a->params.hotX, -1.5f);
    EXPECT_FLOAT_EQ(a->params.hotY, 20.0f);
    EXPECT_TRUE(a->params.flipX);
    EXPECT_FALSE(a->params.flipY);
    // "0x" splits into the number 0 and the rest, whose "x" counts as 15.
    EXPECT_EQ(static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "b"))->params.color, 0u);
    EXPECT_TRUE(Logged(Message(2, "Unsupported resource parameter 'x80ff0000'.")));
    // Colour digits are hexadecimal even when they contain no letter, so "123" gives 0x123.
    EXPECT_EQ(static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "c"))->params.color, 0x123u);
    // Only the last eight digits count.
    EXPECT_EQ(static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "d"))->params.color, 0xFFFFFFFFu);

    // Numbers read as the C library reads them: a leading "+", the longest
    // number at the start, and floats beyond the range as infinite.
    auto* e = static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "e"));
    // "+" is not a number character, so "+4" arrives as a bare string and is read as 4.
    EXPECT_FLOAT_EQ(e->params.hotX, 4);
    EXPECT_EQ(e->params.hotY, std::numeric_limits<float>::infinity());
    EXPECT_EQ(e->params.x, -std::numeric_limits<float>::infinity());
    // "+-2" has no number at its start and reads as 0. "3.5.1" keeps its longest valid start, 3.5,
    // and "7abc" gives 7.
    EXPECT_FLOAT_EQ(e->params.y, 0);
    EXPECT_FLOAT_EQ(e->params.w, 3.5f);
    EXPECT_FLOAT_EQ(e->params.h, 7);
    auto* f = static_cast<RAnimation*>(rm->FindRes(RES_ANIMATION, "f"));
    EXPECT_EQ(f->frames, 3);
    EXPECT_FLOAT_EQ(f->fps, 12.5f);
    auto* g = static_cast<RTarget*>(rm->FindRes(RES_TARGET, "g"));
    // 640.9 is cut to the int 640, and "+2" reads as 2.
    EXPECT_EQ(g->width, 640);
    EXPECT_EQ(g->height, 2);
}

// One bad script, with every message it must log in order and the resources that must or must not
// come out of it.
struct SBadScriptCase
{
    const char* name;
    const char* script;
    std::vector<std::string> messages;  // each as "<line>|<text>"
    std::vector<std::pair<int, const char*>> present;  // (kind, name) parsed all the same
    std::vector<std::pair<int, const char*>> absent;
};

TEST_F(ResScriptTest, BadScriptsAreReportedAndParsingGoesOn)
{
    // In "unknown item", only "Sprit" is reported. "x {}" and "{ }" are then skipped silently up
    // to the next kind keyword. In "missing opening brace", "a" is dropped, but "b" on the next
    // line is read.
    const SBadScriptCase cases[] = {
        {"duplicate name", "Texture t { filename = \"first\" }\nTexture t { filename = \"second\" }\nSprite s {}",
         {"2|Resource 't' of the same type already has been defined."},
         {{RES_TEXTURE, "t"}, {RES_SPRITE, "s"}}, {}},
        {"same name, other kind", "Texture t {}\nSprite t {}", {}, {{RES_TEXTURE, "t"}, {RES_SPRITE, "t"}}, {}},
        {"parameter of another kind", "Sprite s { mipmap = true rect = 1, 2, 3, 4 }",
         {"1|Unsupported resource parameter 'mipmap'."}, {{RES_SPRITE, "s"}}, {}},
        {"unknown word in a block", "Sprite s { bogus 1 2 zorder = 0.1 }\nSprite t {}",
         {"1|Unsupported resource parameter 'bogus'."}, {{RES_SPRITE, "s"}, {RES_SPRITE, "t"}}, {}},
        {"missing closing brace", "Sprite a { rect = 1, 2, 3, 4\nSprite b { }",
         {"2|'}' missed, 'Sprite' encountered."}, {{RES_SPRITE, "a"}, {RES_SPRITE, "b"}}, {}},
        {"missing brace at the end", "Sprite a { zorder = 0.1", {"1|'}' missed, '<EOF>' encountered."},
         {{RES_SPRITE, "a"}}, {}},
        {"missing opening brace", "Sprite a rect = 1\nSprite b {}",
         {"1|Illegal resource syntax, 'rect' found; '{' expected."}, {{RES_SPRITE, "b"}}, {{RES_SPRITE, "a"}}},
        {"name at the end", "Sprite", {"1|Illegal resource syntax, '<EOF>' found; '{' expected."}, {}, {}},
        {"unknown item", "Sprit x {}\n{ } Texture t {}",
         {"1|Unrecognized resource specificator 'Sprit'."}, {{RES_TEXTURE, "t"}}, {}},
        {"stray brace", "}\nTexture t {}", {"1|Unrecognized resource specificator '}'."}, {{RES_TEXTURE, "t"}}, {}},
        // A value never swallows a brace or the next resource: the short
        // rectangle is reported and the next sprite survives.
        {"short rectangle", "Sprite a { rect = 1, 2, 3 }\nSprite b { zorder = 0.2 }",
         {"1|Unsupported value '}'."}, {{RES_SPRITE, "a"}, {RES_SPRITE, "b"}}, {}},
        {"value missing before a keyword", "Sprite a { texture = rect = 1, 2, 3, 4 }",
         {"1|Unsupported value 'rect'."}, {{RES_SPRITE, "a"}}, {}},
    };
    for (const SBadScriptCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The recording is cleared so that each case is compared only with its own messages.
        orb.ClearRecording();
        auto rm = Load(c.script);
        std::vector<std::string> expected;
        for (const std::string& m : c.messages)
            expected.push_back(Message(std::stoi(m.substr(0, m.find('|'))), m.substr(m.find('|') + 1)));
        EXPECT_EQ(ScriptMessages(), expected);
        for (const auto& [kind, name] : c.present)
            EXPECT_TRUE(rm->FindRes(kind, name)) << name;
        for (const auto& [kind, name] : c.absent)
            EXPECT_FALSE(rm->FindRes(kind, name)) << name;
    }
}

// The reports are kept in a function-local static so that the lambda passed at 888 captures
// nothing.
std::vector<std::string>& AuthorReports()
{
    static std::vector<std::string> reports;
    return reports;
}

// What the log has in the engine's words, the game's author is told as well, with the file, the
// line and the block it is in.
TEST_F(ResScriptTest, BadScriptsAreSaidToTheAuthorWithFileLineAndBlock)
{
    SetDataComplaintReport([](const std::string& text) { AuthorReports().push_back(text); });
    const struct
    {
        const char* script;
        std::string said;
    } cases[] = {
        {"Texture t {}\nSprite rose { texture = \"t\"\n  textrue = \"t\" }",
         ":3: Unsupported resource parameter 'textrue'. (in the block Sprite \"rose\")"},
        {"Sprite a { rect = 1, 2, 3, 4\nSprite b { }", ":2: '}' missed, 'Sprite' encountered. (in the block Sprite \"a\")"},
        {"Sprite a { zorder = 0.1", ":1: '}' missed, '<EOF>' encountered. (in the block Sprite \"a\")"},
        {"Sprit x {}", ":1: Unrecognized resource specificator 'Sprit'."},
    };
    for (const auto& c : cases)
    {
        AuthorReports().clear();
        Load(c.script);
        ASSERT_EQ(AuthorReports().size(), 1u) << c.script;
        EXPECT_EQ(AuthorReports()[0], Path("main.res") + c.said);
    }
    // The report target is reset so that later tests do not keep appending to AuthorReports.
    SetDataComplaintReport(nullptr);
}

TEST_F(ResScriptTest, DuplicateKeepsTheFirstAndShortRectangleKeepsTheRest)
{
    auto rm = Load("Texture t { filename = \"first\" }\nTexture t { filename = \"second\" }\n"
                   "Sprite a { rect = 1, 2, 3 }");
    // The duplicate is reported and dropped, so the first block's filename stays.
    EXPECT_EQ(static_cast<RTexture*>(rm->FindRes(RES_TEXTURE, "t"))->filename, "first");
    auto* a = static_cast<RSprite*>(rm->FindRes(RES_SPRITE, "a"));
    EXPECT_FLOAT_EQ(a->params.x, 1);
    EXPECT_FLOAT_EQ(a->params.w, 3);
    // The rectangle stops at the "}" after three values, so h keeps its default 0.
    EXPECT_FLOAT_EQ(a->params.h, 0);
}

TEST_F(ResScriptTest, IncludesAreParsedInPlaceAndOnlyOnce)
{
    Write("textures.res", "Texture inner { filename = \"x\" }\nInclude \"" + Path("textures.res") + "\"\n");
    auto rm = Load("Include \"" + Path("textures.res") + "\"\n"
                   "Sprite s { texture = \"inner\" }\n"
                   "Include \"" + Path("textures.res") + "\"\n"
                   "Include \"" + Path("missing.res") + "\"\n"
                   "Include \"" + Path("main.res") + "\"\n");
    EXPECT_TRUE(rm->FindRes(RES_TEXTURE, "inner"));
    EXPECT_TRUE(rm->FindRes(RES_SPRITE, "s"));
    // The message stands in the including script, at the name's line; a
    // script that names itself is caught the same way.
    EXPECT_EQ(ScriptMessages(), (std::vector<std::string>{
        Path("textures.res") + ", line 2: Script '" + Path("textures.res") + "' already has been parsed.",
        Message(3, "Script '" + Path("textures.res") + "' already has been parsed."),
        Message(4, "Script '" + Path("missing.res") + "' not found."),
        Message(5, "Script '" + Path("main.res") + "' already has been parsed."),
    }));
}

TEST_F(ResScriptTest, ErrorsNeverDropTheIncludesAfterThem)
{
    Write("more.res", "Texture more {}");
    auto rm = Load("Texture t {}\nTexture t { }\nInclude \"" + Path("more.res") + "\"\n"
                   "Sprite s { rect = 1\nInclude \"" + Path("more2.res") + "\"");
    EXPECT_TRUE(rm->FindRes(RES_TEXTURE, "more"));
    EXPECT_TRUE(Logged(Message(5, "Script '" + Path("more2.res") + "' not found.")));
}

TEST_F(ResScriptTest, MissingScriptAtTopLevel)
{
    // Without a script, the manager is built with empty lists. The loop checks every kind index
    // from 0 up to RES_KIND_COUNT - 1.
    orbResourceManager rm(Path("nothing.res").c_str());
    EXPECT_TRUE(Logged("Script '" + Path("nothing.res") + "' not found."));
    for (int kind = 0; kind < RES_KIND_COUNT; ++kind)
        EXPECT_FALSE(rm.FindRes(kind, ""));
}

// Any prefix of a valid script, and random bytes, parse without harm.
TEST_F(ResScriptTest, TruncatedAndGarbageScriptsParseSafely)
{
    const std::string script =
        "Include \"x.res\"\nTexture \"t\" { filename = \"a.png\" mipmap = true }\n"
        "Sprite s : t { texture = \"t\" rect = 1, 2, 3, 4 blendmode = COLORADD, ZWRITE color = FF00FF00 }\n"
        "Animation a { frames = 4 mode = REVERSE, LOOP } ; comment\nDistortion d { mesh = 4, 4 }\n";
    // Every prefix, from empty to the whole script, is parsed. This cuts the text inside strings,
    // numbers, base names, lists and the comment.
    for (size_t length = 0; length <= script.size(); ++length)
        Load(script.substr(0, length));

    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The alphabet mixes punctuation with keyword letters so that random text often forms keywords
    // and half-built blocks. "\xff" adds a byte above 127.
    const std::string alphabet = "{}=:,;\"\n \t-.0123456789abcdefSpriteTextureIncluderectmodeCOLORADD\xff";
    for (int round = 0; round < 200; ++round)
    {
        std::string garbage;
        for (int i = 0; i < 120; ++i)
            garbage += alphabet[random() % alphabet.size()];
        Load(garbage);
    }
    std::string bytes;
    // 4096 bytes over the full range of char, including line breaks, quotes and bytes that start
    // no token kind.
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>(random() % 256);
    Load(bytes);
}

} // namespace

TEST_F(ResScriptTest, OverlongNameIsReportedAsCut)
{
    // At 200 characters the name is longer than the 127 the tokenizer keeps. The cut is reported
    // once, and the texture is still defined.
    const std::string longName(200, 'a');
    auto rm = Load("Texture t { filename = \"" + longName + "\" }");
    EXPECT_EQ(ScriptMessages(),
              std::vector<std::string>{Message(1, "'" + longName.substr(0, 127) + "' is too long and was cut.")});
    EXPECT_TRUE(rm->FindRes(RES_TEXTURE, "t"));
}

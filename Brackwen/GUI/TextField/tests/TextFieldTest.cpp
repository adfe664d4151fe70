// Brackwen::CTextField: typing through the classes, the caret, drawing and its Lua class "Text".
#include "Brackwen/GUI/TextField/TextField.h"
#include "Brackwen/GUI/Text/tests/TextTestBench.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include <cmath>
#include <functional>

using Brackwen::CTextField;

namespace {

// Builds fields on the text test bench, where each Frame call runs one step and can carry one
// typed character.
class TextField : public TextFixture
{
protected:
    // A field in the manager, its rectangle at 100, 100, 200 x 40, after one frame. Its font is
    // the built-in one (codes 32 to 255), or none, so that typing meets only the classes.
    CTextField* Make(const std::string& fontName = "SystemFont")
    {
        // The field is handed to the manager, which then owns it, so tests end it with Destroy
        // rather than delete.
        auto* field = new CTextField();
        manager.AddEntity(field);
        field->SetRect(100, 100, 200, 40);
        field->SetAttribute("Font name", fontName);
        // One frame lets the manager take the new field in before anything is typed.
        Frame();
        return field;
    }

    void Type(const std::u32string& typed, float dt = 0.02f)
    {
        // One frame per character, so each character arrives in a frame of its own with dt seconds
        // passing.
        for (char32_t c : typed)
            Frame(dt, c);
    }
};

TEST_F(TextField, TypingKeepsTheEnabledClassesAndTheMaximumLength)
{
    struct Case
    {
        const char* name;
        std::function<void(CTextField&)> setup;
        std::u32string typed;
        std::string expected;
    };
    // In the first case letters, digits, (, ], _, space and . are kept, while !, ? and the
    // accented letter are dropped: this is what the default classes take.
    const Case cases[] = {
        {"default classes", {}, U"Az7(]_ .!?\u00e4", "Az7(]_ ."},
        {"European letters", [](CTextField& f) { f.SetAcceptsEuropeanCharacters(true); },
         U"\u00e4\u00e5\u00f6\u00c4\u00c5\u00d6\u00e9", "\u00e4\u00e5\u00f6\u00c4\u00c5\u00d6"},
        {"Cyrillic letters take the European ones in their range",
         [](CTextField& f) { f.SetAcceptsCyrillicCharacters(true); }, U"\u0434\u0416\u00e4\u0401",
         "\u0434\u0416\u00e4"},
        {"a character outside every class is not truncated into one",
         [](CTextField& f) {
             // Even with both switches on, the two characters fall outside every class and are
             // dropped whole, not cut down to a code that would fit one.
             f.SetAcceptsEuropeanCharacters(true);
             f.SetAcceptsCyrillicCharacters(true);
         },
         U"\u0141\u0130", ""},
        {"international characters: every script, whole, whatever the other switches",
         [](CTextField& f) { f.SetAcceptsInternationalCharacters(true); },
         U"Zo\u00eb \u00d1 \u6f22\u5b57\U0001F600\u0434", "Zo\u00eb \u00d1 \u6f22\u5b57\U0001F600\u0434"},
        {"international characters keep out controls and invisible marks, and ASCII keeps its classes",
         [](CTextField& f) { f.SetAcceptsInternationalCharacters(true); },
         U"a\u0085\u200b\u202e\ufeff\ufffe\u00ad!/<b", "ab"},
        {"international characters never pass the maximum",
         [](CTextField& f) {
             f.SetAcceptsInternationalCharacters(true);
             // Two three-byte letters fill a maximum of 2, so the later a is dropped.
             f.SetMaxLength(2);
         },
         U"\u6f22\u5b57a", "\u6f22\u5b57"},
        {"Backspace takes a whole three-byte letter", [](CTextField& f) { f.SetAcceptsInternationalCharacters(true); },
         U"a\u6f22\b", "a"},
        {"separators off", [](CTextField& f) { f.SetAcceptsSeparatorCharacters(false); }, U"a-b c.", "abc"},
        {"max length 0: nothing is taken, Backspace still deletes",
         [](CTextField& f) {
             // SetText puts in xy despite the maximum of 0. Then a is dropped, and Backspace still
             // removes y, leaving x.
             f.SetMaxLength(0);
             f.SetText("xy");
         },
         U"a\b", "x"},
        {"max length 8 full: letters dropped until a Backspace",
         [](CTextField& f) {
             // Full at 8: i is dropped, Backspace removes h, j takes its place and k is dropped
             // again, giving abcdefgj.
             f.SetMaxLength(8);
             f.SetText("abcdefgh");
         },
         U"i\bjk", "abcdefgj"},
        {"the maximum counts characters, not bytes",
         [](CTextField& f) {
             // ab plus one two-byte Cyrillic letter is three characters though four bytes, so the
             // letter fits and c is dropped.
             f.SetMaxLength(3);
             f.SetAcceptsCyrillicCharacters(true);
             f.SetText("ab");
         },
         U"\u0434c", "ab\u0434"},
        {"sixteen letters of each script, four bytes each at most",
         [](CTextField& f) {
             // 18 characters are typed: 10 of two bytes, 3 of three and 5 of four. The first 16
             // fit, 41 bytes in all (20 + 9 + 12), and the last two four-byte ones are dropped.
             f.SetMaxLength(16);
             f.SetAcceptsInternationalCharacters(true);
         },
         std::u32string(10, U'\u0416') + std::u32string(3, U'\u6f22') + std::u32string(5, U'\U0001F600'),
         [] {
             std::string sixteen;
             for (int i = 0; i < 10; ++i)
                 sixteen += "\u0416";
             for (int i = 0; i < 3; ++i)
                 sixteen += "\u6f22";
             for (int i = 0; i < 3; ++i)
                 sixteen += "\U0001F600";
             return sixteen;
         }()},
        {"a combining accent counts as a character of its own",
         [](CTextField& f) {
             // The accent after e is a character of its own, so e and the accent fill a maximum of
             // 2 and x is dropped.
             f.SetMaxLength(2);
             f.SetAcceptsInternationalCharacters(true);
         },
         U"e\u0301x", "e\u0301"},
        {"Backspace takes a whole letter", [](CTextField& f) { f.SetAcceptsCyrillicCharacters(true); },
         U"\u0434\u0436\b", "\u0434"},
        {"Escape and Backspace on empty text do nothing", {}, U"\b\x1b" U"a", "a"},
        {"not editable", [](CTextField& f) { f.SetEditable(false); }, U"abc", ""},
    };
    // Every case gets a fresh field with no font name, so no character is dropped for the font
    // here. Only the classes, the maximum and the editable switch decide what is kept.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTextField* field = Make("");
        // Set before the case's setup, so the not-editable case can switch it off again.
        field->SetEditable(true);
        if (c.setup)
            c.setup(*field);
        Type(c.typed);
        EXPECT_EQ(field->GetText(), c.expected);
        // Destroyed so that fields do not pile up in the manager from case to case.
        field->Destroy();
    }
}

// A box drawn for a letter looks like any other box: the field takes only what its font draws,
// and tells for one frame why it dropped a visible character, so that its screen can say so.
TEST_F(TextField, TypingTakesWhatTheFontDrawsAndTellsWhatItDrops)
{
    using Refusal = CTextField::ERefusal;
    struct Case
    {
        char32_t typed;
        const char* text;
        Refusal refusal;
        const char* refused;
    };
    // The built-in font draws only codes up to 255. So with every script let in, higher letters
    // are refused for the font, while /, <, >, & and the quote are refused by the classes.
    const Case cases[] = {
        {U'\u00e4', "\u00e4", Refusal::None, ""},  // the built-in font draws codes up to 255
        {U'\u0434', "", Refusal::NotInFont, "\u0434"},
        {U'\u6f22', "", Refusal::NotInFont, "\u6f22"},
        {U'\U0001F600', "", Refusal::NotInFont, "\U0001F600"},
        {U'/', "", Refusal::NotInClasses, "/"},
        {U'<', "", Refusal::NotInClasses, "<"},
        {U'>', "", Refusal::NotInClasses, ">"},
        {U'&', "", Refusal::NotInClasses, "&"},
        {U'"', "", Refusal::NotInClasses, "\""},
        {U'\t', "", Refusal::None, ""},      // no mark on screen: dropped without a word
        {U'\u200b', "", Refusal::None, ""},
    };
    for (const Case& c : cases)
    {
        // The code point names the failing case in the test output.
        SCOPED_TRACE(static_cast<std::uint32_t>(c.typed));
        CTextField* field = Make();
        field->SetEditable(true);
        field->SetAcceptsInternationalCharacters(true);
        Type(std::u32string(1, c.typed));
        EXPECT_EQ(field->GetText(), c.text);
        EXPECT_EQ(field->GetRefusal(), c.refusal);
        EXPECT_EQ(field->GetRefusedCharacter(), c.refused);
        // One more frame with nothing typed must clear both the refusal and the refused character.
        Frame();
        EXPECT_EQ(field->GetRefusal(), Refusal::None) << "told for one frame only";
        EXPECT_EQ(field->GetRefusedCharacter(), "");
        field->Destroy();
    }

    // A letter past the maximum is not refused: the field's counter says that it is full.
    CTextField* full = Make();
    full->SetEditable(true);
    full->SetMaxLength(1);
    Type(U"ab");
    EXPECT_EQ(full->GetText(), "a");
    EXPECT_EQ(full->GetRefusal(), Refusal::None);
}

// Under load one frame can take in several key presses: each letter still reaches the field.
TEST_F(TextField, LettersTypedBeforeOneFrameAllArriveInOrder)
{
    CTextField* field = Make();
    field->SetEditable(true);
    // Iterating a string literal also visits its terminating NUL, hence the break at 0.
    for (char32_t c : U"Anna")
    {
        if (c == 0)
            break;
        // Each character is queued with a key-down before any frame runs, so all four sit in the
        // window's queue together.
        orb.Window().PushKey(true, 'A');
        orb.Window().PushCharacter(c);
    }
    // Four frames give the field time to take all four, and the check requires that none is lost
    // or reordered.
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ(field->GetText(), "Anna");
}

// Neither the classes (! and ?) nor the maximum of 2 apply to SetText, and the field need not be
// editable for it.
TEST_F(TextField, SetTextBypassesTheClassesAndTheLength)
{
    CTextField* field = Make();
    field->SetMaxLength(2);
    field->SetText("!? too long");
    EXPECT_EQ(field->GetText(), "!? too long");
}

TEST_F(TextField, EnterFiresTheActionAndAClickDoesNot)
{
    // OnEnter counts its calls in the Lua global fired, which the test reads back.
    Run("fired = 0; function OnEnter() fired = fired + 1 end");
    CTextField* field = Make();
    field->SetEditable(true);
    field->SetAction("OnEnter");

    // 150, 120 lies inside the rectangle from 100 to 300 and 100 to 140, so the press and release
    // land on the field.
    orb.Input_StoreMousePos(150, 120);
    // Button 1 is held in the window's state during the press frame and let go before the release
    // frame.
    orb.Window().heldKeys.insert(1);
    orb.Window().PushMouse(platform::WindowEventType::ButtonDown, 150, 120, 1);
    Frame();
    orb.Window().heldKeys.erase(1);
    orb.Window().PushMouse(platform::WindowEventType::ButtonUp, 150, 120, 1);
    Frame();
    // The click hovers the field but leaves fired at 0. Only the carriage return typed next calls
    // OnEnter.
    EXPECT_TRUE(field->IsHovered());
    EXPECT_EQ(Number("fired"), 0);

    Type(U"\r");
    EXPECT_EQ(Number("fired"), 1);
}

TEST_F(TextField, TheCaretShowsForHalfAPeriodAfterEveryChange)
{
    CTextField* field = Make();
    field->SetEditable(true);
    // Typing a with dt 0.1 marks the change, and the table counts seconds from it, starting at
    // 0.01.
    Type(U"a", 0.1f);
    // Seconds since the change (0.01 at it) and whether the caret shows then.
    const std::vector<std::pair<float, bool>> blink = {
        {0.01f, true}, {0.11f, true}, {0.51f, true}, {0.61f, false}, {1.11f, false}, {1.21f, true}};
    // The table says the caret is shown at 0.51, hidden by 0.61 and still at 1.11, and shown again
    // by 1.21: a period near 1.2 seconds, lit in its first half. Frames of 0.1 s move at up to
    // each sample time, and the 0.001 margin absorbs the float drift from adding 0.1 again and
    // again.
    float at = 0.01f;
    for (const auto& [time, visible] : blink)
    {
        while (at < time - 0.001f)
        {
            Frame(0.1f);
            at += 0.1f;
        }
        EXPECT_EQ(field->IsCaretVisible(), visible) << time;
    }
    Type(U"b", 0.1f);
    // Typing again shows the caret at once.
    EXPECT_TRUE(field->IsCaretVisible());
}

TEST_F(TextField, DrawsTheTextCentredWithTheCaretOnlyWhileEditable)
{
    CTextField* field = Make();
    // The field is 200 wide from x 100 and 40 high from y 100, so its centre is at 200, 120.
    field->SetText("50% off");
    const float width = font.GetStringWidth("50% off");

    const std::vector<SQuad> still = DrawQuads(*field);
    ASSERT_EQ(still.size(), 7u);  // "%" is a character, not a format
    EXPECT_NEAR(Bounds(still).left, 200 - width / 2, 1.5);
    EXPECT_NEAR(Bounds(still).right, 200 + width / 2, 1.5);

    field->SetEditable(true);
    Type(U"!");  // dropped, but the caret comes on
    ASSERT_TRUE(field->IsCaretVisible());
    const std::vector<SQuad> editing = DrawQuads(*field);
    // The caret adds an eighth quad. The ! is dropped by the default classes, yet the keystroke
    // still lights the caret.
    ASSERT_EQ(editing.size(), 8u);
    // While editing, the left edge is expected at half the width truncated to a whole number.
    EXPECT_NEAR(Bounds(editing).left, 200 - std::trunc(width / 2), 1.5);

    // The line is centred vertically in the rectangle.
    EXPECT_NEAR(Bounds(still).top, 120 - font.GetHeight() / 2, 2.0);
    // Drawing must leave the font's state as the fixture set it.
    EXPECT_TRUE(SFontState::Of(font) == fontDefaults);
}

TEST_F(TextField, ALongTextGivesWayWithAnEllipsisInsideTheField)
{
    CTextField* field = Make();
    // The width of one glyph as drawn.
    const auto glyphWidth = [&](const std::string& text) {
        field->SetText(text);
        // Each probe text is drawn on its own, once for its left bound and once for its right.
        return Bounds(DrawQuads(*field)).right - Bounds(DrawQuads(*field)).left;
    };
    // The widths of ., 0 and W must differ, so that the checks below can tell quads apart by
    // width.
    const float dot = glyphWidth("."), last = glyphWidth("0"), w = glyphWidth("W");
    ASSERT_NE(dot, last);
    ASSERT_NE(w, last);
    // 21 characters, 20 of them W: too wide for the 200-pixel field.
    const std::string name = std::string(20, 'W') + "0";

    // Shown whole: its end gives way.
    field->SetText(name);
    std::vector<SQuad> quads = DrawQuads(*field);
    ASSERT_GT(quads.size(), 4u);
    // Fewer quads than characters: part of the name has been replaced.
    ASSERT_LT(quads.size(), name.size());
    EXPECT_GE(Bounds(quads).left, 100.0f);
    EXPECT_LE(Bounds(quads).right, 300.0f);
    EXPECT_FLOAT_EQ(quads[0].right - quads[0].left, w);
    // The first quad is a W and the last three are dots, an ellipsis at the end.
    for (size_t k = quads.size() - 3; k < quads.size(); ++k)
        EXPECT_FLOAT_EQ(quads[k].right - quads[k].left, dot) << k;

    // While typed: its start gives way, and the last letter and the caret stay in sight.
    field->SetEditable(true);
    // The ! is dropped by the default classes, so the text stays the name, but the field now draws
    // as being edited.
    Type(U"!");
    ASSERT_TRUE(field->IsCaretVisible());
    quads = DrawQuads(*field);
    ASSERT_GT(quads.size(), 5u);
    EXPECT_GE(Bounds(quads).left, 100.0f);
    EXPECT_LE(Bounds(quads).right, 300.0f);
    // Now the first three quads are dots, so the start gives way. The quad before the last is the
    // 0, which puts the caret in the last quad.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(quads[k].right - quads[k].left, dot) << k;
    EXPECT_FLOAT_EQ(quads[quads.size() - 2].right - quads[quads.size() - 2].left, last);
    EXPECT_EQ(field->GetText(), name);
}

TEST_F(TextField, DrawingUsesTheScreenOpacityAndScaleAndRestoresTheFont)
{
    // With opacity 0.5 the top byte of this colour, 0x80, is expected to halve to 0x40 while the
    // rest stays.
    SFontState own{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0x80FF8000, 0x80FF8000, 2};
    // The font starts from a state of its own, so the test can see drawing restore that state
    // rather than the defaults.
    own.ApplyTo(font);
    const SFontState before = SFontState::Of(font);
    CTextField* field = Make();
    field->SetText("abc");
    field->SetOpacity(0.5f);
    field->SetTracking(4.0f);
    field->ZemtaFramework::CEntity::SetScale(2.0f);
    const std::vector<SQuad> quads = DrawQuads(*field);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].color, 0x40FF8000u);
    // At scale 2 and with a tracking of 4, the drawn width must exceed twice the plain width.
    EXPECT_GT(Bounds(quads).right - Bounds(quads).left, 2 * font.GetStringWidth("abc"));
    EXPECT_TRUE(SFontState::Of(font) == before);
}

TEST_F(TextField, WithoutAUsableFontNameNothingIsDrawn)
{
    // Captures the game log so that the errors can be counted.
    CGameLogCapture log("text_field.html");
    auto* unnamed = new CTextField();
    manager.AddEntity(unnamed);
    unnamed->SetText("abc");
    // With no font name at all nothing is drawn, and, as the count below shows, no error is
    // logged.
    EXPECT_TRUE(Draw(*unnamed).empty());

    auto* numbered = new CTextField();
    manager.AddEntity(numbered);
    // A number where a name is expected: nothing is drawn, and the single error logged names the
    // attribute.
    numbered->SetAttribute("Font name", 3.0f);
    numbered->SetText("abc");
    EXPECT_TRUE(Draw(*numbered).empty());
    ASSERT_EQ(log.Messages("Error").size(), 1u);
    EXPECT_NE(log.Messages("Error")[0].find("Font name"), std::string::npos);
}

TEST_F(TextField, TheLuaClassTextAndCreateTextField)
{
    // Every setter and getter is called once through Lua, and the results are read back afterwards
    // as globals.
    Run(R"(
        f = CreateTextField()
        f:SetRect(10, 10, 100, 20)
        f:SetAttribute("Font name", "SystemFont")
        f:SetEditable(true)
        editable = f:IsEditable()
        f:SetMaxLength(5)
        maxLength = f:GetMaxLength()
        f:SetTracking(1.5)
        f:SetAcceptsSeparatorCharacters(false)
        f:SetAcceptsEuropeanCharacters(true)
        f:SetAcceptsCyrillicCharacters(true)
        f:SetAcceptsInternationalCharacters(true)
        international = f:GetAcceptsInternationalCharacters()
        separators = f:GetAcceptsSeparatorCharacters()
        european = f:GetAcceptsEuropeanCharacters()
        cyrillic = f:GetAcceptsCyrillicCharacters()
        f:SetText("hello")
        text = f:GetText()
        refusal, refused = f:GetRefusal(), f:GetRefusedCharacter()
    )");
    // SetText refuses nothing, so both read empty.
    EXPECT_EQ(String("refusal"), "");
    EXPECT_EQ(String("refused"), "");
    // Emptied so that the characters typed below are not dropped for length, which "hello" at a
    // maximum of 5 would cause without any refusal.
    Run("f:SetText('')");
    Frame();  // the manager takes the new field in
    const struct
    {
        std::u32string typed;
        const char* refusal;
        const char* refused;
    } refusals[] = {{U"/", "class", "/"}, {U"\u6f22", "font", "\u6f22"}};
    // The / is outside the classes even with every class on. The letter above 255 passes the
    // international class but not the built-in font.
    for (const auto& r : refusals)
    {
        Type(r.typed);
        Run("refusal, refused = f:GetRefusal(), f:GetRefusedCharacter()");
        EXPECT_EQ(String("refusal"), r.refusal);
        EXPECT_EQ(String("refused"), r.refused);
    }
    EXPECT_TRUE(Bool("editable"));
    EXPECT_EQ(Number("maxLength"), 5);
    EXPECT_FALSE(Bool("separators"));
    EXPECT_TRUE(Bool("european"));
    EXPECT_TRUE(Bool("cyrillic"));
    EXPECT_TRUE(Bool("international"));
    EXPECT_EQ(String("text"), "hello");
    // Limits no int holds are refused with a warning, and the limit stays.
    CGameLogCapture log("text_field_limits.html");
    // 2^32 is above the int32 maximum, -2 is below -1, and 0/0 is NaN. Each is refused, and the
    // limit stays 5.
    Run("f:SetMaxLength(2^32) f:SetMaxLength(-2) f:SetMaxLength(0/0) maxLength = f:GetMaxLength()");
    EXPECT_EQ(Number("maxLength"), 5);
    EXPECT_EQ(log.Messages("Warning").size(), 3u);
    // Text has no bound constructor, so calling it raises a Lua error.
    EXPECT_EQ(RunExpectingError("g = Text()").empty(), false);  // no constructor
    Frame();
    // Once a frame has run, the field made by CreateTextField is the manager's only entity.
    ASSERT_EQ(manager.GetEntities().size(), 1u);
    EXPECT_EQ(manager.GetEntities()[0].get(), Entity("f"));
    // Drops the script's reference to the field.
    Run("f = nil");
}

} // namespace

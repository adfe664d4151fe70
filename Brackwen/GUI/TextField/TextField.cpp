// CTextField: typing through the character classes, the caret's blink, drawing, and the factory.
#include "Brackwen/GUI/TextField/TextField.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/GUI/Text/FontSettings.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Font/TextFit.h"
#include "engine/Font/orbFont.h"
#include "platform/text/Utf8.h"

#include <cmath>
#include <cstring>

namespace Brackwen {

namespace {

constexpr char32_t Backspace = 8;
constexpr char32_t Enter = 13;
constexpr char32_t Escape = 27;
const char* const kCaret = "|";
// Kept clear between the text and the field's left and right edges.
constexpr float kTextMargin = 8.0f;

// The classes are defined on the single-byte letters of the Western and Cyrillic Windows code
// pages, but typed characters arrive as Unicode: Latin-1 is the Western page for every byte the
// classes name, and А..я map onto the Cyrillic page's 0xC0..0xFF. Any other character has no byte
// (truncating it would let "Ł" pass as "A").
std::optional<unsigned char> ClassByte(char32_t character)
{
    if (character < 0x100)
        return static_cast<unsigned char>(character);
    if (character >= 0x410 && character <= 0x44F)
        return static_cast<unsigned char>(0xC0 + (character - 0x410));
    return std::nullopt;
}

// A character beyond ASCII that shows on screen: not a control, a surrogate, a noncharacter, a
// line or paragraph separator, or an invisible formatting mark (zero widths, direction marks and
// embeddings, the byte order mark), which would make two names look alike.
bool IsPrintableBeyondAscii(char32_t c)
{
    if (c < 0xA0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return false;
    if (c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
        (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF)
        return false;
    return true;
}

// A character that leaves a mark on screen, so that its refusal can be told: no control and no
// invisible formatting.
bool LeavesAMark(char32_t c)
{
    return (c >= 0x20 && c < 0x7F) || IsPrintableBeyondAscii(c);
}

std::string Utf8(char32_t character)
{
    if (character < 0x80)
        return std::string(1, static_cast<char>(character));
    if (character < 0x800)
        return {static_cast<char>(0xC0 | (character >> 6)), static_cast<char>(0x80 | (character & 0x3F))};
    if (character < 0x10000)
        return {static_cast<char>(0xE0 | (character >> 12)), static_cast<char>(0x80 | ((character >> 6) & 0x3F)),
                static_cast<char>(0x80 | (character & 0x3F))};
    return {static_cast<char>(0xF0 | (character >> 18)), static_cast<char>(0x80 | ((character >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((character >> 6) & 0x3F)), static_cast<char>(0x80 | (character & 0x3F))};
}

} // namespace

CTextField::CTextField() = default;

CTextField::~CTextField() = default;

void CTextField::OnLeftButton(bool)
{
}

void CTextField::SetText(const std::string& text)
{
    if (text != m_text)
        m_text = text;
}

const std::string* CTextField::FontName() const
{
    static const std::string unnamed;
    const auto attribute = m_attributes.find("Font name");
    if (attribute == m_attributes.end())
        return &unnamed;
    return std::get_if<std::string>(&attribute->second);
}

// A field whose font cannot be had draws nothing at all: it refuses nothing for its font.
bool CTextField::FontCanDraw(char32_t character) const
{
    const std::string* name = FontName();
    if (!name)
        return true;
    const CResourceManager::FontPointer handle = GetResourceManager()->GetFont(*name, true);
    const orbFont* font = handle.Get();
    return !font || font->FindChar(character) != nullptr;
}

void CTextField::Refuse(ERefusal refusal, char32_t character)
{
    m_refusal = refusal;
    m_refused = Utf8(character);
}

bool CTextField::Accepts(char32_t character) const
{
    if (m_acceptsInternational && IsPrintableBeyondAscii(character))
        return true;
    const std::optional<unsigned char> byte = ClassByte(character);
    if (!byte)
        return false;
    const unsigned char c = *byte;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    if (m_acceptsEuropean && c != 0 && std::strchr("\xE4\xE5\xF6\xC4\xC5\xD6", c))
        return true;
    if (m_acceptsCyrillic && c >= 0xC0)
        return true;
    return m_acceptsSeparators && c != 0 && std::strchr("()-[]_ .", c);
}

void CTextField::Type(char32_t character)
{
    switch (character)
    {
    case Backspace:
        // A whole character goes, not only its last byte.
        if (!m_text.empty())
            m_text.resize(platform::Utf8CharacterStart(m_text, m_text.size() - 1));
        return;
    case Enter:
        PerformAction();
        return;
    case Escape:
    case 0:
        return;
    default:
        break;
    }
    if (!Accepts(character))
    {
        if (LeavesAMark(character))
            Refuse(ERefusal::NotInClasses, character);
        return;
    }
    if (!FontCanDraw(character))
    {
        Refuse(ERefusal::NotInFont, character);
        return;
    }
    const std::string typed = Utf8(character);
    // The maximum is a length the text may reach, never pass.
    if (m_maxLength >= 0 && platform::CountUtf8Characters(m_text) >= static_cast<size_t>(m_maxLength))
        return;
    m_text += typed;
}

void CTextField::Update(float dt)
{
    CGUIControl::Update(dt);
    // A refusal is told for the frame it happened in.
    m_refusal = ERefusal::None;
    m_refused.clear();
    if (!m_editable)
        return;

    ZemtaFramework::CEngine* engine = GetEngine();
    ORB* orb = engine ? engine->GetORB() : nullptr;
    const std::string before = m_text;
    if (orb && TakesKeys())
        Type(static_cast<char32_t>(orb->Input_GetChar()));

    // The caret shows at once after every change, then blinks with half periods.
    if (m_text != before)
        m_blinkTime = 0.01f;
    else
        m_blinkTime += dt;
    m_caretVisible = static_cast<long long>(m_blinkTime / m_blinkPeriod * 2.0f) % 2 == 0;
}

void CTextField::Render()
{
    const std::string* fontName = FontName();
    if (!fontName)
    {
        GetGameLog()->Error("The text field's attribute \"Font name\" is not a text; the field is not drawn.");
        return;
    }
    // Held for this draw only, so a field never keeps a font cached.
    const CResourceManager::FontPointer handle = GetResourceManager()->GetFont(*fontName, true);
    orbFont* font = handle.Get();
    if (!font)
        return;

    CFontSettingsGuard saved(*font);
    if (m_tracking)
        font->SetTracking(*m_tracking);
    const float screenScale = GetScrScale();
    font->SetScale(screenScale * saved.SavedScale());
    saved.SetColorAndBlend(ApplyOpacity(saved.SavedColor(), GetScrOpacity()), font->GetBlendMode());

    const float centreX = m_left + m_width * 0.5f;
    const float y = (m_top + m_height * 0.5f) - font->GetScale() * font->GetHeight() * 0.5f;
    // The text is drawn as it stands: a "%" typed into the field is a character, not a format.
    // A text wider than the field gives way with an ellipsis inside it: while typed, at its start,
    // so that the last letters and the caret stay in sight. A field without a width has no limit.
    const float room = m_width - 2.0f * kTextMargin;
    if (m_editable)
    {
        const std::string shown = m_width > 0.0f ? FitToWidth(*font, m_text, room - font->GetStringWidth(kCaret),
                                                              ETextCut::Start)
                                                 : m_text;
        const float half = std::trunc(screenScale * font->GetStringWidth(shown) * 0.5f);
        font->RenderText(centreX - half, y, ORBTEXT_LEFT, m_caretVisible ? shown + kCaret : shown);
    }
    else
        font->RenderText(centreX, y, ORBTEXT_CENTER, m_width > 0.0f ? FitToWidth(*font, m_text, room) : m_text);
}

CTextField* CreateTextField()
{
    auto* field = new CTextField();
    if (CEntityManager* owner = field->GetManager())
        owner->AddEntity(field);
    else
        GetGameLog()->Error("A text field was created without an entity manager; nobody owns it.");
    return field;
}

} // namespace Brackwen

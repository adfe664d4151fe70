// Brackwen::CTextField: the one-line text input control (Lua "Text") with character classes,
// a maximum length, Enter as its action and a blinking caret.
#pragma once

#include "Brackwen/GUI/Control/GUIControl.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Brackwen {

// Takes the character typed each frame while editable. Its font is the file named by the control
// attribute "Font name", looked up at every draw and for every typed character: a character the
// font cannot draw is refused, since it would show as a box that looks like any other. Main
// thread only.
class CTextField : public CGUIControl
{
public:
    CTextField();
    ~CTextField() override;

    // The control's key equivalent and mouse, then, while editable, the typed character and the caret.
    void Update(float dt) override;
    // The text centred in the control rectangle, with the caret while editable.
    void Render() override;
    // Does nothing: a click never fires the action, only Enter or the key equivalent does.
    void OnLeftButton(bool down) override;

    const std::string& GetText() const { return m_text; }
    // No class filter and no length check: scripts may set any text.
    void SetText(const std::string& text);
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    std::int32_t GetMaxLength() const { return m_maxLength; }
    // In characters (Unicode code points, so a combining accent counts as one of its own);
    // negative means unlimited.
    void SetMaxLength(std::int32_t maxLength) { m_maxLength = maxLength; }
    void SetTracking(float tracking) { m_tracking = tracking; }

    bool GetAcceptsSeparatorCharacters() const { return m_acceptsSeparators; }
    void SetAcceptsSeparatorCharacters(bool accepts) { m_acceptsSeparators = accepts; }
    bool GetAcceptsEuropeanCharacters() const { return m_acceptsEuropean; }
    void SetAcceptsEuropeanCharacters(bool accepts) { m_acceptsEuropean = accepts; }
    bool GetAcceptsCyrillicCharacters() const { return m_acceptsCyrillic; }
    void SetAcceptsCyrillicCharacters(bool accepts) { m_acceptsCyrillic = accepts; }
    // Every printable character beyond ASCII, of any script (a name such as "Zoë Ñ 漢字"), whatever
    // the European and Cyrillic switches say; controls and invisible formatting stay out. ASCII
    // keeps its classes. Off by default.
    bool GetAcceptsInternationalCharacters() const { return m_acceptsInternational; }
    void SetAcceptsInternationalCharacters(bool accepts) { m_acceptsInternational = accepts; }

    bool IsCaretVisible() const { return m_caretVisible; }

    // Why the character typed in the last Update was dropped, so that a screen can say it: only
    // a visible character the classes refuse, or one the font cannot draw, is told; controls,
    // invisible marks and letters past the maximum length are dropped without a refusal.
    enum class ERefusal { None, NotInClasses, NotInFont };
    ERefusal GetRefusal() const { return m_refusal; }
    // That character in UTF-8; empty with no refusal.
    const std::string& GetRefusedCharacter() const { return m_refused; }

private:
    void Type(char32_t character);
    bool Accepts(char32_t character) const;
    bool FontCanDraw(char32_t character) const;
    void Refuse(ERefusal refusal, char32_t character);
    // The "Font name" attribute; null (after an error in the log) when it is no text.
    const std::string* FontName() const;

    bool m_editable = false;
    float m_blinkPeriod = 1.2f;
    bool m_caretVisible = false;
    float m_blinkTime = 0.0f;
    bool m_acceptsSeparators = true;
    bool m_acceptsEuropean = false;
    bool m_acceptsCyrillic = false;
    bool m_acceptsInternational = false;
    std::string m_text;
    std::int32_t m_maxLength = -1;
    std::optional<float> m_tracking;
    ERefusal m_refusal = ERefusal::None;
    std::string m_refused;
};

// Hands the new field to the current entity manager, which owns it from then on.
CTextField* CreateTextField();

} // namespace Brackwen

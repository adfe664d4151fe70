// Unicode's composed form through the system's ICU library.
#include "platform/text/Normalize.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <utf8cpp/utf8.h>

namespace platform {

std::string ComposeNfc(std::string_view text)
{
    // Invalid UTF-8 is returned byte for byte, because fromUTF8 would otherwise replace bad
    // sequences with U+FFFD.
    if (!utf8::is_valid(text.begin(), text.end()))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without ICU's NFC data the text stays as it is.
    if (U_FAILURE(status) || !nfc)
        return std::string(text);
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // normalize reuses status, which is still U_ZERO_ERROR here, so any failure seen afterwards
    // comes from normalize itself.
    const icu::UnicodeString composed = nfc->normalize(source, status);
    if (U_FAILURE(status))
        return std::string(text);
    std::string result;
    composed.toUTF8String(result);
    return result;
}

} // namespace platform

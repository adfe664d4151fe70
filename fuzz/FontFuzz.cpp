// Font descriptors in one of their four forms, chosen at build time: the
// BMFont binary and text readers take the bytes, the XML and "[ORBFONT]"
// forms are loaded as the game loads them (a page picture "p.png" lies beside).
#include "engine/Font/FontLoaderBinaryFormat.h"
#include "engine/Font/FontLoaderTextFormat.h"
#include "engine/Font/orbFont.h"
#include "engine/testing/RecordingORB.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <fstream>

namespace {

// A 1 x 1 PNG.
const unsigned char kPage[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
    0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xFF, 0xFF, 0x3F,
    0x00, 0x05, 0xFE, 0x02, 0xFE, 0xA7, 0x35, 0x81, 0x84, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E,
    0x44, 0xAE, 0x42, 0x60, 0x82,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RecordingORB* orb = [] {
        fuzz::QuietGameLog();
        fuzz::WriteInput(kPage, sizeof kPage, "p.png");
        return new RecordingORB();
    }();
    orb->ClearRecording();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string descriptor = fuzz::ScratchFolder() + "/font.fnt";
#if ORB_FUZZ_FONT_FORM == 0 || ORB_FUZZ_FONT_FORM == 1
    acGraphics::CBMFont record;
    const auto ignore = [](const std::string&) {};
#endif
#if ORB_FUZZ_FONT_FORM == 0
    acGraphics::CFontLoaderBinaryFormat(bytes, record, descriptor, ignore).Load();
#elif ORB_FUZZ_FONT_FORM == 1
    acGraphics::CFontLoaderTextFormat(bytes, record, descriptor, ignore).Load();
#else
    const std::string first = ORB_FUZZ_FONT_FORM == 2 ? "<?xml version=\"1.0\"?>\n" : "[ORBFONT]\n";
    std::ofstream(descriptor, std::ios::binary | std::ios::trunc) << first << bytes;
    orbFont font(descriptor.c_str());
    font.GetStringWidth(u"AB\nC", true);
#endif
    return 0;
}

// Sound formats told apart by their first bytes.
#include "platform/audio/sndfile/SoundFileKind.h"

#include <cstdint>
#include <cstdio>

namespace platform::audio {
namespace {

bool Has(const std::string& head, std::size_t at, const char* magic)
{
    return at <= head.size() && head.compare(at, std::char_traits<char>::length(magic), magic) == 0;
}

std::uint32_t Le32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

// The format tag of a RIFF WAVE file's "fmt " chunk, or -1 when it is not in `head`.
long WaveFormatTag(const std::string& head)
{
    std::size_t at = 12;
    while (at + 8 <= head.size())
    {
        const std::uint32_t size = Le32(head, at);
        if (Has(head, at, "fmt "))
            return at + 10 <= head.size() ? long(std::uint8_t(head[at + 8]) | std::uint8_t(head[at + 9]) << 8) : -1;
        if (size > head.size())
            return -1;
        at += 8 + size + (size & 1);
    }
    return -1;
}

// WAV files are named by their codec when libsndfile has no decoder for it.
SoundFileKind Wave(const std::string& head)
{
    const long tag = WaveFormatTag(head);
    // PCM, ADPCM (Microsoft, IMA), float, A-law, mu-law, GSM 6.10, G.721, MPEG, extensible.
    for (long known : {-1L, 0x0001L, 0x0002L, 0x0003L, 0x0006L, 0x0007L, 0x0011L, 0x0031L, 0x0040L, 0x0050L,
                       0x0055L, 0xFFFEL})
        if (tag == known)
            return {"WAV", true};
    char text[64];
    std::snprintf(text, sizeof text, "WAV with format tag 0x%04lX", tag);
    return {text, false};
}

// An MPEG audio frame header: its sync bits, then a version, layer, bit rate and sample rate that
// exist (FLAC frames start with the same sync bits and a layer that does not).
bool IsMpegAudio(const std::string& head, std::size_t at)
{
    if (at + 3 > head.size())
        return false;
    const std::uint8_t second = std::uint8_t(head[at + 1]);
    const std::uint8_t third = std::uint8_t(head[at + 2]);
    return std::uint8_t(head[at]) == 0xFF && (second & 0xE0) == 0xE0 && (second & 0x18) != 0x08 &&
           (second & 0x06) != 0 && (third & 0xF0) != 0xF0 && (third & 0x0C) != 0x0C;
}

} // namespace

std::size_t Id3Size(const std::string& head)
{
    if (head.size() < 10 || !Has(head, 0, "ID3"))
        return 0;
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (std::uint8_t(head[i]) & 0x7F);
    return 10 + size + ((head[5] & 0x10) ? 10 : 0);
}

bool IsNativeFlac(const std::string& head)
{
    return Has(head, Id3Size(head), "fLaC");
}

SoundFileKind IdentifySoundFile(const std::string& head)
{
    if (Has(head, 0, "OggS"))
    {
        if (head.find("\x01vorbis") != std::string::npos)
            return {"Ogg Vorbis", true};
        if (head.find("OpusHead") != std::string::npos)
            return {"Ogg Opus", true};
        if (head.find("\x7f" "FLAC") != std::string::npos)
            return {"Ogg FLAC", false};
        if (head.find("Speex   ") != std::string::npos)
            return {"Ogg Speex", false};
        if (head.find("\x80theora") != std::string::npos)
            return {"Ogg Theora video without sound", false};
        return {"Ogg", false};
    }
    if (Has(head, 0, "RIFF") && Has(head, 8, "WAVE"))
        return Wave(head);
    if (Has(head, 0, "fLaC"))
        return {"FLAC", true};
    if (const std::size_t tag = Id3Size(head))
    {
        if (Has(head, tag, "fLaC"))
            return {"FLAC with an ID3 tag", true};
        return {"MP3", true};
    }
    if (IsMpegAudio(head, 0))
        return {"MP3", true};
    if (Has(head, 0, "FORM") && (Has(head, 8, "AIFF") || Has(head, 8, "AIFC")))
        return {"AIFF", true};
    if (Has(head, 0, "MThd"))
        return {"MIDI", false};
    if (Has(head, 4, "ftyp"))
        return {"MP4 (AAC)", false};
    if (Has(head, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"))
        return {"WMA", false};
    return {};
}

// Only Ogg files that plainly hold Opus or FLAC (and no Vorbis header) are not.
bool MayBeOggVorbis(const std::string& head)
{
    if (!Has(head, 0, "OggS"))
        return false;
    if (head.find("\x01vorbis") != std::string::npos)
        return true;
    return head.find("OpusHead") == std::string::npos && head.find("\x7f" "FLAC") == std::string::npos;
}

} // namespace platform::audio

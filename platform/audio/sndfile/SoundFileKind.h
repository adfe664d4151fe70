// Naming the format of a sound file from its first bytes, for the messages of files that cannot be
// read (internal to this folder).
#pragma once

#include <cstddef>
#include <string>

namespace platform::audio {

struct SoundFileKind
{
    std::string name;        // "WAV", "Ogg Speex", ...; empty when the bytes are no format known here
    bool decodable = false;  // a format the sources here read (a damaged file of it still fails)
};

// `head` is the start of the file (up to 64 KB).
SoundFileKind IdentifySoundFile(const std::string& head);

// The size of an ID3v2 tag at the start of `head`, 0 when there is none.
std::size_t Id3Size(const std::string& head);

// True for a FLAC file (not one in Ogg), an ID3v2 tag in front or not.
bool IsNativeFlac(const std::string& head);

// True for an Ogg file whose streams could be Vorbis.
bool MayBeOggVorbis(const std::string& head);

} // namespace platform::audio

// Pictures decoded on worker threads before they are asked for.
#pragma once

#include "platform/image/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::image {

// Decodes copies of the files' bytes on a few worker threads, beside the
// caller's own work, in the files' order. A Decode of the same bytes while
// this lives takes the picture (or the failure, with its reason) from here,
// waiting for it if a worker is decoding it, instead of decoding it again;
// one that no worker has begun is decoded by the Decode itself: the caller
// decodes, uploads and reports in its own order as before, and only the
// decoding has moved. The workers stop while a few decoded pictures wait for
// their takers, so that a large batch is not all in memory decoded at once.
// Nothing is reported here. The destructor waits for the workers and forgets
// the pictures nobody took.
class PicturesAhead
{
public:
    // When the workers begin: at once, or once the program's first frame is
    // on screen, for pictures that frame does not need: decoded before it,
    // their memory and cores would come out of the start-up's. A picture
    // taken before its workers begin is decoded by its taker.
    enum class EStart { Now, AfterFirstFrame };

    explicit PicturesAhead(std::vector<std::vector<std::uint8_t>> files, EStart start = EStart::Now);
    ~PicturesAhead();
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // Hears the program's first frame presented (startup::FirstFramePresented;
    // again: nothing more happens): the batches waiting for it begin, and later ones begin at once.
    static void FirstFrameShown();

    struct Batch;

private:
    std::shared_ptr<Batch> batch_;
};

// While one lives, a picture decoded by DecodeToKeep is kept for the Decode of the same bytes that
// follows, which takes it instead of decoding the bytes again: a scene's layout is checked by
// reading each of its pictures whole, just before the scene is built of them. Scopes nest; what
// nobody took is forgotten when the outermost one ends, and no more than a bound of pixels is kept.
// Main thread.
class KeptPictures
{
public:
    KeptPictures();
    ~KeptPictures();
    KeptPictures(const KeptPictures&) = delete;
    KeptPictures& operator=(const KeptPictures&) = delete;
};

// Decodes the bytes for their picture's size. While a KeptPictures lives, the picture is taken
// where one is waiting (kept, or decoded ahead) and kept for the next Decode of the same bytes;
// otherwise it is decoded here and forgotten, and one decoded ahead stays for its taker.
bool DecodeToKeep(const void* data, size_t size, int& width, int& height, std::string& error);

// Decode without looking for a picture decoded ahead.
bool DecodeBytes(const void* data, size_t size, Image& image, std::string& error);

// Used by Decode: the outcome of a picture decoded ahead from exactly these
// bytes, taken out of its batch; false where none is.
bool TakeDecodedAhead(const void* data, size_t size, Image& image, std::string& error, bool& decoded);

} // namespace platform::image

// The Ogg page reader, the Theora header and frame decoding, and the pictures handed out.
#include "platform/video/theora/TheoraDecoder.h"

#include <algorithm>

namespace platform::video {

namespace {

constexpr int kReadBlock = 4096;
// Bisection narrows a range to a few blocks; the rest is read page by page.
constexpr std::int64_t kLinearRange = 4 * kReadBlock;
// More chained movies than any real file has come from damaged or made-up data.
constexpr std::size_t kMaxLinks = 256;
// Larger pictures are refused: a frame of this size already takes 64 MB.
constexpr ogg_uint32_t kMaxPictureSide = 4096;

} // namespace

TheoraDecoder::TheoraDecoder(std::unique_ptr<DataSource> source) : source_(std::move(source))
{
    ogg_sync_init(&sync_);
    th_info_init(&info_);
    th_comment_init(&comment_);
}

TheoraDecoder::~TheoraDecoder()
{
    Release();
    ogg_sync_clear(&sync_);
    th_info_clear(&info_);
    th_comment_clear(&comment_);
}

void TheoraDecoder::Release()
{
    ReleaseStream();
    sawAnyPage_ = false;
    lastEndTime_ = 0.0;
}

void TheoraDecoder::ReleaseStream()
{
    if (decoder_)
        th_decode_free(decoder_);
    decoder_ = nullptr;
    if (setup_)
        th_setup_free(setup_);
    setup_ = nullptr;
    if (haveStream_)
        ogg_stream_clear(&stream_);
    haveStream_ = false;
    havePendingPage_ = false;
    linkSerials_.clear();
    th_info_clear(&info_);
    th_comment_clear(&comment_);
    th_info_init(&info_);
    th_comment_init(&comment_);
    nextIndex_ = 0;
    awaitKeyframe_ = false;
}

bool TheoraDecoder::ReadPage(ogg_page& page)
{
    for (;;) {
        const int result = ogg_sync_pageout(&sync_, &page);
        if (result == 1) {
            sawAnyPage_ = true;
            return true;
        }
        if (result < 0)
            continue;  // bytes that are no page were skipped
        if (sourceDone_)
            return false;
        char* buffer = ogg_sync_buffer(&sync_, kReadBlock);
        const std::size_t read = source_->Read(buffer, kReadBlock);
        if (read == 0)
            sourceDone_ = true;
        else
            ogg_sync_wrote(&sync_, static_cast<long>(read));
    }
}

bool TheoraDecoder::NextPage(ogg_page& page)
{
    if (!havePendingPage_)
        return ReadPage(page);
    havePendingPage_ = false;
    page = pendingPage_;
    return true;
}

// Pages of the other streams (sound, other videos) are dropped.
void TheoraDecoder::FeedPage(ogg_page& page)
{
    if (!haveStream_ || ogg_page_serialno(&page) != stream_.serialno)
        return;
    ogg_stream_pagein(&stream_, &page);
}

// Every stream starts with a page of its own before any stream goes on, so the streams are known
// once the first ordinary page arrives.
bool TheoraDecoder::FindTheoraStream()
{
    ogg_page page;
    while (NextPage(page)) {
        if (!ogg_page_bos(&page)) {
            pendingPage_ = page;
            havePendingPage_ = true;
            break;
        }
        linkSerials_.push_back(ogg_page_serialno(&page));
        ogg_stream_state candidate;
        ogg_stream_init(&candidate, ogg_page_serialno(&page));
        ogg_stream_pagein(&candidate, &page);
        th_info info;
        th_comment comment;
        th_info_init(&info);
        th_comment_init(&comment);
        th_setup_info* setup = nullptr;
        ogg_packet packet;
        const bool isTheora = ogg_stream_packetout(&candidate, &packet) == 1 &&
                              th_decode_headerin(&info, &comment, &setup, &packet) > 0;
        if (isTheora && (!haveStream_ || candidate.serialno < stream_.serialno)) {
            if (haveStream_)
                ogg_stream_clear(&stream_);
            stream_ = candidate;
            std::swap(info_, info);
            std::swap(comment_, comment);
            haveStream_ = true;
        } else {
            ogg_stream_clear(&candidate);
        }
        if (setup)
            th_setup_free(setup);
        th_info_clear(&info);
        th_comment_clear(&comment);
    }
    return haveStream_;
}

bool TheoraDecoder::ReadRemainingHeaders(std::string& error)
{
    for (;;) {
        ogg_packet packet;
        const int peeked = ogg_stream_packetpeek(&stream_, &packet);
        if (peeked < 0) {
            ogg_stream_packetout(&stream_, &packet);  // a gap in the stream
            continue;
        }
        if (peeked == 1) {
            const int result = th_decode_headerin(&info_, &comment_, &setup_, &packet);
            if (result == 0)
                return true;  // the first frame: it stays for decoding
            if (result < 0) {
                error = "damaged Theora header";
                return false;
            }
            ogg_stream_packetout(&stream_, &packet);
            continue;
        }
        ogg_page page;
        if (NextPage(page)) {
            // Every page before the first frame is of this movie: a stream whose first page was lost
            // (a damaged sound) is one of its streams too, not the start of the next movie.
            if (!InLink(ogg_page_serialno(&page)))
                linkSerials_.push_back(ogg_page_serialno(&page));
            FeedPage(page);
        } else if (setup_) {
            return true;  // complete headers and no frame at all
        } else {
            error = "the file ends inside the Theora headers";
            return false;
        }
    }
}

bool TheoraDecoder::OpenLinkAt(std::int64_t offset, std::string& error)
{
    ReleaseStream();
    ogg_sync_reset(&sync_);
    sourceDone_ = false;
    if (!source_->Seek(offset)) {
        error = "the file can no longer be read";
        return false;
    }
    return ReadLinkHeaders(error);
}

bool TheoraDecoder::ReadLinkHeaders(std::string& error)
{
    if (!FindTheoraStream()) {
        error = sawAnyPage_ ? "no Theora stream in the file" : "not an Ogg file";
        return false;
    }
    return ReadRemainingHeaders(error) && CreateDecoder(error);
}

bool TheoraDecoder::StartLink(std::size_t link, std::string& error)
{
    const Link where = link < links_.size() ? links_[link] : Link{0, source_->GetSize(), 0, 0.0};
    Release();
    if (!OpenLinkAt(where.start, error))
        return false;
    link_ = link;
    current_ = where;
    return true;
}

bool TheoraDecoder::Restart(std::string& error)
{
    if (!StartLink(0, error))
        return false;
    pictureWidth_ = GetPictureWidth();
    pictureHeight_ = GetPictureHeight();
    frameRate_ = GetFrameRate();
    return true;
}

// The clip has one picture size and one frame rate (its seeks turn times into frame numbers).
bool TheoraDecoder::FitsTheClip() const
{
    return GetPictureWidth() == pictureWidth_ && GetPictureHeight() == pictureHeight_ && GetFrameRate() == frameRate_;
}

// Before measuring, the numbers run on from the movie before; once measured, the next movie is
// taken only when it was found playable.
bool TheoraDecoder::EnterNextLink(ogg_page& page)
{
    const std::size_t next = link_ + 1;
    if (!links_.empty() && next >= links_.size())
        return false;
    // Unmeasured, its place in the file is unknown: a seek starts from the first movie anyway.
    const Link where = links_.empty()
                           ? Link{0, source_->GetSize(), current_.firstFrame + nextIndex_, lastEndTime_}
                           : links_[next];
    ReleaseStream();
    pendingPage_ = page;
    havePendingPage_ = true;
    std::string error;
    if (!ReadLinkHeaders(error) || !FitsTheClip())
        return false;
    link_ = next;
    current_ = where;
    return true;
}

bool TheoraDecoder::CreateDecoder(std::string& error)
{
    // The header alone sizes the decoder's frames and ours: a damaged one must not reserve
    // gigabytes.
    if (info_.frame_width > kMaxPictureSide || info_.frame_height > kMaxPictureSide) {
        error = "the picture is too large";
        return false;
    }
    if (decoder_)
        th_decode_free(decoder_);
    decoder_ = th_decode_alloc(&info_, setup_);
    if (!decoder_) {
        error = "unsupported Theora stream";
        return false;
    }
    int postProcessing = 0;
    th_decode_ctl(decoder_, TH_DECCTL_SET_PPLEVEL, &postProcessing, sizeof postProcessing);
    return true;
}

// Numbers past any real movie's length come from damaged pages: they would overflow the counts
// and times made of them.
std::int64_t TheoraDecoder::FrameOfGranule(ogg_int64_t granule) const
{
    constexpr std::int64_t kMaxFrame = std::int64_t{1} << 40;
    const std::int64_t frame = decoder_ ? th_granule_frame(decoder_, granule) : -1;
    return frame <= kMaxFrame ? frame : -1;
}

// Calls `visit` (page, its offset) on each page starting at or after `offset` and before `limit`
// until it returns true. Leaves the sync state positioned after that page.
template <typename Visit>
bool TheoraDecoder::ScanPages(std::int64_t offset, std::int64_t limit, Visit visit)
{
    if (!source_->Seek(offset))
        return false;
    ogg_sync_reset(&sync_);
    sourceDone_ = false;
    havePendingPage_ = false;
    std::int64_t position = offset;
    while (position < limit) {
        ogg_page page;
        const long step = ogg_sync_pageseek(&sync_, &page);
        if (step < 0) {
            position -= step;  // bytes skipped to reach a page
            continue;
        }
        if (step == 0) {
            char* buffer = ogg_sync_buffer(&sync_, kReadBlock);
            const std::size_t read = source_->Read(buffer, kReadBlock);
            if (read == 0)
                return false;
            ogg_sync_wrote(&sync_, static_cast<long>(read));
            continue;
        }
        const std::int64_t start = position;
        position += step;
        if (visit(page, start))
            return true;
    }
    return false;
}

bool TheoraDecoder::FindFramePage(std::int64_t offset, std::int64_t limit, FramePage& found)
{
    return ScanPages(offset, limit, [&](ogg_page& page, std::int64_t start) {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        if (ogg_page_serialno(&page) != stream_.serialno || granule < 0)
            return false;
        const std::int64_t frame = FrameOfGranule(granule);
        if (frame < 0)
            return false;  // a header page
        found = {start, frame, granule};
        return true;
    });
}

bool TheoraDecoder::FindPage(std::int64_t offset, std::int64_t limit, std::int64_t& start, int& serial)
{
    return ScanPages(offset, limit, [&](ogg_page& page, std::int64_t at) {
        start = at;
        serial = ogg_page_serialno(&page);
        return true;
    });
}

bool TheoraDecoder::InLink(int serial) const
{
    return std::find(linkSerials_.begin(), linkSerials_.end(), serial) != linkSerials_.end();
}

// The pages of one chained movie all come before those of the next, so the first page of
// another serial number is found by bisection.
std::int64_t TheoraDecoder::LinkEnd(std::int64_t start)
{
    const std::int64_t size = source_->GetSize();
    std::int64_t low = start;
    std::int64_t high = size;
    while (high - low > kLinearRange) {
        const std::int64_t middle = low + (high - low) / 2;
        std::int64_t at = 0;
        int serial = 0;
        if (!FindPage(middle, high, at, serial))
            high = middle;
        else if (InLink(serial))
            low = at + 1;
        else
            high = at;
    }
    std::int64_t at = 0;
    int serial = 0;
    for (std::int64_t from = low; FindPage(from, size, at, serial); from = at + 1)
        if (!InLink(serial))
            return at;
    return size;
}

bool TheoraDecoder::LastFramePage(std::int64_t offset, std::int64_t limit, FramePage& found)
{
    bool any = false;
    FramePage page;
    while (FindFramePage(offset, limit, page)) {
        found = page;
        any = true;
        offset = page.start + 1;
    }
    return any;
}

// Bisection over the current movie's pages narrows the range to a few blocks; the rest is read
// page by page.
bool TheoraDecoder::PageBefore(std::int64_t frame, FramePage& found)
{
    std::int64_t low = current_.start;
    std::int64_t high = current_.end;
    bool any = false;
    while (high - low > kLinearRange) {
        const std::int64_t middle = low + (high - low) / 2;
        FramePage page;
        if (FindFramePage(middle, high, page) && page.frame < frame) {
            found = page;
            any = true;
            low = page.start + 1;
        } else {
            high = middle;
        }
    }
    FramePage page;
    std::int64_t offset = low;
    while (FindFramePage(offset, std::min(high + kLinearRange, current_.end), page) && page.frame < frame) {
        found = page;
        any = true;
        offset = page.start + 1;
    }
    return any;
}

bool TheoraDecoder::Measure(std::int64_t& frameCount, double& duration, std::string& error)
{
    links_.clear();
    notice_.clear();
    if (!Restart(error))
        return false;
    const std::int64_t size = source_->GetSize();
    std::vector<Link> links;
    Link link;
    for (;;) {
        link.end = LinkEnd(link.start);
        FramePage last;
        bool found = false;
        // The last frames are near the movie's end; a long stretch of other streams' pages
        // widens the look.
        for (std::int64_t window = 16 * kReadBlock; !found; window *= 4) {
            const std::int64_t from = std::max(link.start, link.end - window);
            found = LastFramePage(from, link.end, last);
            if (from == link.start)
                break;
        }
        links.push_back(link);
        link.firstFrame += found ? last.frame + 1 : 0;
        link.startTime += found ? th_granule_time(decoder_, last.granule) : 0.0;
        if (link.end <= link.start || link.end >= size || links.size() >= kMaxLinks)
            break;
        link.start = link.end;
        std::string why;
        if (!OpenLinkAt(link.start, why)) {
            notice_ = "more follows the first " + std::to_string(links.size()) +
                      " movie(s) in the file and is not played: " + why;
            break;
        }
        if (!FitsTheClip()) {
            notice_ = "a movie of another picture size or frame rate follows the first " +
                      std::to_string(links.size()) + " in the file and is not played";
            break;
        }
    }
    frameCount = link.firstFrame;
    duration = link.startTime;
    links_ = std::move(links);
    return Restart(error);
}

bool TheoraDecoder::SeekToFrame(std::int64_t target, std::string& error)
{
    std::size_t link = 0;
    while (link + 1 < links_.size() && target >= links_[link + 1].firstFrame)
        ++link;
    if ((link != link_ || !decoder_) && !StartLink(link, error))
        return false;
    target -= current_.firstFrame;
    FramePage before;
    if (target <= 0 || !PageBefore(target, before))
        return StartLink(link, error);
    // The keyframe that the last frame of that page depends on; decoding from it reaches the
    // target whatever keyframes lie between.
    const ogg_int64_t mask = (ogg_int64_t{1} << info_.keyframe_granule_shift) - 1;
    const std::int64_t keyframe = before.frame - static_cast<std::int64_t>(before.granule & mask);
    FramePage start;
    if (keyframe <= 0 || !PageBefore(keyframe, start))
        return StartLink(link, error);
    // Read from the start of that page: the packets completed on it end at its frame number.
    if (!source_->Seek(start.start))
        return StartLink(link, error);
    ogg_sync_reset(&sync_);
    sourceDone_ = false;
    havePendingPage_ = false;
    ogg_stream_reset(&stream_);
    if (!CreateDecoder(error))
        return false;
    ogg_page page;
    if (!ReadPage(page))
        return StartLink(link, error);
    ogg_stream_state counter;
    ogg_stream_init(&counter, stream_.serialno);
    ogg_stream_pagein(&counter, &page);
    ogg_packet packet;
    std::int64_t packets = 0;
    while (ogg_stream_packetout(&counter, &packet) == 1)
        ++packets;
    ogg_stream_clear(&counter);
    FeedPage(page);
    nextIndex_ = start.frame - packets + 1;
    awaitKeyframe_ = true;
    lastEndTime_ = 0.0;
    return true;
}

double TheoraDecoder::GetFrameRate() const
{
    return info_.fps_denominator ? static_cast<double>(info_.fps_numerator) / info_.fps_denominator : 0.0;
}

bool TheoraDecoder::DecodePacket(std::int64_t& index, double& endTime)
{
    if (!decoder_ || info_.fps_numerator == 0)
        return false;
    for (;;) {
        ogg_packet packet;
        const int result = ogg_stream_packetout(&stream_, &packet);
        if (result < 0)
            continue;  // a gap in the stream; the next page that ends a frame puts the count right
        if (result == 0) {
            ogg_page page;
            if (!NextPage(page))
                return false;
            // A start page after the frames: the next chained movie begins.
            if (ogg_page_bos(&page) && ogg_page_serialno(&page) != stream_.serialno) {
                if (!EnterNextLink(page))
                    return false;
                continue;
            }
            FeedPage(page);
            continue;
        }
        // The packet that ends a page carries the number of its frame.
        std::int64_t number = packet.granulepos >= 0 ? FrameOfGranule(packet.granulepos) : nextIndex_;
        if (number < 0)
            number = nextIndex_;  // a damaged granule position
        nextIndex_ = number + 1;
        if (awaitKeyframe_) {
            if (th_packet_iskeyframe(&packet) != 1)
                continue;
            awaitKeyframe_ = false;
        }
        ogg_int64_t granule = -1;
        const int decoded = th_decode_packetin(decoder_, &packet, &granule);
        // A damaged packet is skipped; the frames after it show what the decoder can make of them.
        if (decoded != 0 && decoded != TH_DUPFRAME)
            continue;
        index = current_.firstFrame + number;
        endTime = current_.startTime +
                  (static_cast<double>(number) + 1.0) * info_.fps_denominator / info_.fps_numerator;
        lastEndTime_ = endTime;
        return true;
    }
}

// Only the picture region is shown: coded frames are padded to multiples of 16. The chroma planes
// are read at the resolution the pixel format gives them.
void TheoraDecoder::ConvertPicture(VideoFrame& frame)
{
    th_ycbcr_buffer planes;
    th_decode_ycbcr_out(decoder_, planes);
    const int width = GetPictureWidth();
    const int height = GetPictureHeight();
    const int left = static_cast<int>(info_.pic_x);
    const int top = static_cast<int>(info_.pic_y);
    const int xShift = ChromaShiftX();
    const int yShift = ChromaShiftY();
    frame.format = FrameFormat::Bgra;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * height);
    std::uint32_t* out = frame.pixels.data();
    for (int i = 0; i < height; ++i) {
        const int row = top + i;
        const unsigned char* luma = planes[0].data + static_cast<std::ptrdiff_t>(row) * planes[0].stride;
        const unsigned char* cb = planes[1].data + static_cast<std::ptrdiff_t>(row >> yShift) * planes[1].stride;
        const unsigned char* cr = planes[2].data + static_cast<std::ptrdiff_t>(row >> yShift) * planes[2].stride;
        for (int j = 0; j < width; ++j) {
            const int column = left + j;
            *out++ = image::YCbCrToArgb(luma[column], cb[column >> xShift], cr[column >> xShift]);
        }
    }
}

// The picture's own rectangle of each plane. A picture that starts on an odd row or column of
// subsampled chroma does not start on a chroma sample; its chroma is then given at full
// resolution in that direction, so that every pixel keeps the sample the decoder meant for it.
void TheoraDecoder::CopyPlanes(VideoFrame& frame)
{
    th_ycbcr_buffer planes;
    th_decode_ycbcr_out(decoder_, planes);
    const int left = static_cast<int>(info_.pic_x);
    const int top = static_cast<int>(info_.pic_y);
    const int xShift = ChromaShiftX();
    const int yShift = ChromaShiftY();
    const bool alignedX = (left & ((1 << xShift) - 1)) == 0;
    const bool alignedY = (top & ((1 << yShift) - 1)) == 0;
    image::YCbCrPicture& picture = frame.planes;
    picture.Resize(GetPictureWidth(), GetPictureHeight(), alignedX ? xShift : 0, alignedY ? yShift : 0);
    frame.format = FrameFormat::YCbCr;
    frame.width = picture.width;
    frame.height = picture.height;
    std::uint8_t* luma = picture.planes[image::YCbCrPicture::kY].data();
    for (int i = 0; i < picture.height; ++i) {
        const unsigned char* in = planes[0].data + static_cast<std::ptrdiff_t>(top + i) * planes[0].stride;
        luma = std::copy_n(in + left, picture.width, luma);
    }
    // Cb and Cr side by side. The source's shifts and the output's are equal unless the output is
    // at full resolution.
    const int width = picture.PlaneWidth(image::YCbCrPicture::kCbCr);
    const int height = picture.PlaneHeight(image::YCbCrPicture::kCbCr);
    std::uint8_t* out = picture.planes[image::YCbCrPicture::kCbCr].data();
    for (int i = 0; i < height; ++i) {
        const std::ptrdiff_t row = (top + (i << picture.chromaShiftY)) >> yShift;
        const unsigned char* cb = planes[1].data + row * planes[1].stride;
        const unsigned char* cr = planes[2].data + row * planes[2].stride;
        for (int j = 0; j < width; ++j) {
            const int column = (left + (j << picture.chromaShiftX)) >> xShift;
            *out++ = cb[column];
            *out++ = cr[column];
        }
    }
}

} // namespace platform::video

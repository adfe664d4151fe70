// Reads the Theora stream of an Ogg file page by page and decodes its frames into BGRA pictures or
// Y'CbCr planes. A chained file (movies one after the other, each with streams of its own) plays
// its movies in turn as one clip, frame numbers and times running on from one to the next.
#pragma once

#include "platform/video/VideoClip.h"
#include "platform/video/theora/DataSource.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::video {

// Used by one thread at a time: the opener, then one of the manager's workers.
class TheoraDecoder
{
public:
    explicit TheoraDecoder(std::unique_ptr<DataSource> source);
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Reads the headers from the start of the file and makes a fresh decoder, so the next frame
    // is the first. Of several Theora streams starting together the one with the lowest serial
    // number plays.
    bool Restart(std::string& error);
    // Finds the chained movies (by bisection over the serial numbers of the pages), learns the
    // frame count and the end time of the last frame of each from its last pages, then restarts.
    // A chained movie whose picture differs in size from the first, or that holds no Theora
    // stream, ends the clip; `notice` then says so.
    bool Measure(std::int64_t& frameCount, double& duration, std::string& error);
    const std::string& GetNotice() const { return notice_; }
    // Places the reader so that the frames decoded next lead up to frame `target`: the pages are
    // found by bisection over the file on their granule positions, and decoding starts at the
    // keyframe before the target. The frames before the target still come out of DecodePacket
    // (their pictures are needed as references); the caller skips them. Falls back to a restart
    // when the file gives no usable granule positions.
    bool SeekToFrame(std::int64_t target, std::string& error);

    // Decodes the next frame of the stream: its 0-based number and the time it stops being due.
    // False at the end of the stream (or of what a truncated file holds).
    bool DecodePacket(std::int64_t& index, double& endTime);
    // The picture of the frame decoded last, in 32-bit pixels.
    void ConvertPicture(VideoFrame& frame);
    // The picture of the frame decoded last, as planes.
    void CopyPlanes(VideoFrame& frame);

    int GetPictureWidth() const { return static_cast<int>(info_.pic_width); }
    int GetPictureHeight() const { return static_cast<int>(info_.pic_height); }
    double GetFrameRate() const;
    int ChromaShiftX() const { return info_.pixel_fmt == TH_PF_444 ? 0 : 1; }
    int ChromaShiftY() const { return info_.pixel_fmt == TH_PF_420 ? 1 : 0; }
    // The end time of the last frame decoded since the restart; 0 before the first.
    double GetLastEndTime() const { return lastEndTime_; }

private:
    struct FramePage
    {
        std::int64_t start = 0;  // byte offset of the page
        std::int64_t frame = 0;  // number of the last frame that ends on it
        ogg_int64_t granule = 0;
    };

    // One movie of a chained file.
    struct Link
    {
        std::int64_t start = 0;       // byte offset of its first page
        std::int64_t end = 0;         // byte offset past its last page
        std::int64_t firstFrame = 0;  // the number of its first frame in the whole file
        double startTime = 0.0;       // the time its first frame starts
    };

    bool ReadPage(ogg_page& page);
    // The page put back by the header reading, else the next one read.
    bool NextPage(ogg_page& page);
    void FeedPage(ogg_page& page);
    bool FindTheoraStream();
    bool ReadRemainingHeaders(std::string& error);
    bool CreateDecoder(std::string& error);
    // Reads the headers of the movie whose pages begin at `offset` and makes its decoder.
    bool OpenLinkAt(std::int64_t offset, std::string& error);
    // Reads a movie's headers from its first start page on, and makes its decoder.
    bool ReadLinkHeaders(std::string& error);
    // The movie `link` of the measured ones, positioned at its first frame.
    bool StartLink(std::size_t link, std::string& error);
    // Goes on into the movie that the start page `page` begins, as the one measured next.
    bool EnterNextLink(ogg_page& page);
    // The first page starting at or after `offset` and before `limit`: its offset and serial.
    bool FindPage(std::int64_t offset, std::int64_t limit, std::int64_t& start, int& serial);
    // The offset past the last page of the movie that starts at `start`.
    std::int64_t LinkEnd(std::int64_t start);
    bool InLink(int serial) const;
    bool FitsTheClip() const;
    void ReleaseStream();
    template <typename Visit>
    bool ScanPages(std::int64_t offset, std::int64_t limit, Visit visit);
    // The first page of the video stream starting at or after `offset` and before `limit` that
    // ends a frame. Leaves the sync state positioned after that page.
    bool FindFramePage(std::int64_t offset, std::int64_t limit, FramePage& found);
    // The last such page starting in [offset, limit).
    bool LastFramePage(std::int64_t offset, std::int64_t limit, FramePage& found);
    // The last page ending a frame numbered below `frame`, by bisection.
    bool PageBefore(std::int64_t frame, FramePage& found);
    std::int64_t FrameOfGranule(ogg_int64_t granule) const;
    void Release();

    std::unique_ptr<DataSource> source_;
    bool sourceDone_ = false;
    // The chained movies that play, once measured; empty before.
    std::vector<Link> links_;
    std::size_t link_ = 0;
    // The serial numbers of the streams that the current movie starts with.
    std::vector<int> linkSerials_;
    // The current movie's byte range, frame number and time offsets.
    Link current_;
    // Of the first movie: the clip's.
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    double frameRate_ = 0.0;
    std::string notice_;
    ogg_sync_state sync_;
    ogg_stream_state stream_;
    bool haveStream_ = false;
    // A page read past the first pages of the streams, not yet given to the stream.
    ogg_page pendingPage_;
    bool havePendingPage_ = false;
    bool sawAnyPage_ = false;
    th_info info_;
    th_comment comment_;
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* decoder_ = nullptr;
    double lastEndTime_ = 0.0;
    // The number of the next frame the stream gives within its movie; pages that end a frame
    // correct it.
    std::int64_t nextIndex_ = 0;
    // After a seek the packets before the next keyframe cannot be decoded.
    bool awaitKeyframe_ = false;
};

} // namespace platform::video

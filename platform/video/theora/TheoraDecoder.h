// Reads the Theora stream of an Ogg file page by page and decodes its frames into BGRA pictures.
#pragma once

#include "platform/video/VideoClip.h"
#include "platform/video/theora/DataSource.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform::video {

// Used by one thread at a time: the opener, then the manager's worker.
class TheoraDecoder
{
public:
    explicit TheoraDecoder(std::unique_ptr<DataSource> source);
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Reads the headers from the start of the file and makes a fresh decoder, so the next frame
    // is the first. Of several Theora streams the one with the lowest serial number plays.
    bool Restart(std::string& error);
    // Reads the file to its end to learn the frame count and the end time of the last frame,
    // then restarts.
    bool Measure(std::int64_t& frameCount, double& duration, std::string& error);
    // The next frame; false at the end of the stream (or of what a truncated file holds).
    bool DecodeNext(VideoFrame& frame);

    int GetPictureWidth() const { return static_cast<int>(info_.pic_width); }
    int GetPictureHeight() const { return static_cast<int>(info_.pic_height); }
    double GetFrameRate() const;
    // The end time of the last frame decoded since the restart; 0 before the first.
    double GetLastEndTime() const { return lastEndTime_; }

private:
    bool ReadPage(ogg_page& page);
    void FeedPage(ogg_page& page);
    bool FindTheoraStream();
    bool ReadRemainingHeaders(std::string& error);
    void ConvertPicture(VideoFrame& frame);
    void Release();

    std::unique_ptr<DataSource> source_;
    bool sourceDone_ = false;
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
    // The granule position of the last page given to the stream; -1 before one that has it.
    ogg_int64_t lastFedGranule_ = -1;
};

} // namespace platform::video

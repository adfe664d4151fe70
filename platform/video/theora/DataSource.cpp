// The streaming and in-memory data sources of video clips.
#include "platform/video/theora/DataSource.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace platform::video {

namespace {

class FileSource : public DataSource
{
public:
    // Opens at the end so tellg gives the file length, then seeks back to the start for reading.
    explicit FileSource(const std::string& path) : file_(path, std::ios::binary | std::ios::ate)
    {
        if (file_.is_open())
            size_ = std::max<std::int64_t>(0, static_cast<std::int64_t>(file_.tellg()));
        file_.seekg(0);
    }
    bool IsOpen() const { return file_.is_open(); }

    std::size_t Read(char* buffer, std::size_t size) override
    {
        file_.read(buffer, static_cast<std::streamsize>(size));
        // gcount is the number of bytes actually read, which is fewer than size near the end of
        // the file.
        return static_cast<std::size_t>(file_.gcount());
    }

    bool Seek(std::int64_t offset) override
    {
        // Seeking exactly to the end is allowed; any offset past the size measured at open is
        // refused.
        if (offset < 0 || offset > size_)
            return false;
        // A short read leaves eof and fail flags set, and seekg would fail until they are cleared.
        file_.clear();
        file_.seekg(offset);
        return file_.good();
    }

    std::int64_t GetSize() const override { return size_; }

private:
    std::ifstream file_;
    std::int64_t size_ = 0;
};

class MemorySource : public DataSource
{
public:
    explicit MemorySource(std::vector<char> bytes) : bytes_(std::move(bytes)) {}

    std::size_t Read(char* buffer, std::size_t size) override
    {
        // Seek keeps position_ within the buffer and Read advances by at most what remains, so
        // this subtraction cannot wrap.
        const std::size_t count = std::min(size, bytes_.size() - position_);
        // An empty file has no buffer at all: memcpy must not see its null pointer.
        if (count == 0)
            return 0;
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }

    bool Seek(std::int64_t offset) override
    {
        if (offset < 0 || static_cast<std::uint64_t>(offset) > bytes_.size())
            return false;
        position_ = static_cast<std::size_t>(offset);
        return true;
    }

    std::int64_t GetSize() const override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    std::vector<char> bytes_;
    std::size_t position_ = 0;
};

} // namespace

std::unique_ptr<DataSource> MemoryDataSource(std::vector<char> bytes)
{
    return std::make_unique<MemorySource>(std::move(bytes));
}

std::unique_ptr<DataSource> OpenDataSource(const std::string& resolvedPath, DataSourceMode mode)
{
    // The whole file is read into memory up front, within the resource read limit; a failed read
    // yields no source.
    if (mode == DataSourceMode::InMemory) {
        std::string contents;
        if (!platform::ReadWholeFile(resolvedPath, contents, platform::ReadLimit::Resource, platform::PathMatch::Exact))
            return nullptr;
        return MemoryDataSource(std::vector<char>(contents.begin(), contents.end()));
    }
    // Streamed from the file: only a regular file, which opening never blocks on.
    platform::ReadProblem problem;
    // The descriptor only vets the path as a regular file; it is closed and the path is reopened
    // by the stream.
    const int fd = platform::OpenRegularFile(resolvedPath, problem);
    if (fd < 0)
        return nullptr;
    close(fd);
    auto source = std::make_unique<FileSource>(resolvedPath);
    if (!source->IsOpen())
        return nullptr;
    return source;
}

} // namespace platform::video

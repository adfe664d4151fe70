// The streaming and in-memory data sources of video clips.
#include "platform/video/theora/DataSource.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform::video {

namespace {

class FileSource : public DataSource
{
public:
    explicit FileSource(const std::string& path) : file_(path, std::ios::binary) {}
    bool IsOpen() const { return file_.is_open(); }

    std::size_t Read(char* buffer, std::size_t size) override
    {
        file_.read(buffer, static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(file_.gcount());
    }

    bool Rewind() override
    {
        file_.clear();
        file_.seekg(0);
        return file_.good();
    }

private:
    std::ifstream file_;
};

class MemorySource : public DataSource
{
public:
    explicit MemorySource(std::vector<char> bytes) : bytes_(std::move(bytes)) {}

    std::size_t Read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }

    bool Rewind() override
    {
        position_ = 0;
        return true;
    }

private:
    std::vector<char> bytes_;
    std::size_t position_ = 0;
};

} // namespace

std::unique_ptr<DataSource> OpenDataSource(const std::string& resolvedPath, DataSourceMode mode)
{
    if (mode == DataSourceMode::InMemory) {
        std::ifstream file(resolvedPath, std::ios::binary);
        if (!file)
            return nullptr;
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.bad())
            return nullptr;
        return std::make_unique<MemorySource>(std::move(bytes));
    }
    auto source = std::make_unique<FileSource>(resolvedPath);
    if (!source->IsOpen())
        return nullptr;
    return source;
}

} // namespace platform::video

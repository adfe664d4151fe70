// Where a clip's bytes come from: the file itself, or a copy of it in memory.
#pragma once

#include "platform/video/VideoManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::video {

class DataSource
{
public:
    virtual ~DataSource() = default;
    // Up to `size` bytes; 0 at the end or when the file cannot be read further.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // Moves to byte `offset` (0 .. GetSize()); false when that is not possible.
    virtual bool Seek(std::int64_t offset) = 0;
    virtual std::int64_t GetSize() const = 0;
};

// Null when the file cannot be opened (or, in memory, read).
std::unique_ptr<DataSource> OpenDataSource(const std::string& resolvedPath, DataSourceMode mode);
// The bytes of a file already read.
std::unique_ptr<DataSource> MemoryDataSource(std::vector<char> bytes);

} // namespace platform::video

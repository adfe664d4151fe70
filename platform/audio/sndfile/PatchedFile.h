// A file opened through libsndfile with some of its header's bytes replaced as they are read, to
// mend what a writer got wrong (internal to this folder).
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

struct BytePatch
{
    std::int64_t at = 0;
    std::string bytes;
};

class PatchedFile
{
public:
    // Null when the file cannot be opened or libsndfile refuses it (sf_error(nullptr) then says why).
    static std::unique_ptr<PatchedFile> Open(const std::string& resolvedPath, std::vector<BytePatch> patches,
                                             SF_INFO& info);
    ~PatchedFile();
    PatchedFile(const PatchedFile&) = delete;
    PatchedFile& operator=(const PatchedFile&) = delete;

    SNDFILE* Get() const { return m_sndfile; }

private:
    PatchedFile(std::FILE* file, std::int64_t length, std::vector<BytePatch> patches);

    static sf_count_t Length(void* self);
    static sf_count_t Seek(sf_count_t offset, int whence, void* self);
    static sf_count_t Read(void* buffer, sf_count_t count, void* self);
    static sf_count_t Write(const void*, sf_count_t, void*);
    static sf_count_t Tell(void* self);

    std::FILE* m_file;
    std::int64_t m_length;
    std::vector<BytePatch> m_patches;
    SNDFILE* m_sndfile = nullptr;
};

} // namespace platform::audio

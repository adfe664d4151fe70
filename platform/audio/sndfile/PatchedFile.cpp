// libsndfile's virtual file calls on a stdio file, the patches laid over what is read.
#include "platform/audio/sndfile/PatchedFile.h"
#include "platform/files/Files.h"

#include <cstdio>

namespace platform::audio {

std::unique_ptr<PatchedFile> PatchedFile::Open(const std::string& resolvedPath, std::vector<BytePatch> patches,
                                               SF_INFO& info)
{
    info = SF_INFO{};
    std::FILE* file = platform::OpenRegularFileStream(resolvedPath);
    if (!file)
        return nullptr;
    const bool measured = fseeko(file, 0, SEEK_END) == 0;
    const std::int64_t length = measured ? std::int64_t(ftello(file)) : -1;
    if (length < 0 || fseeko(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return nullptr;
    }
    std::unique_ptr<PatchedFile> patched(new PatchedFile(file, length, std::move(patches)));
    SF_VIRTUAL_IO calls{Length, Seek, Read, Write, Tell};
    // The object's own address is libsndfile's user data, which each callback casts back; the
    // destructor closes the handle before the stdio file those callbacks read.
    patched->m_sndfile = sf_open_virtual(&calls, SFM_READ, &info, patched.get());
    // On failure the unique_ptr destroys the object, which closes the stdio file; m_sndfile is
    // null, so sf_close is skipped.
    if (!patched->m_sndfile)
        return nullptr;
    return patched;
}

PatchedFile::PatchedFile(std::FILE* file, std::int64_t length, std::vector<BytePatch> patches)
    : m_file(file), m_length(length), m_patches(std::move(patches))
{
}

PatchedFile::~PatchedFile()
{
    // The handle is closed first because the callbacks still use m_file until sf_close returns.
    if (m_sndfile)
        sf_close(m_sndfile);
    std::fclose(m_file);
}

sf_count_t PatchedFile::Length(void* self)
{
    return static_cast<PatchedFile*>(self)->m_length;
}

sf_count_t PatchedFile::Seek(sf_count_t offset, int whence, void* self)
{
    std::FILE* file = static_cast<PatchedFile*>(self)->m_file;
    if (fseeko(file, off_t(offset), whence) != 0)
        return -1;
    return ftello(file);
}

sf_count_t PatchedFile::Read(void* buffer, sf_count_t count, void* self)
{
    const PatchedFile& patched = *static_cast<PatchedFile*>(self);
    if (count <= 0)
        return 0;
    // Each patch byte sits at file offset patch.at + i and lands at buffer index (patch.at + i -
    // at). For example, a read at 100 returning 50 bytes and a 4-byte patch at 120 replace indices
    // 20 to 23. A failed ftello gives -1, and then nothing is patched.
    const std::int64_t at = ftello(patched.m_file);
    const std::size_t read = std::fread(buffer, 1, std::size_t(count), patched.m_file);
    char* bytes = static_cast<char*>(buffer);
    for (const BytePatch& patch : patched.m_patches)
        for (std::size_t i = 0; i < patch.bytes.size(); ++i)
        {
            const std::int64_t offset = patch.at + std::int64_t(i) - at;
            if (at >= 0 && offset >= 0 && offset < std::int64_t(read))
                bytes[offset] = patch.bytes[i];
        }
    return sf_count_t(read);
}

sf_count_t PatchedFile::Write(const void*, sf_count_t, void*)
{
    // Writes always report zero bytes, since the file is only ever opened for reading.
    return 0;
}

sf_count_t PatchedFile::Tell(void* self)
{
    return ftello(static_cast<PatchedFile*>(self)->m_file);
}

} // namespace platform::audio

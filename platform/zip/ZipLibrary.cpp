// libzip opened by its versioned name, the one the package installs for programs that use it.
#include "platform/zip/ZipLibrary.h"

#include "platform/system/SharedLibrary.h"

namespace platform {

ZipLibrary LoadZipLibrary(const std::string& fileName)
{
    SharedLibrary library(fileName);
    ZipLibrary zip;
    library.Find("zip_open", zip.open);
    library.Find("zip_discard", zip.discard);
    library.Find("zip_get_num_entries", zip.get_num_entries);
    library.Find("zip_stat_index", zip.stat_index);
    library.Find("zip_fopen_index", zip.fopen_index);
    library.Find("zip_fopen_index_encrypted", zip.fopen_index_encrypted);
    library.Find("zip_fread", zip.fread);
    library.Find("zip_fclose", zip.fclose);
    library.Find("zip_get_error", zip.get_error);
    library.Find("zip_file_get_error", zip.file_get_error);
    library.Find("zip_error_code_zip", zip.error_code_zip);
    library.Find("zip_error_clear", zip.error_clear);
    // Find leaves a pointer null for a name it cannot resolve; the library's failure text tells
    // callers this ZipLibrary cannot be used.
    zip.failure = library.Failure();
    return zip;
}

const ZipLibrary& Libzip()
{
    // C++ initializes this static once even when threads race, and a failed load is kept too, so
    // later calls never retry it.
    static const ZipLibrary zip = LoadZipLibrary("libzip.so.4");
    return zip;
}

} // namespace platform

// The libzip functions the zip reader calls, looked up when the first archive is opened rather
// than linked, so that the program's start does not load libzip and what it brings with it
// (internal to this folder).
#pragma once

#include <zip.h>

#include <string>

namespace platform {

struct ZipLibrary
{
    decltype(&zip_open) open = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_get_num_entries) get_num_entries = nullptr;
    decltype(&zip_stat_index) stat_index = nullptr;
    decltype(&zip_fopen_index) fopen_index = nullptr;
    decltype(&zip_fopen_index_encrypted) fopen_index_encrypted = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
    decltype(&zip_get_error) get_error = nullptr;
    decltype(&zip_file_get_error) file_get_error = nullptr;
    decltype(&zip_error_code_zip) error_code_zip = nullptr;
    decltype(&zip_error_clear) error_clear = nullptr;

    // Empty when every function above was found; else why no archive can be read.
    std::string failure;
};

// Loads the library `fileName` and looks the functions up in it.
ZipLibrary LoadZipLibrary(const std::string& fileName);

// The process's libzip, loaded at the first call from any thread and kept.
const ZipLibrary& Libzip();

} // namespace platform

// Entries encrypted with the WinZip AES scheme (internal to this folder).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

enum class AesOutcome { Decrypted, WrongPassword, Damaged };

// Decrypts an entry's stored bytes (salt, password check, data, authentication code) with a key of
// `strength` (1, 2, 3: 128, 192, 256 bits) derived from `password`. The data are given out only
// when their authentication code matches.
AesOutcome DecryptWinzipAes(const std::vector<unsigned char>& stored, int strength, const std::string& password,
                            std::vector<unsigned char>& data);

} // namespace platform

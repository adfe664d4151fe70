// The WinZip AES scheme over nettle: keys from PBKDF2-HMAC-SHA1 with 1000 rounds, AES in counter
// mode with a little-endian counter from 1, and the first 10 bytes of an HMAC-SHA1 of the
// encrypted data as authentication code.
#include "platform/zip/WinzipAes.h"

#include <nettle/aes.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>

#include <cstdint>

namespace platform {
namespace {

// The password check value is the 2 bytes PBKDF2 produces after both keys, compared against the 2
// bytes stored after the salt.
constexpr std::size_t kCheckSize = 2;
constexpr std::size_t kCodeSize = 10;
constexpr unsigned kRounds = 1000;

// The key schedules of the three key sizes behind one block function.
class BlockCipher
{
public:
    // Any key size other than 16 or 24 bytes takes the AES-256 schedule; DecryptWinzipAes only
    // passes 16, 24 or 32.
    BlockCipher(std::size_t keySize, const std::uint8_t* key) : m_keySize(keySize)
    {
        if (keySize == AES128_KEY_SIZE)
            aes128_set_encrypt_key(&m_128, key);
        else if (keySize == AES192_KEY_SIZE)
            aes192_set_encrypt_key(&m_192, key);
        else
            aes256_set_encrypt_key(&m_256, key);
    }

    void Encrypt(const std::uint8_t* in, std::uint8_t* out) const
    {
        if (m_keySize == AES128_KEY_SIZE)
            aes128_encrypt(&m_128, AES_BLOCK_SIZE, out, in);
        else if (m_keySize == AES192_KEY_SIZE)
            aes192_encrypt(&m_192, AES_BLOCK_SIZE, out, in);
        else
            aes256_encrypt(&m_256, AES_BLOCK_SIZE, out, in);
    }

private:
    // Selects the one schedule below that the constructor fills; Encrypt reads only that one.
    std::size_t m_keySize;
    aes128_ctx m_128;
    aes192_ctx m_192;
    aes256_ctx m_256;
};

} // namespace

AesOutcome DecryptWinzipAes(const std::vector<unsigned char>& stored, int strength, const std::string& password,
                            std::vector<unsigned char>& data)
{
    if (strength < 1 || strength > 3)
        return AesOutcome::Damaged;
    // For example, strength 3 gives 8 + 24 = 32 key bytes and a 16-byte salt.
    const std::size_t keySize = 8 + 8 * std::size_t(strength);  // 16, 24, 32 bytes
    const std::size_t saltSize = keySize / 2;
    // The smallest entry holds no data: for strength 1 that is 8 + 2 + 10 = 20 bytes.
    if (stored.size() < saltSize + kCheckSize + kCodeSize)
        return AesOutcome::Damaged;

    // The PBKDF2 output is laid out as the AES key, then the HMAC key, then the check value: 16 +
    // 16 + 2 = 34 bytes for strength 1.
    std::vector<std::uint8_t> keys(2 * keySize + kCheckSize);
    pbkdf2_hmac_sha1(password.size(), reinterpret_cast<const std::uint8_t*>(password.data()), kRounds, saltSize,
                     stored.data(), keys.size(), keys.data());
    // A wrong password that matches these 2 bytes by chance still yields a wrong HMAC key, so it
    // ends as Damaged below.
    if (!memeql_sec(keys.data() + 2 * keySize, stored.data() + saltSize, kCheckSize))
        return AesOutcome::WrongPassword;

    const std::uint8_t* encrypted = stored.data() + saltSize + kCheckSize;
    const std::size_t size = stored.size() - saltSize - kCheckSize - kCodeSize;
    hmac_sha1_ctx mac;
    // The code covers the encrypted bytes, so it is checked before anything is decrypted.
    hmac_sha1_set_key(&mac, keySize, keys.data() + keySize);
    hmac_sha1_update(&mac, size, encrypted);
    std::uint8_t code[kCodeSize];
    hmac_sha1_digest(&mac, kCodeSize, code);
    if (!memeql_sec(code, encrypted + size, kCodeSize))
        return AesOutcome::Damaged;

    const BlockCipher cipher(keySize, keys.data());
    std::uint8_t counter[AES_BLOCK_SIZE] = {};
    std::uint8_t stream[AES_BLOCK_SIZE];
    data.resize(size);
    for (std::size_t at = 0; at < size; at += AES_BLOCK_SIZE)
    {
        // Counter bytes are incremented from byte 0 with carry, so the first block uses 1; after
        // 255 blocks byte 0 wraps to 0 and byte 1 becomes 1.
        for (std::size_t i = 0; i < AES_BLOCK_SIZE && ++counter[i] == 0; ++i)
        {
        }
        cipher.Encrypt(counter, stream);
        // The last block may be partial: 20 data bytes use all 16 stream bytes, then 4.
        for (std::size_t i = 0; i < AES_BLOCK_SIZE && at + i < size; ++i)
            data[at + i] = encrypted[at + i] ^ stream[i];
    }
    return AesOutcome::Decrypted;
}

} // namespace platform

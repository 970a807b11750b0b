#include "Auth.h"

#include "Setting.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace radiolink {

namespace {

// Placeholder values of the firmware contract, kept in this one record so that a build for real
// devices sets them in one place.
AuthConfig DefaultAuthConfig()
{
    AuthConfig c;
    c.key = {0x52, 0x4C, 0x6B, 0x31, 0x9E, 0x07, 0xD3, 0x45, 0x18, 0xA2, 0x6F, 0xC0, 0x3B, 0x84, 0xE9, 0x5D};
    c.address = {0x4A, 0x4C, 0x52, 0x4C, 0x01, 0x02};
    c.confirmation = {'A', 'U', 'T', 'H'};
    return c;
}

Setting<AuthConfig>& ConfigSlot()
{
    static Setting<AuthConfig> config(DefaultAuthConfig());
    return config;
}

struct Tables {
    uint8_t exp[256];
    uint8_t log[256];
    Tables()
    {
        unsigned v = 1;
        for (int x = 0; x < 256; ++x) {
            exp[x] = static_cast<uint8_t>(v == 256 ? 0 : v);
            log[exp[x]] = static_cast<uint8_t>(x);
            v = (v * 45) % 257;
        }
    }
};

const Tables& T()
{
    static const Tables tables;
    return tables;
}

// Bytes whose key addition is XOR in the first addition (and addition in the second).
constexpr bool kXorByte[16] = {true, false, false, true, true, false, false, true,
                               true, false, false, true, true, false, false, true};

void MixKey(uint8_t block[16], const uint8_t key[16])
{
    for (int i = 0; i < 16; ++i)
        block[i] = kXorByte[i] ? block[i] ^ key[i] : static_cast<uint8_t>(block[i] + key[i]);
}

} // namespace

AuthConfig CurrentAuthConfig() { return ConfigSlot().Get(); }
void SetAuthConfig(const AuthConfig& config) { ConfigSlot().Set(config); }

uint8_t SaferExp(uint8_t x) { return T().exp[x]; }
uint8_t SaferLog(uint8_t x) { return T().log[x]; }

void SaferPlusKeySchedule(const uint8_t key[16], RoundKeys& out)
{
    uint8_t reg[17];
    reg[16] = 0;
    for (int j = 0; j < 16; ++j) {
        reg[j] = key[j];
        reg[16] ^= key[j];
        out[0][j] = key[j];
    }
    for (int i = 2; i <= 17; ++i) {
        for (uint8_t& b : reg)
            b = static_cast<uint8_t>((b << 3) | (b >> 5));
        for (int j = 0; j < 16; ++j) {
            const uint8_t bias = SaferExp(SaferExp(static_cast<uint8_t>((17 * i + j + 1) & 0xFF)));
            out[i - 1][j] = static_cast<uint8_t>(reg[(i - 1 + j) % 17] + bias);
        }
    }
}

void ArmenianShuffle(uint8_t block[16])
{
    static constexpr int p[16] = {8, 11, 12, 15, 2, 1, 6, 5, 10, 9, 14, 13, 0, 7, 4, 3};
    uint8_t old[16];
    std::memcpy(old, block, 16);
    for (int k = 0; k < 16; ++k)
        block[k] = old[p[k]];
}

void SaferPlusRound(int round, uint8_t block[16], const RoundKeys& keys)
{
    MixKey(block, keys[2 * static_cast<size_t>(round)].data());
    const uint8_t* k2 = keys[2 * static_cast<size_t>(round) + 1].data();
    for (int i = 0; i < 16; ++i) {
        if (kXorByte[i])
            block[i] = static_cast<uint8_t>(SaferExp(block[i]) + k2[i]);
        else
            block[i] = SaferLog(block[i]) ^ k2[i];
    }
    for (int layer = 0; layer < 4; ++layer) {
        for (int i = 0; i < 16; i += 2) {
            const uint8_t x = block[i];
            const uint8_t y = block[i + 1];
            block[i] = static_cast<uint8_t>(2 * x + y);
            block[i + 1] = static_cast<uint8_t>(x + y);
        }
        if (layer < 3)
            ArmenianShuffle(block);
    }
}

void SaferPlusEncrypt(uint8_t block[16], const RoundKeys& keys, bool modified)
{
    uint8_t input[16];
    std::memcpy(input, block, 16);
    for (int r = 0; r < 8; ++r) {
        if (modified && r == 2)
            MixKey(block, input);
        SaferPlusRound(r, block, keys);
    }
    MixKey(block, keys[16].data());
}

void ComputeAuthResponse(const AuthConfig& config, const uint8_t challenge[16], uint8_t response[16])
{
    static constexpr uint8_t kOffset[16] = {233, 229, 223, 193, 179, 167, 149, 131,
                                            233, 229, 223, 193, 179, 167, 149, 131};
    static constexpr bool kOffsetAdds[16] = {true,  false, true,  false, true,  false, true,  false,
                                             false, true,  false, true,  false, true,  false, true};
    RoundKeys keys;
    SaferPlusKeySchedule(config.key.data(), keys);
    uint8_t y[16];
    std::memcpy(y, challenge, 16);
    SaferPlusEncrypt(y, keys, false);
    for (int i = 0; i < 16; ++i)
        y[i] = static_cast<uint8_t>((y[i] ^ challenge[i]) + config.address[static_cast<size_t>(i % 6)]);

    uint8_t offsetKey[16];
    for (int i = 0; i < 16; ++i)
        offsetKey[i] = kOffsetAdds[i] ? static_cast<uint8_t>(config.key[static_cast<size_t>(i)] + kOffset[i])
                                      : config.key[static_cast<size_t>(i)] ^ kOffset[i];
    SaferPlusKeySchedule(offsetKey, keys);
    SaferPlusEncrypt(y, keys, true);
    std::memcpy(response, y, 16);
    // Key material does not outlive the computation.
    std::memset(offsetKey, 0, sizeof offsetKey);
    for (auto& k : keys)
        k.fill(0);
}

void ComputeAuthResponse(const uint8_t challenge[16], uint8_t response[16])
{
    ComputeAuthResponse(CurrentAuthConfig(), challenge, response);
}

std::vector<uint8_t> BuildAuthAnswer(const AuthConfig& config, const uint8_t* challengeMessage, size_t length)
{
    uint8_t challenge[16] = {};
    if (challengeMessage && length > 1)
        std::memcpy(challenge, challengeMessage + 1, std::min<size_t>(16, length - 1));
    std::vector<uint8_t> answer(17);
    answer[0] = 0x01;
    ComputeAuthResponse(config, challenge, answer.data() + 1);
    return answer;
}

std::vector<uint8_t> BuildAuthAnswer(const uint8_t* challengeMessage, size_t length)
{
    return BuildAuthAnswer(CurrentAuthConfig(), challengeMessage, length);
}

bool MakeChallenge(uint8_t challenge[16])
{
    size_t have = 0;
    while (have < 16) {
        const ssize_t n = getrandom(challenge + have, 16 - have, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        have += static_cast<size_t>(n);
    }
    return true;
}

} // namespace radiolink

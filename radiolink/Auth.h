#pragma once
// Mutual authentication with the receiver and its paired device: the E1 function of Bluetooth
// legacy authentication (SAFER+ based), answering the whole 16-byte output.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace radiolink {

// The values shared with the devices' firmware. Secrets: never logged or shown.
struct AuthConfig {
    std::array<uint8_t, 16> key{};
    std::array<uint8_t, 6> address{};
    std::array<uint8_t, 4> confirmation{}; // ASCII word sent in the confirmation message
};

// The process-wide record the procedures use (the firmware contract's values unless replaced).
AuthConfig CurrentAuthConfig();
void SetAuthConfig(const AuthConfig& config);

using RoundKeys = std::array<std::array<uint8_t, 16>, 17>; // K1 .. K17 at indices 0 .. 16

uint8_t SaferExp(uint8_t x); // e(x) = 45^x mod 257, 256 taken as 0
uint8_t SaferLog(uint8_t x); // l, the inverse of e
void SaferPlusKeySchedule(const uint8_t key[16], RoundKeys& out);
void SaferPlusRound(int round, uint8_t block[16], const RoundKeys& keys);
void SaferPlusEncrypt(uint8_t block[16], const RoundKeys& keys, bool modified);
void ArmenianShuffle(uint8_t block[16]);

// E1 under the given key and address; the configured record when none is given.
void ComputeAuthResponse(const uint8_t challenge[16], uint8_t response[16]);
void ComputeAuthResponse(const AuthConfig& config, const uint8_t challenge[16], uint8_t response[16]);

// 0x01 followed by the response to bytes 1 .. 16 of a challenge message (0x00 + 16 bytes). A
// shorter message answers the challenge padded with zeros instead of reading past its end.
std::vector<uint8_t> BuildAuthAnswer(const uint8_t* challengeMessage, size_t length = 17);
std::vector<uint8_t> BuildAuthAnswer(const AuthConfig& config, const uint8_t* challengeMessage, size_t length = 17);

// 16 random challenge bytes from the kernel's generator; false when it cannot deliver them.
bool MakeChallenge(uint8_t challenge[16]);

} // namespace radiolink

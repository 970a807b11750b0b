// Writes the speaker-test sounds: one short tone burst per speaker position, 16-bit mono PCM at
// 48 kHz, so the program ships no recorded audio. Usage: make_test_sounds <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {
struct Sound {
    const char* file;
    double frequency; // hertz; the woofer's sits low
};
constexpr Sound kSounds[] = {
    {"Center.wav", 660.0},   {"R-Front.wav", 740.0},        {"R-Surround.wav", 830.0}, {"R-BackSurround.wav", 880.0},
    {"Subwoofer.wav", 60.0}, {"L-BackSurround.wav", 587.0}, {"L-Surround.wav", 523.0}, {"L-Front.wav", 494.0},
};
constexpr int kRate = 48000;
constexpr double kSeconds = 0.9;

void Put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::string Wave(double frequency)
{
    const int frames = static_cast<int>(kRate * kSeconds);
    std::vector<std::int16_t> samples(frames);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Three bursts of 0.2 s with 0.1 s pauses, each faded in and out to avoid clicks.
        const double inBurst = std::fmod(t, 0.3);
        double gain = 0.0;
        if (inBurst < 0.2)
            gain = std::sin(std::numbers::pi * inBurst / 0.2);
        samples[i] = static_cast<std::int16_t>(
            std::lround(0.5 * 32767.0 * gain * std::sin(2.0 * std::numbers::pi * frequency * t)));
    }
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * 2);
    std::string out = "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (std::int16_t s : samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_sounds <folder>\n");
        return 2;
    }
    for (const Sound& s : kSounds) {
        const std::string path = std::string(argv[1]) + "/" + s.file;
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = Wave(s.frequency);
        if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

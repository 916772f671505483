#ifndef SOUNDGEN_WAV_H
#define SOUNDGEN_WAV_H

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a 16-bit PCM mono WAV file.
std::vector<uint8_t> encodeWav(const std::vector<int16_t> &samples, int rate);

// Writes the file next to its final name and renames it over, so that a
// failed write never leaves a half-written sound behind. False on failure.
bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes);

#endif

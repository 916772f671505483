/*
 * Builds a sound file in memory and puts it on disk in one step. encodeWav() appends header and
 * samples through the small put helpers, which fix the byte order whatever the machine.
 * writeFile() knows nothing of the format and takes any bytes.
 */
#include "Wav.h"

#include <cstdio>
#include <fstream>

namespace {

// Low byte first, as WAV requires: 22050 (0x5622) becomes 22 56.
void put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t> &b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void putTag(std::vector<uint8_t> &b, const char *tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

} // namespace

std::vector<uint8_t> encodeWav(const std::vector<int16_t> &samples, int rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // The size excludes the tag and this field: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);                              // chunk size
    put16(b, 1);                               // PCM
    put16(b, 1);                               // mono
    put32(b, static_cast<uint32_t>(rate));
    put32(b, static_cast<uint32_t>(rate) * 2); // bytes per second
    put16(b, 2);                               // bytes per frame
    put16(b, 16);                              // bits per sample
    putTag(b, "data");
    put32(b, dataBytes);
    for (int16_t s : samples)
        put16(b, static_cast<uint16_t>(s));
    return b;
}

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char *>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show only now; the stream is checked
        // afterwards for that reason.
        out.close();
        if (!out) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    // The temporary name shares the target's folder, so the rename stays within one file system.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

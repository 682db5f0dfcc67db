#include "engine/audio/OggInfo.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {

namespace {

constexpr size_t kPageHeader = 27;       // "OggS", version, flags, granule, serial, sequence, CRC, segments
constexpr long kTailBytes = 65536;       // a page is at most about 64 KiB: the last one starts within this
constexpr unsigned char kFirstPage = 2;  // flags
constexpr unsigned char kLastPage = 4;

std::uint32_t Crc(const unsigned char* data, size_t size) {
    // The Ogg CRC: polynomial 0x04c11db7, not reflected, starting at 0; the page's own CRC field reads 0.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = i >= 22 && i < 26 ? 0 : data[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The length of a whole, valid page at `at` (header, segment table and body within `size`), or 0.
size_t PageAt(const unsigned char* data, size_t size, size_t at) {
    if (size - at < kPageHeader || std::memcmp(data + at, "OggS", 4) != 0 || data[at + 4] != 0)
        return 0;
    const size_t segments = data[at + 26];
    if (size - at < kPageHeader + segments)
        return 0;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += data[at + kPageHeader + i];
    const size_t length = kPageHeader + segments + body;
    if (size - at < length || Crc(data + at, length) != Le32(data + at + 22))
        return 0;
    return length;
}

struct File {
    std::FILE* f;
    ~File() {
        if (f)
            std::fclose(f);
    }
};

}  // namespace

bool ReadOggInfo(const std::filesystem::path& path, OggInfo& info) {
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f || std::fseek(file.f, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.f);
    if (size < static_cast<long>(kPageHeader))
        return false;

    // The first page holds the identification header alone.
    std::vector<unsigned char> head(static_cast<size_t>(std::min(size, 65536L + 282L)));
    if (std::fseek(file.f, 0, SEEK_SET) != 0 ||
        std::fread(head.data(), 1, head.size(), file.f) != head.size())
        return false;
    const size_t first = PageAt(head.data(), head.size(), 0);
    if (first == 0 || !(head[5] & kFirstPage))
        return false;
    const unsigned char* id = head.data() + kPageHeader + head[26];
    if (first < kPageHeader + head[26] + 30u || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 ||
        Le32(id + 7) != 0 || id[11] == 0 || Le32(id + 12) == 0 || !(id[29] & 1))
        return false;
    info.channels = id[11];
    info.rate = static_cast<long>(Le32(id + 12));

    // The last page: the first whole page from 64 KiB before the end, then page by page to the one flagged
    // last (or the last one there is).
    const long from = size > kTailBytes ? size - kTailBytes : 0;
    std::vector<unsigned char> tail(static_cast<size_t>(size - from));
    if (std::fseek(file.f, from, SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), file.f) != tail.size())
        return false;
    size_t at = 0, length = 0;
    while (at < tail.size() && (length = PageAt(tail.data(), tail.size(), at)) == 0) ++at;
    if (length == 0)
        return false;
    for (;;) {
        if (tail[at + 5] & kLastPage)
            break;
        size_t next = at + length, nextLength = 0;
        while (next < tail.size() && (nextLength = PageAt(tail.data(), tail.size(), next)) == 0) ++next;
        if (nextLength == 0)
            break;
        at = next;
        length = nextLength;
    }
    const std::uint32_t lo = Le32(tail.data() + at + 6), hi = Le32(tail.data() + at + 10);
    if (lo == 0xffffffffu && hi == 0xffffffffu)
        return false;  // no granule position on the last page: the length is unknown
    info.frames = hi ? 0xfffffffeu : lo;
    return info.frames > 0;
}

}  // namespace engine

#pragma once
/// What loading needs of an Ogg Vorbis file, read without setting up a decoder: the channels and rate of its
/// identification header, and its length in frames from the granule position of its last page, found as a
/// decoder finds it (pages checked by their CRC, from 64 KiB before the end, followed to the page that
/// ends the stream).

#include <cstdint>
#include <filesystem>

namespace engine {

struct OggInfo {
    int channels = 0;
    long rate = 0;
    std::uint64_t frames = 0;
};

/// False when the file is not an Ogg Vorbis stream that starts with its identification header and has a
/// readable last page.
bool ReadOggInfo(const std::filesystem::path& file, OggInfo& info);

}  // namespace engine

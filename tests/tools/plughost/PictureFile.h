// Pictures the tests compare: the plug-ins' committed BMP files and the
// snapshots plughost writes (PNG natively, BMP on Windows, where plughost
// has no PNG encoder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    /// 0x00RRGGBB, row by row from the top.
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

/// An uncompressed BMP of 8 (palettised), 24 or 32 bits; an empty picture when it cannot be read.
Picture readBmp(const std::string& path);

/// A snapshot as plughost wrote it, by its name's ending; empty when it cannot be read.
Picture readSnapshot(const std::string& path);

/// The ending of a snapshot's name that this build's plughost writes.
const char* snapshotEnding();

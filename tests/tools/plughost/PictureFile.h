// Pictures the tests compare: the plug-ins' committed BMP files and the
// snapshots plughost writes (PNG natively, BMP on Windows, where plughost
// has no PNG encoder).
#pragma once

#include "PixelImage.h"

#include <string>

/// The pictures are compared with what plughost reads off its windows, so
/// they have the same shape.
using Picture = PixelImage;

/// An uncompressed BMP of 8 (palettised), 24 or 32 bits; an empty picture when it cannot be read.
Picture readBmp(const std::string& path);

/// A snapshot as plughost wrote it, by its name's ending; empty when it cannot be read.
Picture readSnapshot(const std::string& path);

/// The ending of a snapshot's name that this build's plughost writes.
const char* snapshotEnding();

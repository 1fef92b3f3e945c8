// Writing a window's picture to a file.
#pragma once

#include "PixelImage.h"

#include <string>

/// Writes the picture as a 24-bit PNG (natively), or as a 24-bit BMP where
/// the name ends in .bmp. Throws HostError: exit status 2 for a format this
/// build cannot write, 3 when the file cannot be written.
void writeImageFile(const std::string& path, const PixelImage& image);

/// Throws HostError with exit status 2 when this build cannot write the
/// format that the name asks for, so a command fails before it starts.
void requireWritableImageFormat(const std::string& path);

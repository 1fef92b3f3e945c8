#include "PictureFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

#if !defined(_WIN32)
#include <png.h>
#endif

namespace {

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint32_t le16(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}

std::uint32_t rgb(unsigned char r, unsigned char g, unsigned char b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

#if !defined(_WIN32)
Picture readPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return {};
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) return {};
    Picture picture;
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) picture.pixels.push_back(rgb(bytes[i], bytes[i + 1], bytes[i + 2]));
    return picture;
}
#endif

}  // namespace

Picture readBmp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le32(b, 30) != 0) return {};
    const std::uint32_t pixelStart = le32(b, 10);
    const std::uint32_t headerSize = le32(b, 14);
    const auto width = static_cast<std::int32_t>(le32(b, 18));
    const auto rawHeight = static_cast<std::int32_t>(le32(b, 22));
    const std::uint32_t bits = le16(b, 28);
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    if ((bits != 8 && bits != 24 && bits != 32) || b.size() < pixelStart + stride * height) return {};
    const std::size_t palette = 14 + headerSize;

    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = pixelStart + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                const std::size_t entry = palette + 4u * b[row + x];
                picture.pixels.push_back(rgb(b[entry + 2], b[entry + 1], b[entry]));
            } else {
                const std::size_t at = row + static_cast<std::size_t>(x) * (bits / 8);
                picture.pixels.push_back(rgb(b[at + 2], b[at + 1], b[at]));
            }
        }
    }
    return picture;
}

Picture readSnapshot(const std::string& path) {
#if defined(_WIN32)
    return readBmp(path);
#else
    return readPng(path);
#endif
}

const char* snapshotEnding() {
#if defined(_WIN32)
    return ".bmp";
#else
    return ".png";
#endif
}

/*
 * Writes a PixelImage to disk either as a 24-bit BMP built byte by byte, or as an RGB PNG through
 * libpng's simplified API, choosing by whether the name ends in .bmp in any letter case. On
 * Windows only BMP is accepted, and any other name is refused before anything is written;
 * elsewhere every other name becomes a PNG. Failed writes throw HostError with
 * ExitCode::fileError.
 */
#include "ImageFile.h"

#include "HostError.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <vector>

#if !defined(_WIN32)
#include <png.h>
#endif

namespace {

bool endsWithBmp(const std::string& path) {
    // Names shorter than ".bmp" cannot end in it; the last four characters are lowered first, so
    // "SHOT.BMP" counts.
    if (path.size() < 4) return false;
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".bmp";
}

// Little-endian, low byte first, as the BMP headers store their numbers.
void put16(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

// 24-bit, uncompressed, rows bottom-up and padded to four bytes.
std::vector<unsigned char> bmpBytes(const PixelImage& image) {
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    // Each row is rounded up to a multiple of four bytes; e.g. width 5 gives 15 bytes of pixels,
    // stored as 16.
    const std::uint32_t stride = (width * 3u + 3u) / 4u * 4u;
    const std::uint32_t headerSize = 14u + 40u;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    // The 14-byte file header: total file size, a reserved zero word, and the offset of the pixel
    // data just past both headers.
    put32(out, headerSize + stride * height);
    put32(out, 0);
    put32(out, headerSize);
    // The 40-byte info header: positive height for bottom-up rows, one plane, 24 bits, no
    // compression, the data size, resolution, and no palette.
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, stride * height);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // Rows go out from the image's bottom row up, and each 0x00RRGGBB pixel as blue, green, red.
    for (int y = image.height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.at(x, y);
            out.push_back(static_cast<unsigned char>(p));
            out.push_back(static_cast<unsigned char>(p >> 8));
            out.push_back(static_cast<unsigned char>(p >> 16));
        }
        while ((out.size() - rowStart) % 4 != 0) out.push_back(0);
    }
    return out;
}

void writeBmp(const std::string& path, const PixelImage& image) {
    const std::vector<unsigned char> bytes = bmpBytes(image);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a failed write shows in the stream state tested next.
    file.close();
    if (!file) throw HostError(ExitCode::fileError, "cannot write " + path);
}

#if !defined(_WIN32)
void writePng(const std::string& path, const PixelImage& image) {
    std::vector<unsigned char> rgb;
    rgb.reserve(image.pixels.size() * 3);
    // PNG_FORMAT_RGB wants red, green, blue, the reverse of the BMP byte order.
    for (std::uint32_t p : image.pixels) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // Row stride 0 lets libpng take rows as packed width times 3 bytes.
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    const std::string message = written ? "" : png.message;
    png_image_free(&png);
    if (!written) throw HostError(ExitCode::fileError, "cannot write " + path + ": " + message);
}
#endif

}  // namespace

void requireWritableImageFormat(const std::string& path) {
#if defined(_WIN32)
    // The Windows builds carry no PNG encoder; BMP needs none.
    if (!endsWithBmp(path))
        throw HostError(ExitCode::badOption,
                        "-o " + path + ": this build writes pictures as BMP only; give a name ending in .bmp");
#else
    (void)path;
#endif
}

void writeImageFile(const std::string& path, const PixelImage& image) {
    // Without this, a name not ending in .bmp on Windows would reach the end, write nothing and
    // raise no error.
    requireWritableImageFormat(path);
    if (endsWithBmp(path)) {
        writeBmp(path, image);
        return;
    }
#if !defined(_WIN32)
    writePng(path, image);
#endif
}

#include "X11WindowImage.h"

#include "HostError.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A reply carries at most 2^32 four-byte units, but a strip keeps each one
// small for servers that buffer replies whole.
constexpr int kStripRows = 64;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

const xcb_format_t* pixmapFormat(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == depth) return it.data;
    return nullptr;
}

bool rgbVisual(const xcb_screen_t& screen) {
    for (auto depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem > 0; xcb_depth_next(&depth))
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual))
            if (visual.data->visual_id == screen.root_visual)
                return visual.data->red_mask == 0xFF0000u && visual.data->green_mask == 0x00FF00u &&
                       visual.data->blue_mask == 0x0000FFu;
    return false;
}

void requireReadableDisplay(X11Connection& connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection.raw());
    const xcb_format_t* format = pixmapFormat(setup, connection.screen().root_depth);
    // 24-bit true colour in 32-bit little-endian pixels is what xvfb-run's
    // "-screen 0 WxHx24" and every common server give: then a pixel read as a
    // little-endian word is already 0x00RRGGBB.
    if (connection.screen().root_depth != 24 || format == nullptr || format->bits_per_pixel != 32 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || !rgbVisual(connection.screen()))
        throw HostError(ExitCode::failure, "cannot read pictures from a display of depth " +
                                               std::to_string(connection.screen().root_depth) +
                                               "; use a 24-bit one");
}

}  // namespace

PixelImage readWindowImage(X11Connection& connection, xcb_window_t window, int width, int height) {
    requireReadableDisplay(connection);
    PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int top = 0; top < height; top += kStripRows) {
        const int rows = std::min(kStripRows, height - top);
        const xcb_get_image_cookie_t cookie =
            xcb_get_image(connection.raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, static_cast<std::int16_t>(top),
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows), ~0u);
        xcb_generic_error_t* error = nullptr;
        const std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> reply(
            xcb_get_image_reply(connection.raw(), cookie, &error));
        std::free(error);
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4;
        if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < bytes)
            throw HostError(ExitCode::failure, "cannot read the window's pixels from the display");
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(rows); ++i) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + 4 * i, 4);
            image.pixels[static_cast<std::size_t>(top) * static_cast<std::size_t>(width) + i] = pixel & 0x00FFFFFFu;
        }
    }
    return image;
}

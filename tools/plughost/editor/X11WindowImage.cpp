#include "X11WindowImage.h"

#include "HostError.h"
#include "X11Server.h"

#include <string>

namespace {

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
    if (!x11::readPixels(connection.raw(), window, width, height, image.pixels))
        throw HostError(ExitCode::failure, "cannot read the window's pixels from the display");
    return image;
}

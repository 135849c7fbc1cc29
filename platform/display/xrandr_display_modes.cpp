/*
 * Asks the X server's RandR extension for the default screen's resources and turns each mode into
 * a DisplayMode. Each mode's refresh rate comes from its timings, and its bits per pixel from the
 * screen's default depth. Each call opens and closes its own display connection.
 */
#include "platform/display/xrandr_display_modes.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <memory>

namespace qx7k {

std::vector<DisplayMode> XrandrDisplayModeProvider::displayModes() {
    std::vector<DisplayMode> modes;
    // The deleter closes the display on every return below, including the early empty ones.
    std::unique_ptr<Display, int (*)(Display*)> display(
        XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str()), XCloseDisplay);
    if (!display)
        return modes;
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display.get(), &eventBase, &errorBase))
        return modes;
    const int screen = DefaultScreen(display.get());
    std::unique_ptr<XRRScreenResources, void (*)(XRRScreenResources*)> resources(
        XRRGetScreenResources(display.get(), RootWindow(display.get(), screen)), XRRFreeScreenResources);
    if (!resources)
        return modes;
    // The screen has one depth, so every mode gets the same bits per pixel.
    const int32_t bitsPerPixel = bitsPerPixelFromDepth(DefaultDepth(display.get(), screen));
    for (int i = 0; i < resources->nmode; ++i) {
        const XRRModeInfo& info = resources->modes[i];
        modes.push_back({static_cast<int32_t>(info.width), static_cast<int32_t>(info.height), bitsPerPixel,
                         refreshRateFromTimings(info.dotClock, info.hTotal, info.vTotal,
                                                (info.modeFlags & RR_Interlace) != 0,
                                                (info.modeFlags & RR_DoubleScan) != 0)});
    }
    return modes;
}

} // namespace qx7k

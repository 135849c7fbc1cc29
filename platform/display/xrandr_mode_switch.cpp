/*
 * Switches the chosen output's CRTC to an offered mode of a given size and refresh rate, and later
 * puts the earlier mode back. switchMode and restoreMode share file-level state: saved holds the
 * CRTC setup from before the first switch, and switched holds the area the CRTC shows afterwards.
 * An atexit handler, installed on the first switch that takes effect, calls restoreMode. Each call
 * opens its own display connection and frees its RandR replies before closing it.
 */
#include "platform/display/xrandr_mode_switch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace qx7k {
namespace {

// What was active before the switch.
struct Saved {
    // True while a switch is in effect that restoreMode has not yet undone.
    bool valid = false;
    RRCrtc crtc = 0;
    RRMode mode = 0;
    int x = 0, y = 0;
    Rotation rotation = RR_Rotate_0;
    RROutput output = 0;
};

Saved saved;
ScreenArea switched;
bool restoreAtExitInstalled = false;

double refreshOf(const XRRModeInfo& mode) {
    if (mode.hTotal == 0 || mode.vTotal == 0)
        return 0;
    // Hz as a fraction: a dot clock of 148500000 with totals of 2200 by 1125 gives 60.0; a zero
    // total gives 0.
    return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
}

void restoreAtExit() { XrandrModeSwitch::restoreMode(); }

// The output to switch: the primary one, else the first connected one with a CRTC.
RROutput chooseOutput(Display* display, Window root, XRRScreenResources* resources) {
    const RROutput primary = XRRGetOutputPrimary(display, root);
    // A primary output is taken as it is; if it has no CRTC, switchMode finds none and fails.
    if (primary)
        return primary;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        const bool usable = info && info->connection == RR_Connected && info->crtc;
        if (info)
            XRRFreeOutputInfo(info);
        if (usable)
            return resources->outputs[i];
    }
    return 0;
}

bool setCrtc(Display* display, XRRScreenResources* resources, RRCrtc crtc, RRMode mode, int x, int y,
             Rotation rotation, RROutput output) {
    RROutput outputs[] = {output};
    return XRRSetCrtcConfig(display, resources, crtc, CurrentTime, x, y, mode, rotation, outputs, 1) ==
           Success;
}

} // namespace

bool XrandrModeSwitch::switchMode(int width, int height, int refresh) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0;
    bool done = false;
    if (XRRQueryExtension(display, &eventBase, &errorBase)) {
        const Window root = DefaultRootWindow(display);
        XRRScreenResources* resources = XRRGetScreenResources(display, root);
        const RROutput output = resources ? chooseOutput(display, root, resources) : 0;
        XRROutputInfo* info = output ? XRRGetOutputInfo(display, resources, output) : nullptr;
        XRRCrtcInfo* crtc = info && info->crtc ? XRRGetCrtcInfo(display, resources, info->crtc) : nullptr;
        if (crtc) {
            // The mode of the size whose refresh is nearest the configured one.
            RRMode best = 0;
            double bestDistance = 1e9;
            for (int i = 0; i < resources->nmode; ++i) {
                const XRRModeInfo& mode = resources->modes[i];
                if (static_cast<int>(mode.width) != width || static_cast<int>(mode.height) != height)
                    continue;
                bool offered = false;
                // Only modes that the output itself lists can be set on it.
                for (int k = 0; k < info->nmode; ++k)
                    offered = offered || info->modes[k] == mode.id;
                if (!offered)
                    continue;
                // With refresh 60, a 59.94 Hz mode is 0.06 away and qualifies, while a 50 Hz mode,
                // 1.5 or more away, does not; with no refresh every distance is 0, so the first
                // matching mode stays.
                const double distance = refresh > 0 ? std::abs(refreshOf(mode) - refresh) : 0;
                if (distance < bestDistance && (refresh <= 0 || distance < 1.5)) {
                    bestDistance = distance;
                    best = mode.id;
                }
            }
            if (best) {
                // Only the first switch is saved, so after several switches restoreMode still
                // returns to the mode from before all of them.
                if (!saved.valid)
                    saved = {true, info->crtc, crtc->mode, crtc->x, crtc->y, crtc->rotation, output};
                // The current mode is not set again, and position and rotation are kept.
                done = best == crtc->mode || setCrtc(display, resources, info->crtc, best, crtc->x, crtc->y,
                                                     crtc->rotation, output);
                // Asked again: a rotated CRTC shows the mode's size turned.
                if (XRRCrtcInfo* now = done ? XRRGetCrtcInfo(display, resources, info->crtc) : nullptr) {
                    switched = {now->x, now->y, static_cast<int>(now->width), static_cast<int>(now->height)};
                    XRRFreeCrtcInfo(now);
                }
                // Registered once per process, and only after a switch took effect.
                if (done && !restoreAtExitInstalled) {
                    restoreAtExitInstalled = true;
                    std::atexit(restoreAtExit);
                }
            }
            XRRFreeCrtcInfo(crtc);
        }
        if (info)
            XRRFreeOutputInfo(info);
        if (resources)
            XRRFreeScreenResources(resources);
    }
    XCloseDisplay(display);
    return done;
}

void XrandrModeSwitch::restoreMode() {
    if (!saved.valid)
        return;
    // Cleared before the attempt, so a second call, such as the atexit one after the normal close,
    // does nothing, and a failed restore is not retried.
    saved.valid = false;
    switched = {};
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    if (XRRScreenResources* resources = XRRGetScreenResources(display, DefaultRootWindow(display))) {
        // The saved ids are used in fresh resources, and a failing set is not reported.
        setCrtc(display, resources, saved.crtc, saved.mode, saved.x, saved.y, saved.rotation, saved.output);
        XRRFreeScreenResources(resources);
    }
    XCloseDisplay(display);
}

ScreenArea XrandrModeSwitch::switchedArea() { return switched; }

} // namespace qx7k

/*
 * Reads and changes the X server's own state without going through Qt. Each public free function
 * opens its own short Xlib connection, makes one query or request, and lets DisplayPtr close the
 * connection when it returns. The three classes instead keep one connection for the object's whole
 * life, because a window or mode they add lasts only as long as that connection. activeOutput is
 * shared by xOutputArea and XTestMode, so both pick the same output. Requests the server may
 * refuse run under ignoreErrors, and XSync comes before the old handler is restored so their
 * errors arrive while ignoreErrors is still installed.
 */
#include "tests/support/x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <memory>

namespace qx7k::test {
namespace {

// Lets DisplayPtr close the connection on every return path; unique_ptr never calls its deleter
// for a null pointer, so a failed XOpenDisplay needs no check here.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr openDisplay() { return DisplayPtr(XOpenDisplay(nullptr)); }

// Requests that the server may refuse (a mode still in use) must not end the test.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Prefers the primary output; with none set (XRRGetOutputPrimary gives 0) it takes the first
// output that drives a CRTC, and returns 0 when none does. Each output's info is freed before
// returning, so the caller frees only the resources.
RROutput activeOutput(Display* display, XRRScreenResources* resources) {
    if (const RROutput primary = XRRGetOutputPrimary(display, DefaultRootWindow(display)))
        return primary;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        const bool active = info && info->crtc;
        if (info)
            XRRFreeOutputInfo(info);
        if (active)
            return resources->outputs[i];
    }
    return 0;
}

} // namespace

// XGetGeometry proves the window exists and gives its size; x and y are then overwritten by
// translating the window's own origin (0, 0) into the root, so an offset from a manager's frame is
// included. Width and height leave out the border.
ScreenArea xWindowArea(unsigned long window) {
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display.get(), window, &root, &x, &y, &width, &height, &border, &depth))
        return {};
    XTranslateCoordinates(display.get(), window, root, 0, 0, &x, &y, &child);
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

// The length argument counts 32-bit units, so at most 4096 bytes of title are read, and items
// counts bytes for this 8-bit property. An absent property gives an empty string.
std::string xWindowName(unsigned long window) {
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display.get(), "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display.get(), "UTF8_STRING", False);
    std::string text;
    if (XGetWindowProperty(display.get(), window, name, 0, 1024, False, utf8, &type, &format, &items, &left,
                           &data) == Success &&
        data) {
        text.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    return text;
}

// A focus of None is also 0, so the result cannot tell it apart from a missing display.
unsigned long xInputFocus() {
    const DisplayPtr display = openDisplay();
    if (!display)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display.get(), &focus, &revert);
    return focus;
}

// XSync makes the server act on the request before the connection closes, so a caller that reads
// the focus right afterwards sees the change; RevertToParent passes focus to the parent if the
// window goes away.
void xSetInputFocus(unsigned long window) {
    const DisplayPtr display = openDisplay();
    if (!display)
        return;
    XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
    XSync(display.get(), False);
}

// Gives a default ScreenArea when there is no display, no resources, no active output or no CRTC.
// Otherwise it gives the CRTC's position and size on the screen, freeing each Xrandr structure in
// reverse order of getting it.
ScreenArea xOutputArea() {
    const DisplayPtr display = openDisplay();
    if (!display)
        return {};
    XRRScreenResources* resources = XRRGetScreenResources(display.get(), DefaultRootWindow(display.get()));
    if (!resources)
        return {};
    ScreenArea area;
    if (const RROutput output = activeOutput(display.get(), resources)) {
        XRROutputInfo* info = XRRGetOutputInfo(display.get(), resources, output);
        if (XRRCrtcInfo* crtc =
                info && info->crtc ? XRRGetCrtcInfo(display.get(), resources, info->crtc) : nullptr) {
            area = {crtc->x, crtc->y, static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
            XRRFreeCrtcInfo(crtc);
        }
        if (info)
            XRRFreeOutputInfo(info);
    }
    XRRFreeScreenResources(resources);
    return area;
}

// True means only that the request was sent and handled by the server; XSync does not wait for a
// window manager to grant the size.
bool xResizeWindow(unsigned long window, int width, int height) {
    const DisplayPtr display = openDisplay();
    if (!display)
        return false;
    XResizeWindow(display.get(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display.get(), False);
    return true;
}

// The connection stays open in display_ for the panel's life, since a window belongs to its
// client's connection and goes away when that closes. window_ is set only after the map has been
// synced, so shown() stays false on every earlier return.
XTopPanel::XTopPanel(int height) {
    Display* display = XOpenDisplay(nullptr);
    display_ = display;
    if (!display)
        return;
    const int width = DisplayWidth(display, DefaultScreen(display));
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, 0x404040);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    // Left, right, top, bottom, then the top strut's first and last column.
    const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
    // On a 1024-wide screen, the top strut reserves `height` rows over columns 0 to 1023.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    // Where it asked to be, not where a manager would put a new window.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(display, window, &hints);
    XMapWindow(display, window);
    // The map request has been handled by the server before the constructor returns.
    XSync(display, False);
    window_ = window;
}

XTopPanel::~XTopPanel() {
    auto* display = static_cast<Display*>(display_);
    // If the connection failed there is nothing to undo.
    if (!display)
        return;
    if (window_)
        XDestroyWindow(display, window_);
    XCloseDisplay(display);
}

// Holds one connection for the object's life; open() reports whether XOpenDisplay succeeded.
XConnection::XConnection() : display_(XOpenDisplay(nullptr)) {}

XConnection::~XConnection() {
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

// Every early return leaves mode_ at 0, so added() is false, yet a display_ that was opened is
// still closed by the destructor.
XTestMode::XTestMode(int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    display_ = display;
    if (!display)
        return;
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (!resources)
        return;
    output_ = activeOutput(display, resources);
    XRRFreeScreenResources(resources);
    if (!output_)
        return;
    // Blanking chosen so that the timings give exactly 60 Hz.
    const unsigned hTotal = static_cast<unsigned>(width) + 320;
    const unsigned vTotal = static_cast<unsigned>(height) + 38;
    // The name differs for each size, and it only needs to outlive XRRCreateMode, which reads it
    // through mode.name.
    std::string name = "qx7k-test-" + std::to_string(width) + "x" + std::to_string(height);
    XRRModeInfo mode{};
    mode.width = static_cast<unsigned>(width);
    mode.height = static_cast<unsigned>(height);
    // The refresh rate is dotClock / (hTotal * vTotal), so multiplying by 60 gives exactly 60 Hz:
    // for 800x600, hTotal 1120 and vTotal 638 give a dot clock of 42,873,600.
    mode.dotClock = static_cast<unsigned long>(hTotal) * vTotal * 60;
    mode.hSyncStart = mode.width + 24;
    mode.hSyncEnd = mode.width + 160;
    mode.hTotal = hTotal;
    mode.vSyncStart = mode.height + 3;
    mode.vSyncEnd = mode.height + 9;
    mode.vTotal = vTotal;
    mode.name = name.data();
    mode.nameLength = static_cast<unsigned>(name.size());
    auto* previous = XSetErrorHandler(ignoreErrors);
    mode_ = XRRCreateMode(display, root, &mode);
    // The mode is offered on the output only when creation returned an id.
    if (mode_)
        XRRAddOutputMode(display, output_, mode_);
    XSync(display, False);
    XSetErrorHandler(previous);
}

XTestMode::~XTestMode() {
    auto* display = static_cast<Display*>(display_);
    if (!display)
        return;
    if (mode_) {
        auto* previous = XSetErrorHandler(ignoreErrors);
        // The mode is removed from the output before it is destroyed, because RandR refuses to
        // destroy a mode an output still lists. A refusal, for instance while the mode is being
        // shown, is ignored.
        XRRDeleteOutputMode(display, output_, mode_);
        XRRDestroyMode(display, mode_);
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    XCloseDisplay(display);
}

} // namespace qx7k::test

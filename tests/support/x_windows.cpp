/*
 * Finds a program's windows through the X server and acts on them; each public function opens its
 * own connection and DisplayPtr closes it. xViewableWindows walks the whole window tree depth
 * first through collect, which reads _NET_WM_PID with windowPid and, when a title is asked for,
 * _NET_WM_NAME with windowTitle. Every public function except xReparented installs ignoreErrors
 * for its requests and restores the previous handler afterwards, syncing first, so errors for
 * windows that vanished arrive while it is in place.
 */
#include "tests/support/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace qx7k::test {
namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window may go while the tree is walked.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Reads one 32-bit item. Xlib returns format-32 data as longs, which is why it is read as unsigned
// long. A missing or malformed property gives 0, so asking for pid 0 matches every window that
// lacks the property.
long windowPid(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &items, &left, &data) == Success &&
        data) {
        if (format == 32 && items == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// Reads up to 4096 bytes of UTF-8 title; an absent property gives an empty string.
std::string windowTitle(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &left,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    return title;
}

// Tests the window before its children, so found lists windows in pre-order: each parent comes
// before anything inside it, and siblings follow the bottom-to-top stacking order XQueryTree
// returns. The title is read last, only for windows that already match the pid and are viewable. A
// window that has vanished fails XQueryTree, and its subtree is skipped.
void collect(Display* display, Window window, long pid, const std::string& title,
             std::vector<unsigned long>& found) {
    XWindowAttributes attributes{};
    if (windowPid(display, window) == pid && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable && (title.empty() || windowTitle(display, window) == title))
        found.push_back(window);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
        collect(display, children[i], pid, title, found);
    if (children)
        XFree(children);
}

} // namespace

std::vector<unsigned long> xViewableWindows(long pid, const std::string& title) {
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return {};
    const auto previous = XSetErrorHandler(ignoreErrors);
    std::vector<unsigned long> found;
    collect(display.get(), DefaultRootWindow(display.get()), pid, title, found);
    XSetErrorHandler(previous);
    return found;
}

// On a bare server a top-level window's parent is the root, while under a manager it is the frame.
// The result is also false when XQueryTree fails.
bool xReparented(unsigned long window) {
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display.get(), window, &root, &parent, &children, &count))
        return false;
    if (children)
        XFree(children);
    return parent != root;
}

// The window is raised first so it is on top when it takes focus; errors such as focusing an
// unmapped window are ignored.
void xFocusWindow(unsigned long window) {
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return;
    const auto previous = XSetErrorHandler(ignoreErrors);
    XRaiseWindow(display.get(), window);
    XSetInputFocus(display.get(), window, RevertToPointerRoot, CurrentTime);
    XSync(display.get(), False);
    XSetErrorHandler(previous);
}

// The ClientMessage carries the WM_DELETE_WINDOW atom under WM_PROTOCOLS, with a timestamp in the
// second slot. With an empty event mask, XSendEvent delivers it to the client that created the
// window.
void xCloseWindow(unsigned long window) {
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return;
    const auto previous = XSetErrorHandler(ignoreErrors);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), window, False, NoEventMask, &event);
    XSync(display.get(), False);
    XSetErrorHandler(previous);
}

// XGetImage fails for a rectangle that reaches past the window's edges, giving an empty result.
// Each pixel keeps only its low 24 bits. Pixels are stored row by row: with width 3, column 2 of
// row 1 is element 5.
std::vector<unsigned long> xWindowPixels(unsigned long window, int x, int y, int width, int height) {
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return {};
    const auto previous = XSetErrorHandler(ignoreErrors);
    std::vector<unsigned long> pixels;
    if (XImage* image = XGetImage(display.get(), window, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFFUL);
        XDestroyImage(image);
    }
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    return pixels;
}

} // namespace qx7k::test

// Takes the window manager's place on an X display and never shows a client window. Without arguments
// it answers no map request at all, as a hung manager or one that will not restore a minimised window.
// With "frames" it maps each client into a frame it never maps itself, so the client is mapped but not
// viewable, as on another desktop. Says "holding" once it holds the place, then serves until it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string_view>

namespace {

// Says the display has a manager that follows the desktop conventions, as any current one does.
void AnnounceManager(Display* display, Window root) {
    const Window check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (Window on : {root, check}) {
        XChangeProperty(display, on, supporting, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    }
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const char text[] = "silent";
    XChangeProperty(display, check, name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text), sizeof text - 1);
}

}  // namespace

int main(int argc, char** argv) {
    const bool frames = argc > 1 && std::string_view(argv[1]) == "frames";
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x-silent-window-manager: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    // Only one client may redirect the root window's children; a second would get an error here.
    XSelectInput(display, root, SubstructureRedirectMask);
    AnnounceManager(display, root);
    XSync(display, False);
    std::printf("holding\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ConfigureRequest) {
            // Sizes and places are granted as asked; only showing is withheld.
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{
                request.x,     request.y,     request.width, request.height, request.border_width,
                request.above, request.detail};
            XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
        } else if (event.type == MapRequest && frames) {
            const Window client = event.xmaprequest.window;
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, client, &attributes)) continue;
            const Window frame = XCreateSimpleWindow(display, root, attributes.x, attributes.y,
                                                     attributes.width, attributes.height, 0, 0, 0);
            XReparentWindow(display, client, frame, 0, 0);
            XMapWindow(display, client);
        }
        XFlush(display);
    }
}

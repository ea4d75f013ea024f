// Takes the window manager's place on an X display and never answers: every map request a client makes
// stays unanswered, as with a hung manager or a minimised window it will not restore. Says "holding" once
// it holds the place, then waits until it is ended.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x-silent-window-manager: no display\n");
        return 1;
    }
    // Only one client may redirect the root window's children; a second would get an error here.
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    std::printf("holding\n");
    std::fflush(stdout);
    for (;;) pause();
}

#include "platform/terminal.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

bool UseStartingTerminal() {
    // Whatever was written so far goes where it was meant to go.
    std::fflush(stdout);
    bool switched = false;
    if (!isatty(STDIN_FILENO) && !isatty(STDOUT_FILENO)) {
        const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal >= 0) {
            switched = dup2(terminal, STDIN_FILENO) >= 0 && dup2(terminal, STDOUT_FILENO) >= 0;
            // With a standard stream closed the terminal opens on its number, which must stay open; a later
            // file would otherwise take that number and receive the game's output.
            if (terminal > STDOUT_FILENO) close(terminal);
            // Input read ahead from the old source, and its end, are not the terminal's.
            __fpurge(stdin);
            std::clearerr(stdin);
            std::clearerr(stdout);
        }
    }
    // With a buffer of its own: the C library only starts flushing at line ends when the stream's
    // buffer is set up anew, and output may have been written already.
    static char lineBuffer[BUFSIZ];
    std::setvbuf(stdout, lineBuffer, _IOLBF, sizeof lineBuffer);
    return switched;
}

}  // namespace platform

// How the workbench ends when nobody asked it to.
//
// The graphics library's own signal handlers shut the library down inside
// the signal; when the X server goes away at the same moment (a desktop
// logout) that shutdown waits for good on a lock its background thread
// holds.  Xlib's default answer to a lost connection is exit(), whose
// exit handlers call back into the library and the dead display.  Here
// both end the process at once instead, without any shutdown: the X
// server frees the window with the connection, and nothing is saved on
// the way out.
#include "frontend/sudden_end.h"

#include <X11/Xlib.h>
#include <csignal>
#include <unistd.h>

namespace {

// The signals the library takes at its start, and the hang-up.
const int taken_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGFPE, SIGILL};

// Async-signal-safe only.  The disposition is back to the default on
// entry (SA_RESETHAND) and the signal is not blocked (SA_NODEFER), so
// raising it again ends the process the way the signal would have with
// no handler at all: the parent sees the signal, and a fault still
// leaves its core.
void end_at_signal(int sig)
{
    raise(sig);
    _exit(128 + sig);
}

// Called by Xlib, from whichever thread noticed; it must not return.
int end_at_display_loss(Display *)
{
    static const char text[] = "MOX: the connection to the display is lost.\n";
    ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    (void)written;
    _exit(1);
}

}  // namespace

void sudden_end_install()
{
    struct sigaction sa = {};
    sa.sa_handler = end_at_signal;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int sig : taken_signals)
        sigaction(sig, &sa, nullptr);
    // One handler for the whole process: no Display is needed.
    XSetIOErrorHandler(end_at_display_loss);
}

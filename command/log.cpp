// The command log: every line as typed, sent or read, appended to a text
// file.  Each line is flushed at once so that a crash loses nothing, and a
// write that fails (a full disk, a file that takes no data) is said once
// and closes the log, so that nobody goes on trusting a log that is lost.
#include "command/log.h"

#include <cstring>
#include <ctime>

#include "command/script.h"
#include "engine/hooks.h"
#include "engine/msg.h"

FILE *log_file;
int logging;
char log_menu_label[16] = "Start Lo&g";

// The name the log was opened with, for the message when it fails.
static char log_path[512];

static void set_label(const char *label) { snprintf(log_menu_label, sizeof log_menu_label, "%s", label); }

// Whether everything written to f so far has reached the file.
static int written(FILE *f) { return fflush(f) == 0 && !ferror(f); }

static void write_failed()
{
    msg_printf("Unable to write log file: %s\n", log_path);
    hooks.alert("Unable to write log file", nullptr, nullptr, "OK");
}

// Closes the log and turns logging off; 0 when every byte reached the file.
static int close_log()
{
    int ok = 1;
    if (log_file) {
        ok = written(log_file);
        if (fclose(log_file) != 0)
            ok = 0;
    }
    log_file = nullptr;
    logging = 0;
    set_label("Start Lo&g");
    return ok ? 0 : 1;
}

void log_line(const char *line)
{
    if (!logging || !log_file)
        return;
    fprintf(log_file, "%s\n", line);
    if (!written(log_file)) {
        close_log();
        write_failed();
    }
}

int startlog(const char *name)
{
    if (script_depth > 0)
        msg_printf("Warning: Logging while taking input from file.\n");
    if (logging) {
        msg_printf("Logging is already turned on.\n");
        return 1;
    }
    FILE *f = fopen(name, "a");
    if (!f) {
        msg_printf("Unable to open log file: %s\n", name);
        hooks.alert("Unable to open log file", nullptr, nullptr, "OK");
        return 1;
    }
    time_t now = time(nullptr);
    char stamp[64];
    struct tm tm_now;
    // The C library's text form of the time, which ends in a line feed.
    if (localtime_r(&now, &tm_now))
        strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y\n", &tm_now);
    else
        snprintf(stamp, sizeof stamp, "%s", "\n");
    snprintf(log_path, sizeof log_path, "%s", name);
    fprintf(f, "# MOX Logfile started %s", stamp);
    if (!written(f)) {
        fclose(f);
        write_failed();
        return 1;
    }
    log_file = f;
    logging = 1;
    msg_printf("Logging to file %s\n", name);
    set_label("Stop Lo&g");
    return 0;
}

int stoplog()
{
    if (!logging) {
        msg_printf("Logging has not been turned on.\n");
        return 1;
    }
    fputs("# ------\n", log_file);
    if (close_log()) {
        write_failed();
        return 1;
    }
    msg_printf("Logfile closed.\n");
    return 0;
}

void log_close()
{
    if (close_log())
        write_failed();
}

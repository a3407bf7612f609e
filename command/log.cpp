// The command log: every line as typed, sent or read, appended to a text
// file.  Each line is flushed at once so that a crash loses nothing.
#include "command/log.h"

#include <cstring>
#include <ctime>

#include "command/script.h"
#include "engine/hooks.h"
#include "engine/msg.h"

FILE *log_file;
int logging;
char log_menu_label[16] = "Start Lo&g";

static void set_label(const char *label) { snprintf(log_menu_label, sizeof log_menu_label, "%s", label); }

void log_line(const char *line)
{
    if (!logging || !log_file)
        return;
    fprintf(log_file, "%s\n", line);
    fflush(log_file);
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
    fprintf(f, "# MOX Logfile started %s", stamp);
    fflush(f);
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
    fclose(log_file);
    log_file = nullptr;
    logging = 0;
    msg_printf("Logfile closed.\n");
    set_label("Start Lo&g");
    return 0;
}

void log_close()
{
    if (logging && log_file)
        fclose(log_file);
    log_file = nullptr;
    logging = 0;
    set_label("Start Lo&g");
}

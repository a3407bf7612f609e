// Command history storage and the "last" listing.
#include "command/history.h"

#include <cstring>

#include "engine/msg.h"

// Keeps command lines in one fixed array whose newest entry is at history_index, which both add
// functions advance before storing, so the first line lands in slot 1. Longer lines are cut to 511
// characters.
char cmd_history[HISTORY_LINES][512];
int history_index;
int history_on = 1;

static void store(int i, const char *line)
{
    strncpy(cmd_history[i], line, 511);
    cmd_history[i][511] = '\0';
}

void history_add_typed(const char *line)
{
    history_index++;
    if (history_index > HISTORY_LINES - 1) {
        memmove(cmd_history[0], cmd_history[1], sizeof cmd_history[0] * (HISTORY_LINES - 1));
        history_index = HISTORY_LINES - 1;
    }
    store(history_index, line);
}

void history_add_script(const char *line)
{
    history_index = (history_index + 1) % HISTORY_LINES;
    store(history_index, line);
}

int history_show(int n)
{
    int shown = n;
    if (n > HISTORY_LINES - 1) {
        shown = HISTORY_LINES - 1;
        msg_printf("---Command buffer is %d lines:\n", shown);
    } else {
        msg_printf("  ---command history:\n");
    }
    // The n lines before the newest, oldest first.
    for (int k = shown; k >= 1; k--) {
        // The inner remainder can be negative, so adding HISTORY_LINES brings it back into range:
        // index 2 with k = 5 gives -3, then slot 97.
        int i = ((history_index - k) % HISTORY_LINES + HISTORY_LINES) % HISTORY_LINES;
        if (cmd_history[i][0])
            msg_printf("  %s\n", cmd_history[i]);
    }
    return 0;
}

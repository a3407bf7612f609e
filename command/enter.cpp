// The Enter road: the command line object, the menus and buttons, the
// script reader and the headless runner all hand their lines to it.
#include "command/enter.h"

#include <cstring>

#include "command/executor.h"
#include "command/history.h"
#include "command/log.h"
#include "command/script.h"
#include "engine/msg.h"

int enter_line(const char *line)
{
    // Leading characters that are not graphic (blanks, tabs) are skipped.
    while (*line && (unsigned char)*line <= ' ')
        line++;
    if (!*line)
        return 0;
    size_t n = strlen(line);
    if (n > CMD_BUFFER_SIZE - 1)
        n = CMD_BUFFER_SIZE - 1;
    memcpy(cmd_buffer, line, n);
    cmd_buffer[n] = '\0';
    // Script lines were recorded and logged by the script reader.
    if (script_depth == 0) {
        if (history_on)
            history_add_typed(cmd_buffer);
        log_line(cmd_buffer);
    }
    msg_printf(">%s\n", cmd_buffer);
    cmd_pos = 0;
    return exec_cmdline();
}

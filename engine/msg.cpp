// Message buffer, keyword abbreviation rule and the keyboard poll.
#include "engine/msg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/hooks.h"

// Appends formatted text to one shared buffer, discarding the oldest lines when full, then calls
// whichever hooks are set; without key hooks the polls return 0.
char msg_buffer[5024];

void msg_clear() { msg_buffer[0] = '\0'; }

void msg_printf(const char *fmt, ...)
{
    char text[MSG_TEXT_MAX + 1];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);

    size_t add = strlen(text);
    size_t have = strlen(msg_buffer);
    // With 4990 characters held, adding 20 would exceed 5001, so a 40-character first line goes,
    // newline included, leaving 4970.
    while (have + add > MSG_BUFFER_MAX) {
        char *nl = strchr(msg_buffer, '\n');
        if (!nl) {
            msg_buffer[0] = '\0';
            have = 0;
            break;
        }
        size_t drop = (size_t)(nl - msg_buffer) + 1;
        // The extra 1 carries the terminator along.
        memmove(msg_buffer, nl + 1, have - drop + 1);
        have -= drop;
    }
    memcpy(msg_buffer + have, text, add + 1);

    if (hooks.msg_tap)
        hooks.msg_tap(text);
    if (hooks.msg_redraw)
        hooks.msg_redraw();
}

int key_hit() { return hooks.key_hit ? hooks.key_hit() : 0; }

int key_read() { return hooks.key_read ? hooks.key_read() : 0; }

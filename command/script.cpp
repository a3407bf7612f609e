// Script streams.  A script's lines take the same Enter road as typed
// ones; "run" pushes the outer stream and reads the new script at once,
// "quit" (or the end of the file) pops it.  The stop flag is shared, so
// the end of a nested script also ends the outer reader's loop, and the
// command line's next idle step picks the outer script up again.
#include "command/script.h"

#include <cstring>
#include <sys/stat.h>

#include "command/enter.h"
#include "command/history.h"
#include "command/log.h"
#include "command/macros.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"

FILE *in_stream;
int script_depth;
int script_stop;
int stream_top = -1;

static FILE *stream_stack[STREAM_STACK_MAX];

int stream_push()
{
    if (stream_top >= STREAM_STACK_MAX - 1)
        return -1;
    stream_stack[++stream_top] = in_stream;
    return 0;
}

int stream_pop()
{
    if (stream_top < 0) {
        msg_printf("Error in stream stack\n");
        hooks.alert("Error in stream stack", nullptr, nullptr, "OK");
        return -1;
    }
    in_stream = stream_stack[stream_top--];
    return 0;
}

FILE *script_open(const char *name)
{
    struct stat st;
    if (stat(name, &st) != 0 || S_ISDIR(st.st_mode))
        return nullptr;
    return fopen(name, "r");
}

static void close_stream(FILE *f)
{
    if (f && f != stdin)
        fclose(f);
}

void script_interrupt()
{
    close_stream(in_stream);
    while (stream_top >= 0)
        close_stream(stream_stack[stream_top--]);
    in_stream = nullptr;
    script_depth = 0;
    script_stop = 1;
}

// One character of the script, with CR LF read as LF.
static int next_char(FILE *f)
{
    int c = getc(f);
    if (c == '\r') {
        int d = getc(f);
        if (d == '\n')
            return '\n';
        if (d != EOF)
            ungetc(d, f);
    }
    return c;
}

int script_read_line(char *buf, size_t size)
{
    size_t n = 0;
    int ended = 0;
    FILE *f = in_stream;
    if (!f || size < 2) {
        ended = 1;
    } else {
        int balance = 0;
        while (n < size - 1) {
            int c = next_char(f);
            if (c == EOF) {
                ended = 1;
                break;
            }
            if (c == '\n') {
                if (balance != 0 && script_depth > 0) {
                    buf[n++] = ';';
                    continue;
                }
                break;
            }
            if (c == '{')
                balance++;
            else if (c == '}')
                balance--;
            buf[n++] = (char)c;
        }
        // A line that fills the buffer exactly still owns its line end.
        if (n == size - 1) {
            int c = next_char(f);
            if (c != '\n' && c != EOF)
                ungetc(c, f);
        }
    }
    buf[n] = '\0';
    if (n == 0 && ended) {
        snprintf(buf, size, "quit");
        n = strlen(buf);
    }
    if (n)
        history_add_script(buf);
    if (script_depth > 0 && key_hit()) {
        key_read();
        msg_printf("Script interrupted...\n");
        script_interrupt();
        snprintf(buf, size, "quit");
        return 0;
    }
    if (script_depth > 0 && echo_cmd)
        msg_printf("%s\n", buf);
    log_line(buf);
    return (int)n;
}

int script_run()
{
    if (script_depth <= 0 || !in_stream)
        return 1;
    hooks.pointer_wait(1);
    int saved = macro_depth > 0 && cmd_stack_push() == 0;
    script_stop = 0;
    char text[SCRIPT_LINE_MAX + 2];
    do {
        do
            script_read_line(text, SCRIPT_LINE_MAX + 1);
        while (!text[0]);
        enter_line(text);
        hooks.cmdline_entered();
        if (key_hit() && script_depth > 0) {
            key_read();
            msg_printf("Script interrupted...\n");
            script_interrupt();
        }
    } while (!script_stop);
    if (saved)
        cmd_stack_pop();
    hooks.pointer_wait(0);
    return 1;
}

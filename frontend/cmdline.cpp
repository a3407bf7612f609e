// The command line: the one entrance of every command in the workbench.
// Typed lines, buttons, menu items and script lines all end in its Enter
// handling, which hands the line to the command language's Enter road and
// then clears and redraws the field.  It also browses the history, keeps
// a one-line clipboard, runs open scripts from the dialog's idle message,
// takes characters typed while another object has the focus and offers
// help on the word left of the cursor.
#include "frontend/gui.h"
#include "frontend/help_window.h"
#include "frontend/typed_command.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "command/enter.h"
#include "command/history.h"
#include "command/script.h"
#include "engine/msg.h"
#include "engine/text_match.h"

char cmdline_text[512];
char cmdline_clip[512];
int history_browse;

static DIALOG *cmdline() { return &main_dialog[OBJ_CMDLINE]; }

static void field_show(const char *text)
{
    snprintf(cmdline_text, sizeof cmdline_text, "%s", text);
    cmdline()->d2 = (int)strlen(cmdline_text);
}

static void field_redraw(DIALOG *d) { redraw_object(d); }

void cmdline_entered()
{
    history_browse = history_index + 1;
    cmdline_text[0] = '\0';
    cmdline()->d2 = 0;
    field_redraw(cmdline());
}

static int enter_key(DIALOG *d)
{
    // enter_line skips the leading blanks (the same rule as here), records
    // and logs the line when no script runs, echoes it and runs it; the
    // field is ours.  The commands run from a copy: a script they start
    // clears the field.
    char line[sizeof cmdline_text];
    memcpy(line, cmdline_text, sizeof line);
    line[sizeof line - 1] = '\0';
    const char *p = line;
    while (*p && (unsigned char)*p <= ' ')
        p++;
    if (*p) {
        history_browse = history_index + 1;
        enter_line(p);
        // A command may have moved the history (a script it ran).
        history_browse = history_index + 1;
    }
    cmdline_text[0] = '\0';
    d->d2 = 0;
    field_redraw(d);
    return D_USED_CHAR;
}

int d_cmdline_proc(int msg, DIALOG *d, int c)
{
    int r = d_edit_proc(msg, d, c);
    switch (msg) {
    case MSG_IDLE:
        if (script_depth > 0)
            script_run();
        return r;
    case MSG_XCHAR:
        if ((c >> 8) == KEY_ENTER)
            return D_O_K;
        d_edit_proc(MSG_UCHAR, d, c & 0xff);
        return D_WANTFOCUS;
    case MSG_CHAR:
        break;
    default:
        return r;
    }

    int scan = c >> 8;
    if (scan == KEY_INSERT && (key_shifts & KB_CTRL_FLAG)) {
        memcpy(cmdline_clip, cmdline_text, sizeof cmdline_clip);
        return D_USED_CHAR;
    }
    if (scan == KEY_INSERT && (key_shifts & KB_SHIFT_FLAG)) {
        // The field holds 511 characters; the rest of the copy stays out.
        size_t have = strlen(cmdline_text);
        size_t room = sizeof cmdline_text - 1 - have;
        size_t add = strlen(cmdline_clip);
        if (add > room)
            add = room;
        memcpy(cmdline_text + have, cmdline_clip, add);
        cmdline_text[have + add] = '\0';
        d_edit_proc(MSG_DRAW, d, 0);
        d_edit_proc(MSG_CHAR, d, KEY_END << 8);
        return D_USED_CHAR;
    }
    if (scan == KEY_ENTER)
        return enter_key(d);
    if (scan == KEY_UP) {
        if (history_browse <= 1)
            return D_USED_CHAR;
        history_browse--;
        field_show(cmd_history[history_browse]);
        field_redraw(d);
        return D_USED_CHAR;
    }
    if (scan == KEY_DOWN) {
        if (history_browse < history_index) {
            history_browse++;
            field_show(cmd_history[history_browse]);
        } else {
            history_browse = history_index + 1;
            cmdline_text[0] = '\0';
            d->d2 = 0;
        }
        field_redraw(d);
        return D_USED_CHAR;
    }
    return r;
}

int gui_command(const char *fmt, ...)
{
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    int len = vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    // Text put in on the user's behalf (a chosen file name) must arrive as
    // one argument: it may not end the command, start another or open a
    // block, and it may not be cut into a different command either.
    int check = typed_command_check(fmt, text, len, sizeof cmdline_text - 1);
    if (check == TYPED_TOO_LONG) {
        msg_printf("Not typed: the command is longer than %d characters.\n",
                   (int)sizeof cmdline_text - 1);
        return D_O_K;
    }
    if (check == TYPED_BREAKS) {
        msg_printf("Not typed: '%s' holds ';', a brace or a control character.\n", text);
        return D_O_K;
    }
    memcpy(cmdline_text, text, (size_t)len + 1);
    cmdline()->d2 = len;
    int r = object_message(cmdline(), MSG_CHAR, KEY_ENTER << 8);
    if (r & D_REDRAWME) {
        cmdline()->flags |= D_DIRTY;
        r &= ~D_REDRAWME;
    }
    return r;
}

static int send_key(int scancode)
{
    int r = object_message(cmdline(), MSG_CHAR, scancode << 8);
    if (r & D_REDRAWME) {
        cmdline()->flags |= D_DIRTY;
        r &= ~D_REDRAWME;
    }
    return r;
}

int do_button_proc(int msg, DIALOG *d, int c)
{
    int r = d_flatbutton_proc(msg, d, c);
    return r == D_CLOSE ? send_key(KEY_ENTER) : r;
}

int history_back_proc(int msg, DIALOG *d, int c)
{
    int r = d_iconbutton_proc(msg, d, c);
    return r == D_CLOSE ? send_key(KEY_UP) : r;
}

int history_fwd_proc(int msg, DIALOG *d, int c)
{
    int r = d_iconbutton_proc(msg, d, c);
    return r == D_CLOSE ? send_key(KEY_DOWN) : r;
}

int context_help()
{
    const char *text = cmdline_text;
    int len = (int)strlen(text);
    int pos = cmdline()->d2;
    if (pos > len)
        pos = len;
    if (pos <= 0) {
        help_topic(text, 0);
        return 0;
    }
    int p = pos;
    while (p > 0) {
        while (p > 0 && !isspace((unsigned char)text[p]) && !strchr("{};", text[p - 1]))
            p--;
        if (help_topic(text + p, 0) == 0)
            return 0;
        p--;
    }
    help_index();
    return 0;
}

int context_help_button_proc(int msg, DIALOG *d, int c)
{
    int r = d_flatbutton_proc(msg, d, c);
    if (r == D_CLOSE) {
        context_help();
        return D_O_K;
    }
    return r;
}

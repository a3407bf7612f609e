// The message panel and the "Height Field Stack" panel: the message box
// always shows the end of the message buffer, the full-size window the
// whole of it; the stack box lists every slot of the HF stack, rebuilt at
// every draw, and the stack buttons type their commands like typed lines.
#include "frontend/gui.h"
#include "frontend/stack_text.h"

#include "command/script.h"
#include "engine/msg.h"

char stack_text[10000];

#define TXT(s) const_cast<char *>(s)

DIALOG msg_dialog[MSGWIN_OBJECTS + 1] = {
    {d_box_proc, 0, 0, 640, 480, 180, 140, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // MSGWIN_BACKGROUND
    {d_text_proc, 28, 5, 88, 8, 0, 140, 0, 0, 0, 0, TXT("MK messages"), nullptr, nullptr},  // MSGWIN_TITLE
    {d_msgbox_proc, 5, 15, 630, 460, 0, 255, 0, 0, 0, 0, msg_buffer, nullptr, nullptr},  // MSGWIN_BOX
    {d_icon_proc, 618, 2, 10, 10, 0, 180, 0, D_EXIT, 0, 0, nullptr, nullptr, nullptr},  // MSGWIN_SMALL_BUTTON
    {d_flatbutton_proc, 2, 2, 12, 12, 0, 180, 13, D_EXIT, 0, 0, TXT("X"), nullptr, nullptr},  // MSGWIN_CLOSE
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

int d_msgbox_proc(int msg, DIALOG *d, int c)
{
    // The dialog manager's loop never waits for anything: with nothing to
    // do it would spin a whole core.  Both dialogs that show the messages
    // (the main dialog and the full-size window) pass here once a round,
    // so the round gives the processor up for a moment unless a script is
    // running, which goes on at full speed.  A key still reaches the
    // dialog within the millisecond.
    if (msg == MSG_IDLE && script_depth == 0)
        rest(1);
    return d_textbox_proc(msg, d, c);
}

enum {
    MSGBOX_SHOWN_LINES = 4,
    TEXTBOX_BAR_W = 12,   // what the library's text box gives its scroll bar
};

// Counts the box's wrapped lines into d1 at the width its text is drawn
// at: the library's text box counts them at its full width on MSG_START
// but draws them beside its scroll bar, 12 pixels narrower, once there
// are more than fit, and a line that fits the full width may take two
// rows there.
static void count_drawn_lines(DIALOG *d)
{
    object_message(d, MSG_START, 0);
    if (d->d1 <= MSGBOX_SHOWN_LINES)
        return;
    d->w -= TEXTBOX_BAR_W;
    object_message(d, MSG_START, 0);
    d->w += TEXTBOX_BAR_W;
}

void msgwin_redraw()
{
    DIALOG *d = &main_dialog[OBJ_MSGBOX];
    if (d->flags & D_HIDDEN)
        return;
    // Recount the wrapped lines, then show the last of them.
    count_drawn_lines(d);
    if (d->d1 > MSGBOX_SHOWN_LINES)
        d->d2 = d->d1 - MSGBOX_SHOWN_LINES;
    redraw_object(d);
}

int msgwin_button_proc(int msg, DIALOG *d, int c)
{
    int r = d_iconbutton_proc(msg, d, c);
    if (r == D_CLOSE) {
        popup_dialog(msg_dialog, MSGWIN_SMALL_BUTTON);
        return D_O_K;
    }
    return r;
}

int d_stacklist_proc(int msg, DIALOG *d, int c)
{
    if (msg == MSG_DRAW)
        stack_text_build(stack_text, sizeof stack_text);
    return d_textbox_proc(msg, d, c);
}

int stackwin_redraw() { return redraw_object(&main_dialog[OBJ_STACKBOX]); }

int d_cmdbutton_proc(int msg, DIALOG *d, int c)
{
    int r = d_flatbutton_proc(msg, d, c);
    if (r == D_CLOSE) {
        gui_command("%s", static_cast<const char *>(d->dp2));
        return D_O_K;
    }
    return r;
}

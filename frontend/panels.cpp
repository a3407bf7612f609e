// The message panel and the "Height Field Stack" panel: the message box
// always shows the end of the message buffer, the full-size window the
// whole of it; the stack box lists every slot of the HF stack, rebuilt at
// every draw, and the stack buttons type their commands like typed lines.
#include "frontend/gui.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"

char stack_text[10000];

#define TXT(s) const_cast<char *>(s)

DIALOG msg_dialog[6] = {
    {d_box_proc, 0, 0, 640, 480, 180, 140, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_text_proc, 28, 5, 88, 8, 0, 140, 0, 0, 0, 0, TXT("MK messages"), nullptr, nullptr},
    {d_msgbox_proc, 5, 15, 630, 460, 0, 255, 0, 0, 0, 0, msg_buffer, nullptr, nullptr},
    {d_icon_proc, 618, 2, 10, 10, 0, 180, 0, D_EXIT, 0, 0, nullptr, nullptr, nullptr},
    {d_flatbutton_proc, 2, 2, 12, 12, 0, 180, 13, D_EXIT, 0, 0, TXT("X"), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

int d_msgbox_proc(int msg, DIALOG *d, int c) { return d_textbox_proc(msg, d, c); }

enum { MSGBOX_SHOWN_LINES = 4 };

void msgwin_redraw()
{
    DIALOG *d = &main_dialog[OBJ_MSGBOX];
    if (d->flags & D_HIDDEN)
        return;
    // Recount the wrapped lines, then show the last of them.
    object_message(d, MSG_START, 0);
    if (d->d1 > MSGBOX_SHOWN_LINES)
        d->d2 = d->d1 - MSGBOX_SHOWN_LINES;
    redraw_object(d);
}

int msgwin_button_proc(int msg, DIALOG *d, int c)
{
    int r = d_iconbutton_proc(msg, d, c);
    if (r == D_CLOSE) {
        popup_dialog(msg_dialog, 3);
        return D_O_K;
    }
    return r;
}

// Appends to out only what fits whole; returns 0 when it did not fit.
static int append(char *out, size_t size, size_t *len, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));
static int append(char *out, size_t size, size_t *len, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(out + *len, size - *len, fmt, ap);
    va_end(ap);
    if (n < 0 || (size_t)n >= size - *len) {
        out[*len] = '\0';
        return 0;
    }
    *len += (size_t)n;
    return 1;
}

void stack_text_build(char *out, size_t size)
{
    size_t len = 0;
    if (!size)
        return;
    out[0] = '\0';
    if (!hf_stack)
        return;
    // A stack too large for the text ends the listing at the last slot
    // that fits whole.
    for (int n = 0; n < stacksize; n++) {
        size_t slot_start = len;
        char label[16];
        if (n < 3)
            snprintf(label, sizeof label, "%c", "XYZ"[n]);
        else
            snprintf(label, sizeof label, "%d", n + 1);
        const HF *hf = stack_at(n);
        int ok;
        if (!hf || !hf->data) {
            ok = append(out, size, &len, "%s: ------ \n\n", label);
        } else {
            int pad = 14 - (int)strlen(hf->name);
            if (pad < 0)
                pad = 0;
            ok = append(out, size, &len, "%s: %s %*s[%d x %d]\n", label, hf->name, pad, "",
                        hf->xsize, hf->ysize) &&
                 append(out, size, &len, "%s %1.2e to %1.2e\n", hf->complex ? "  cplx" : "      ",
                        (double)hf->min, (double)hf->max);
        }
        if (!ok) {
            out[slot_start] = '\0';
            return;
        }
    }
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

// The graphical help: the index, one button per command word under the
// headings of one table, and the text window that shows a topic of the
// help file.  Topics are asked for by the index's buttons, the main
// dialog's panel headings and the context help of the command line.
#include "frontend/help_window.h"

#include <cstdio>
#include <cstring>

#include "command/help.h"
#include "frontend/gui.h"
#include "frontend/help_lookup.h"

// Runs two Allegro dialogs whose object tables are static and reused at each showing. The index is
// filled and placed once from the section table by help_layout; until that has run it holds just
// its frame, close button and title. A click on an entry passes its label or topic to help_topic,
// which has help_lookup fill the shared text buffer, sizes the text window to it and shows it.
// help_topic can itself open the index, for an empty request or from the alert for an unknown
// topic, so the two may nest.
#define TXT(s) const_cast<char *>(s)

namespace {

// The index: sections of buttons.  A heading with a topic can be clicked;
// a sub-heading (level 2) continues the section above it.
struct Help_section {
    const char *heading;
    int level;            // 1 heading, 2 sub-heading
    const char *topic;    // clickable heading's topic, or null
    const char *const *buttons;
};

// Each string is both the button's label and the request sent to help_topic. help_key keeps its
// first word, so "rmf1 rmf2" asks for "rmf1", and that word must be a header in the help file.
const char *const creation[] = {"constant", "delta", "fsynth", "hmf", "plasma", "random",
                                "rmf1 rmf2", "turbulence", "zero", nullptr};
const char *const one_hf[] = {
    "+ - * / ^", "abs", "acos asin atan", "blocken", "ceiling", "cinvert", "clip clipf", "cos",
    "crater", "diff", "dif2", "discrete", "double", "equalize", "erode", "fillbasin", "flattop",
    "floor", "flow", "gauss", "half", "hshift", "invert", "lcurve", "log", "lslope", "modulus",
    "negate", "norm", "nsmooth", "peak", "pow", "reflectx", "reflecty", "rescale", "ring",
    "rotate", "sin", "shift", "smooth", "tan", "translate", "yslope", "zedge", nullptr};
const char *const two_hf[] = {"add", "bloom", "cadd cdiv cmul csub", "com comn", "comx comxn",
                              "div", "exp", "joinx joiny", "mul", "rmag", "sub", "twist", nullptr};
const char *const complex_ops[] = {"cdiff", "cint", "cjoin", "cmag", "cpolar crect", "csplit",
                                   "cswap", "cwarp", nullptr};
const char *const filters[] = {"bpfilter brfilter hpfilter lpfilter", nullptr};
const char *const fft[] = {"cfillarray", "ffbp ffbr ffhp fflp", "fft ifft", nullptr};
const char *const stack_ops[] = {"clear", "copy", "dup", "name", "paste", "pop", "rot",
                                 "rot3 rot4", "rotn", "swap", nullptr};
// For a heading without buttons of its own. index_build walks the list up to its null, so the list
// must exist even when empty.
const char *const none[] = {nullptr};
const char *const view_3d[] = {"back", "down", "eye", "forward", "fov", "left", "light",
                               "lookat", "right", "up", "view", nullptr};
const char *const view_2d[] = {"show", nullptr};
const char *const files[] = {"dump", "formats", "getpal", "load", "run", "save", "saveorb",
                             "savepov", "startlog stoplog", nullptr};
const char *const misc[] = {"author", "beep", "comma", ",", "credits", "do", "for", "hist",
                            "keyboard", "palette", "print", "sample", "seed", "set", "setmacro",
                            "tic toc", "tile?", "version", "wait", "warranty", nullptr};
const char *const variables[] = {"beep", "deltaphi deltatheta", "graphmode", "hflabels",
                                 "histbins", "nearok", "nskip", "randgauss", "shader",
                                 "sl-min sl-scale", "stacksize", "tile_mode", "tolerance",
                                 "v_tile", nullptr};

const Help_section sections[] = {
    {"HF Creation:", 1, nullptr, creation},
    {"One-HF-Operators:", 1, nullptr, one_hf},
    {"Two-HF-Operators:", 1, nullptr, two_hf},
    {"Complex:", 1, nullptr, complex_ops},
    {"Filters:", 1, nullptr, filters},
    {"FFT:", 1, nullptr, fft},
    {"Stack Operations:", 1, "stack", stack_ops},
    {"Viewing", 1, "views", none},
    {"(3D):", 2, nullptr, view_3d},
    {"(2D):", 2, nullptr, view_2d},
    {"Files:", 1, nullptr, files},
    {"Misc:", 1, nullptr, misc},
    {"Variables:", 1, nullptr, variables},
};

enum { INDEX_BACKGROUND, INDEX_WHITE, INDEX_CLOSE, INDEX_TITLE, INDEX_FIRST_ENTRY };
// The tables fill this exactly: 4 fixed objects, 13 headings and 142 buttons make 159. Raise it
// with each label added, since index_build drops whatever no longer fits, beginning at the end of
// the last section.
enum { INDEX_OBJECTS = 159 };

DIALOG help_index_dlg[INDEX_OBJECTS + 1] = {
    {d_box_proc, 0, 0, 440, 100, 255, 200, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_box_proc, 5, 20, 430, 80, 0, 255, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_button_proc, 2, 2, 16, 16, 0, 255, 13, D_EXIT, 0, 0, TXT("X"), nullptr, nullptr},
    {d_text_proc, 30, 5, 0, 8, 0, 200, 0, 0, 0, 0, TXT("MOX Commands"), nullptr, nullptr},
};

// These name positions in help_text_dlg, so its rows must keep this order; the background comes
// first because objects are drawn in table order.
enum { TEXT_BACKGROUND, TEXT_CLOSE, TEXT_TITLE, TEXT_BOX, TEXT_OBJECTS };

char help_topic_text[HELP_TEXT_SIZE];

DIALOG help_text_dlg[TEXT_OBJECTS + 1] = {
    {d_box_proc, 0, 0, 610, 100, 0, 160, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_button_proc, 5, 5, 12, 12, 0, 255, 13, D_EXIT, 0, 0, TXT("X"), nullptr, nullptr},
    {d_text_proc, 100, 5, 0, 8, 0, 160, 0, 0, 0, 0, TXT("MOX Command Help"), nullptr, nullptr},
    {d_textbox_proc, 5, 20, 600, 60, 0, 255, 0, 0, 0, 0, help_topic_text, nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

// The entries after the title, from the section table.
void index_build()
{
    int k = INDEX_FIRST_ENTRY;
    auto add = [&](DIALOG d) {
        if (k < INDEX_OBJECTS)
            help_index_dlg[k++] = d;
    };
    for (const Help_section &s : sections) {
        // The level goes into d1, where index_place reads it: above 0 starts a new line, while the
        // buttons carry 0 and flow on. The topic goes into dp2, which help_button_proc prefers to
        // the label.
        if (s.topic)
            add({help_button_proc, 0, 0, 0, 8, 0, 200, 0, D_EXIT, s.level, 0, TXT(s.heading),
                 TXT(s.topic), nullptr});
        else
            add({d_text_proc, 0, 0, 0, 8, 0, 200, 0, 0, s.level, 0, TXT(s.heading), nullptr,
                 nullptr});
        for (const char *const *b = s.buttons; *b; b++)
            add({help_button_proc, 0, 0, 0, 12, 0, 255, 0, D_EXIT, 0, 0, TXT(*b), nullptr, nullptr});
    }
    // The null proc ends the table for Allegro and for the loop in index_place. k is at most
    // INDEX_OBJECTS, the extra element of the array.
    help_index_dlg[k] = {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
}

int label_length(const DIALOG *d) { return text_length(font, static_cast<const char *>(d->dp)); }

void alert_ok(const char *l1, const char *l2, const char *l3)
{
    alert(l1, l2, l3, "OK", nullptr, 13, 0);
}

}  // namespace

// Places the entries for the index's present width; returns the index's
// height.
static int index_place()
{
    const int fh = text_height(font);
    const int limit = help_index_dlg[INDEX_WHITE].w - 10;
    const DIALOG *title = &help_index_dlg[INDEX_TITLE];
    int y = title->y;
    int x = title->x + label_length(title) + 5;
    if (x > limit) {
        x = 20;
        y += fh + 5;
    }
    for (DIALOG *d = &help_index_dlg[INDEX_FIRST_ENTRY]; d->proc; d++) {
        int len = label_length(d);
        if (d->d1 > 0) {
            // A main heading stands 5 pixels further below the previous line than a sub-heading.
            // Its buttons follow on the same line, 15 pixels after its text: 10 + len + 15.
            y += d->d1 == 1 ? fh + 10 : fh + 5;
            d->x = 10;
            d->y = y;
            x = len + 25;
            continue;
        }
        // A button that would cross the limit starts a new line. At the first width the limit is
        // 420, so a label 50 wide at x 380 moves to x 20, and the next one starts at 75.
        if (x + len > limit) {
            x = 20;
            y += fh + 5;
        }
        d->x = x;
        d->y = y;
        x += len + 5;
        if (x > limit) {
            x = 20;
            y += fh + 5;
        }
    }
    // With a font height of 8 and the last line at y 400 the background becomes 428 high and the
    // white box 403. The box starts at 20 and so ends at 423, leaving a 5-pixel frame below it.
    help_index_dlg[INDEX_BACKGROUND].h = fh + y + 20;
    help_index_dlg[INDEX_WHITE].h = fh + y - 5;
    return help_index_dlg[INDEX_BACKGROUND].h;
}

void help_layout()
{
    // The entries must exist before index_place can measure them. Both steps belong before the
    // first centre_dialog, because index_place writes x positions that assume a dialog at the left
    // edge of the screen.
    index_build();
    // Taller than the screen at the table's width (640 x 480): widen the
    // index step by step, so that fewer, longer lines bring every entry
    // and the bottom frame into view.
    const int step = 20;
    DIALOG *back = &help_index_dlg[INDEX_BACKGROUND], *white = &help_index_dlg[INDEX_WHITE];
    // index_place runs in the condition, so the entries are also placed anew after the last
    // widening. The loop ends when the index fits or is as wide as the screen. The first step goes
    // from 440 to 460, with the white box at 450 to keep its 5-pixel margins.
    while (index_place() > SCREEN_H && back->w < SCREEN_W) {
        back->w = back->w + step < SCREEN_W ? back->w + step : SCREEN_W;
        white->w = back->w - 2 * white->x;
    }
}

int help_index()
{
    centre_dialog(help_index_dlg);
    // Taller than a small screen: keep its title and close button in view.
    if (help_index_dlg[INDEX_BACKGROUND].y < 0)
        position_dialog(help_index_dlg, help_index_dlg[INDEX_BACKGROUND].x, 0);
    return popup_dialog(help_index_dlg, -1);
}

int help_button_proc(int msg, DIALOG *d, int c)
{
    // The table leaves the width at 0. Taking the size from the font here gives the entry its
    // clickable area as well as its frame.
    if (msg == MSG_START) {
        d->h = text_height(font);
        d->w = label_length(d);
    }
    if (msg == MSG_DRAW) {
        BITMAP *s = gui_get_screen();
        rectfill(s, d->x, d->y, d->x + d->w, d->y + d->h, d->bg);
        rect(s, d->x, d->y, d->x + d->w, d->y + d->h, (d->flags & D_GOTFOCUS) ? d->fg : d->bg);
        textout_centre_ex(s, font, static_cast<const char *>(d->dp), d->x + d->w / 2,
                          d->y + d->h / 2 - text_height(font) / 2, d->fg, -1);
        return D_O_K;
    }
    int r = d_button_proc(msg, d, c);
    // D_CLOSE would end the index dialog. Turning it into D_O_K after the topic window has closed
    // leaves the index open for the next choice.
    if (r == D_CLOSE) {
        help_topic(static_cast<const char *>(d->dp2 ? d->dp2 : d->dp), 1);
        return D_O_K;
    }
    return r;
}

int help_topic(const char *word, int alert_on)
{
    help_topic_text[0] = '\0';
    char key[HELP_KEY_SIZE + 1];
    help_key(word ? word : "", key, sizeof key);
    if (!key[0]) {
        help_index();
        return 0;
    }
    const char *path = help_path();
    char line[300];
    switch (help_lookup(path, key, help_topic_text, sizeof help_topic_text)) {
    case HELP_NO_FILE:
        snprintf(line, sizeof line, "Unable to open helpfile %s. Check that you have set", path);
        alert_ok(line, "the environment variable MOXHELP = .../mox.hlp", "");
        return 0;
    case HELP_MISSING:
        // With alert_on 0 the caller learns of the missing topic from -1 and nothing is shown.
        if (!alert_on)
            return -1;
        snprintf(line, sizeof line, "Sorry, no help available for '%s'", key);
        // alert returns 1 for its first button, "Help", and 2 for "OK".
        if (alert(line, "", "", "Help", "OK", 'h', 13) == 1)
            help_index();
        return 0;
    case HELP_CORRUPTED:
        alert_ok("-- Helpfile appears to be corrupted.", "", "");
        return 0;
    }
    const int fh = text_height(font);
    DIALOG *box = &help_text_dlg[TEXT_BOX];
    // d2 is the scroll position, reset so that a topic opens at its top and not where the previous
    // one was left. MSG_START then makes the text box count its lines into d1, which the height
    // below needs; the text must already be loaded.
    box->d2 = 0;
    d_textbox_proc(MSG_START, box, 0);
    // A tall topic scrolls in a window of the screen's height.
    int h = fh * (box->d1 + 2);
    // The 25 pixels are the 20 above the box and 5 below it. On a 480-line screen with a font
    // height of 8, 20 lines give a box of 176, while 100 lines would need 816 and are held to 455.
    int room = SCREEN_H - 25;
    if (h > room)
        h = room;
    box->h = h;
    help_text_dlg[TEXT_BACKGROUND].h = h + 25;
    centre_dialog(help_text_dlg);
    popup_dialog(help_text_dlg, -1);
    return 0;
}

// Headless defaults of the front-end hooks.
#include "engine/hooks.h"

#include "engine/hf.h"
#include "engine/palette.h"
#include "engine/msg.h"
#include "engine/view_options.h"

// Keeps the single table through which engine code reaches the front end, filled with defaults
// that need no screen or keyboard. Key polls answer 0, drawing commands answer NOT_BUILT and the
// remaining defaults do nothing.
Frontend_hooks hooks;

static int no_key() { return 0; }
static void no_op() {}
static void no_alert(const char *, const char *, const char *, const char *) {}
static void no_int(int) {}
static int answer_no(const char *, const char *) { return 0; }
// Without a screen the drawing commands say so and fail, so a script
// that needs a picture stops there.
static int no_screen()
{
    msg_printf("No screen to draw on.\n");
    return 1;
}
// The options that set settings take effect all the same, as they would
// before the drawing.
static int no_view3d(HF x, Token *tokens, int count)
{
    View_options o;
    if (x.data)
        view3d_options(tokens, count, &o);
    return no_screen();
}
static int no_show(HF x, Token *tokens, int count)
{
    View_options o;
    if (x.data)
        show_options(tokens, count, &o);
    return no_screen();
}
static int no_dump(const char *)
{
    msg_printf("No screen to dump.\n");
    return 1;
}
static int no_palette(const char *) { return no_screen(); }
static void no_histogram(const int *, int, int, double, double) {}

void hooks_reset()
{
    hooks.msg_tap = nullptr;
    hooks.msg_redraw = no_op;
    hooks.stackwin_redraw = no_op;
    hooks.key_hit = no_key;
    hooks.key_read = no_key;
    hooks.alert = no_alert;
    hooks.ask_yes_no = answer_no;
    hooks.save_hf_item = no_op;
    hooks.pointer_wait = no_int;
    hooks.cmdline_entered = no_op;
    hooks.palette_water = no_int;
    hooks.palette_changed = no_op;
    hooks.mesh_select = no_int;
    hooks.mesh_list_changed = no_op;
    hooks.speaker_tone = no_int;
    hooks.view3d = no_view3d;
    hooks.show = no_show;
    hooks.dump = no_dump;
    hooks.palette_set = no_palette;
    hooks.getpalette = getpalette;
    hooks.histogram_draw = no_histogram;
}

// The table is usable before anyone calls hooks_reset.
static struct Hooks_init { Hooks_init() { hooks_reset(); } } hooks_init;

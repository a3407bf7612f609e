// The workbench's start and its main dialog.  gui_main starts the library,
// takes the resource datafile out of the program itself, opens the window,
// waits for the user, then runs the main dialog, which is the program's
// main loop until the user confirms the quit question.  The table of the
// main dialog is laid out for 1024 x 768; gui_layout moves the bottom and
// right-hand panels for the smaller screens.
#include "frontend/gui.h"
#include "frontend/show2d.h"

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/palette.h"
#include "engine/settings.h"
#include "frontend/view3d.h"
#include "frontend/dumps.h"
#include "frontend/sudden_end.h"

DATAFILE *datafile;
BITMAP *view_area;
BITMAP *view_backup;
BITMAP *readout_sprite;

static int gui_live;   // the main dialog is on the screen

// Set by the library's background thread when the window's close button
// is clicked; the main dialog asks the quit question at its next round.
static std::atomic<int> close_clicked;

static int d_quitkey_proc(int msg, DIALOG *d, int c);

#define TXT(s) const_cast<char *>(s)
#define FN(f) reinterpret_cast<void *>(f)

// The table as at 1024 x 768 (view area 600 x 600).
DIALOG main_dialog[MAIN_DIALOG_OBJECTS + 1] = {
    // proc, x, y, w, h, fg, bg, key, flags, d1, d2, dp, dp2, dp3
    {d_box_proc, 0, 0, 1024, 768, 80, 100, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // OBJ_BACKGROUND
    {d_box_proc, 3, 3, 606, 606, 255, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // OBJ_VIEW_FRAME
    {d_hfview_proc, 5, 5, 600, 600, 0, 255, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // OBJ_HFVIEW
    // command panel
    {d_box_proc, 5, 617, 630, 32, 180, 140, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // OBJ_CMD_PANEL
    {help_button_proc, 24, 621, 80, 8, 0, 140, 0, D_EXIT, 0, 0, TXT("Command"), TXT("command"), nullptr},  // OBJ_CMD_HEADING
    {d_box_proc, 20, 631, 610, 14, 255, 255, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // OBJ_CMD_FRAME
    {d_cmdline_proc, 20, 634, 610, 15, 0, 255, 0, 0, 100, 0, cmdline_text, nullptr, nullptr},  // OBJ_CMDLINE
    {do_button_proc, 120, 614, 30, 10, 0, 180, 0, D_EXIT, 0, 0, TXT("Do"), nullptr, nullptr},  // OBJ_DO
    {context_help_button_proc, 160, 614, 30, 10, 0, 180, 8, D_EXIT, 0, 0, TXT("?"), nullptr, nullptr},  // OBJ_CONTEXT_HELP
    {history_back_proc, 7, 621, 10, 10, 0, 180, 0, D_EXIT, 0, 0, nullptr, nullptr, nullptr},  // OBJ_HISTORY_BACK
    {history_fwd_proc, 7, 633, 10, 10, 0, 180, 0, D_EXIT, 0, 0, nullptr, nullptr, nullptr},  // OBJ_HISTORY_FWD
    {help_index_button_proc, 618, 614, 12, 10, 0, 180, 0, D_EXIT, 0, 0, TXT("?"), nullptr, nullptr},  // OBJ_HELP_INDEX
    // message panel
    {d_box_proc, 5, 649, 630, 66, 180, 140, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // OBJ_MSG_PANEL
    {help_button_proc, 24, 654, 88, 8, 0, 140, 0, D_EXIT, 0, 0, TXT("Messages"), TXT("message"), nullptr},  // OBJ_MSG_HEADING
    {d_msgbox_proc, 10, 664, 620, 46, 0, 255, 0, 0, 0, 0, msg_buffer, nullptr, nullptr},  // OBJ_MSGBOX
    {msgwin_button_proc, 618, 652, 10, 10, 0, 180, 0, D_EXIT, 0, 0, nullptr, nullptr, nullptr},  // OBJ_MSGWIN_BUTTON
    // stack panel
    {d_box_proc, 610, 190, 265, 175, 180, 140, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // OBJ_STACK_PANEL
    {help_button_proc, 615, 195, 144, 8, 0, 140, 0, D_EXIT, 0, 0, TXT("Height Field Stack"), TXT("stack"), nullptr},  // OBJ_STACK_HEADING
    {show4_button_proc, 615, 210, 54, 10, 0, 196, 0, D_EXIT, 0, 0, TXT("Show 4"), nullptr, nullptr},  // OBJ_SHOW4
    {d_cmdbutton_proc, 805, 200, 50, 12, 0, 196, 0, D_EXIT, 0, 0, TXT("copy 1"), TXT("copy 1"), nullptr},  // OBJ_COPY1
    {d_cmdbutton_proc, 860, 200, 10, 12, 0, 196, 0, D_EXIT, 0, 0, TXT("2"), TXT("copy 2"), nullptr},  // OBJ_COPY2
    {d_cmdbutton_proc, 805, 217, 50, 12, 0, 196, 0, D_EXIT, 0, 0, TXT("paste"), TXT("paste"), nullptr},  // OBJ_PASTE
    {d_cmdbutton_proc, 615, 240, 30, 12, 0, 196, 4, D_EXIT, 0, 0, TXT("&Dup"), TXT("dup"), nullptr},  // OBJ_DUP
    {d_cmdbutton_proc, 650, 240, 38, 12, 0, 196, 19, D_EXIT, 0, 0, TXT("&Swap"), TXT("swap"), nullptr},  // OBJ_SWAP
    {d_cmdbutton_proc, 693, 240, 30, 12, 0, 196, 16, D_EXIT, 0, 0, TXT("&Pop"), TXT("pop"), nullptr},  // OBJ_POP
    {d_cmdbutton_proc, 728, 240, 30, 12, 0, 196, 18, D_EXIT, 0, 0, TXT("&Rot"), TXT("rot"), nullptr},  // OBJ_ROT
    {d_cmdbutton_proc, 763, 240, 38, 12, 0, 196, 20, D_EXIT, 0, 0, TXT("ro&T3"), TXT("rot3"), nullptr},  // OBJ_ROT3
    {d_cmdbutton_proc, 806, 240, 46, 12, 0, 196, 12, D_EXIT, 0, 0, TXT("c&Lear"), TXT("clear"), nullptr},  // OBJ_CLEAR
    {d_stacklist_proc, 610, 255, 265, 105, 0, 255, 0, 0, 0, 0, stack_text, nullptr, nullptr},  // OBJ_STACKBOX
    {d_menu_proc, 615, 1, 0, 0, 0, 0, 0, 0, 0, 0, menu_bar, nullptr, nullptr},  // OBJ_MENU
    // views panel
    {d_box_proc, 610, 16, 260, 160, 180, 140, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // OBJ_VIEWS_PANEL
    {help_button_proc, 720, 20, 40, 8, 0, 140, 0, D_EXIT, 0, 0, TXT("Views"), nullptr, nullptr},  // OBJ_VIEWS_HEADING
    {d_text_proc, 735, 40, 40, 8, 0, 140, 0, 0, 0, 0, TXT("Mesh"), nullptr, nullptr},  // OBJ_MESH_LABEL
    {d_meshlist_proc, 735, 50, 40, 35, 0, 255, 0, 0, 0, 0, nullptr, nullptr, nullptr},  // OBJ_MESHLIST
    {d_zoombutton_proc, 616, 29, 18, 18, 0, 196, 0, D_EXIT, 0, 0, TXT("B"), TXT("back"), nullptr},  // OBJ_BACK
    {d_zoombutton_proc, 616, 51, 18, 18, 0, 196, 0, D_EXIT, 0, 0, TXT("F"), TXT("forward"), nullptr},  // OBJ_FORWARD
    {d_arrowbutton_proc, 662, 24, 18, 16, 0, 196, 0, D_EXIT, 0, 0, nullptr, TXT("up"), nullptr},  // OBJ_UP
    {d_arrowbutton_proc, 662, 58, 18, 16, 0, 196, 0, D_EXIT, 0, 0, nullptr, TXT("down"), nullptr},  // OBJ_DOWN
    {d_arrowbutton_proc, 646, 40, 16, 18, 0, 196, 0, D_EXIT, 0, 0, nullptr, TXT("left"), nullptr},  // OBJ_LEFT
    {d_arrowbutton_proc, 680, 40, 16, 18, 0, 196, 0, D_EXIT, 0, 0, nullptr, TXT("right"), nullptr},  // OBJ_RIGHT
    {speed_up_proc, 662, 84, 14, 14, 0, 196, 0, D_EXIT, 0, 0, nullptr, nullptr, nullptr},  // OBJ_SPEED_UP
    {speed_down_proc, 662, 98, 14, 14, 0, 196, 0, D_EXIT, 0, 0, nullptr, nullptr, nullptr},  // OBJ_SPEED_DOWN
    {d_text_proc, 616, 94, 0, 0, 0, 140, 0, 0, 0, 0, TXT("speed"), nullptr, nullptr},  // OBJ_SPEED_LABEL
    {view3d_button_proc, 610, 130, 65, 16, 0, 196, 0, D_EXIT, 0, 0, TXT("3d View"), nullptr, nullptr},  // OBJ_VIEW3D
    {view3d_full_button_proc, 680, 130, 40, 16, 0, 196, 0, D_EXIT, 0, 0, TXT("Full"), nullptr, nullptr},  // OBJ_VIEW3D_FULL
    {show_button_proc, 610, 155, 72, 16, 0, 196, 0, D_EXIT, 0, 0, TXT("HF Image"), nullptr, nullptr},  // OBJ_SHOW
    {show_half_button_proc, 685, 155, 20, 16, 0, 196, 0, D_EXIT, 0, 0, TXT("/2"), nullptr, nullptr},  // OBJ_SHOW_HALF
    {show_full_button_proc, 708, 155, 40, 16, 0, 196, 0, D_EXIT, 0, 0, TXT("Full"), nullptr, nullptr},  // OBJ_SHOW_FULL
    {d_text_proc, 800, 30, 40, 8, 0, 140, 0, 0, 0, 0, TXT("water"), nullptr, nullptr},  // OBJ_WATER_HEADING
    {d_slider_proc, 810, 40, 10, 100, 0, 140, 0, 0, 100, 46, nullptr, FN(water_slider_cb), nullptr},  // OBJ_WATER_SLIDER
    {d_text_proc, 820, 105, 40, 8, 0, 140, 0, 0, 0, 0, water_labels[0], nullptr, nullptr},  // OBJ_WATER_LABEL1
    {d_text_proc, 820, 115, 50, 8, 0, 140, 0, 0, 0, 0, water_labels[1], nullptr, nullptr},  // OBJ_WATER_LABEL2
    // keys that work wherever the focus is
    {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, FN(dump_screen), nullptr, nullptr},  // OBJ_KEY_DUMP_SCREEN
    {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 22, 0, 0, 0, FN(dump_view), nullptr, nullptr},  // OBJ_KEY_DUMP_VIEW
    {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 8, 0, KEY_F1, 0, FN(context_help), nullptr, nullptr},  // OBJ_KEY_HELP
    {d_quitkey_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_ESC, 0, FN(quit_query), nullptr, nullptr},  // OBJ_KEY_QUIT
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

void gui_layout()
{
    // The table holds the 1024 x 768 places; keep them so that the rule
    // applies to the same starting points however often it runs.
    static int base_x[MAIN_DIALOG_OBJECTS], base_y[MAIN_DIALOG_OBJECTS];
    static int have_base;
    if (!have_base) {
        for (int i = 0; i < MAIN_DIALOG_OBJECTS; i++) {
            base_x[i] = main_dialog[i].x;
            base_y[i] = main_dialog[i].y;
        }
        have_base = 1;
    }
    const int base_view = 600;
    // The background covers every pixel of the screen (the library's box
    // fills w x h): a redraw of the dialog after a full-screen picture then
    // leaves nothing of the picture at the right and bottom edges.
    main_dialog[OBJ_BACKGROUND].w = gfx_width;
    main_dialog[OBJ_BACKGROUND].h = gfx_height;
    main_dialog[OBJ_VIEW_FRAME].w = view_w + 6;
    main_dialog[OBJ_VIEW_FRAME].h = view_h + 6;
    main_dialog[OBJ_HFVIEW].w = view_w;
    main_dialog[OBJ_HFVIEW].h = view_h;
    // The command and message panels sit below the view area, the stack
    // and views panels to its right.
    for (int i = OBJ_CMD_PANEL; i <= OBJ_MSGWIN_BUTTON; i++)
        main_dialog[i].y = base_y[i] - base_view + view_h;
    for (int i = OBJ_STACK_PANEL; i <= OBJ_WATER_LABEL2; i++)
        main_dialog[i].x = base_x[i] - base_view + view_w;
}

int redraw_object(DIALOG *d)
{
    if (d->flags & D_HIDDEN)
        return D_O_K;
    int r = object_message(d, MSG_DRAW, 0);
    if (r & D_REDRAWME) {
        d->flags |= D_DIRTY;
        r &= ~D_REDRAWME;
    }
    return r;
}

int d_flatbutton_proc(int msg, DIALOG *d, int c)
{
    // A Space typed while the button has the focus went into the command
    // line already; it must not press the button as well.
    if (msg == MSG_KEY && (c >> 8) == KEY_SPACE)
        return D_O_K;
    int r = d_button_proc(msg, d, c);
    if (msg == MSG_DRAW && !(d->flags & D_SELECTED)) {
        BITMAP *s = gui_get_screen();
        hline(s, d->x, d->y, d->x + d->w - 1, 255);
        vline(s, d->x, d->y, d->y + d->h, 255);
    }
    return r;
}

int d_iconbutton_proc(int msg, DIALOG *d, int c)
{
    if (msg == MSG_KEY && (c >> 8) == KEY_SPACE)
        return D_O_K;
    if (msg == MSG_DRAW) {
        // dp2 may carry a command word; the icon procedure would take it
        // for the bitmap of the pressed state.
        void *word = d->dp2;
        d->dp2 = nullptr;
        int r = d_icon_proc(msg, d, c);
        d->dp2 = word;
        return r;
    }
    return d_icon_proc(msg, d, c);
}

int quit_query()
{
    int yes = alert("Really want to quit?", nullptr, nullptr, "Yes", "Cancel", 'y', 0) == 1;
    // A click on the close button while the question was up is answered.
    close_clicked = 0;
    return yes ? D_CLOSE : D_O_K;
}

static void close_button_clicked() { close_clicked = 1; }

// Esc, and the window's close button: both ask the quit question.
static int d_quitkey_proc(int msg, DIALOG *d, int c)
{
    if (msg == MSG_IDLE && close_clicked)
        return quit_query();
    return d_keyboard_proc(msg, d, c);
}

// ---- hooks the engine and the command language call

static int gui_key_hit() { return keypressed(); }

static int gui_key_read() { return keypressed() ? readkey() : 0; }

static void gui_alert(const char *l1, const char *l2, const char *l3, const char *button)
{
    if (!gui_live)
        return;
    alert(l1, l2, l3, button ? button : "OK", nullptr, 13, 0);
}

static int gui_ask_yes_no(const char *l1, const char *l2)
{
    if (!gui_live)
        return 0;
    return alert(l1, l2, nullptr, "Yes", "No", 13, 27) == 1;
}

// Runs the File menu's "&Save HF image" item, whatever procedure it has.
// The scene export's "save one now?" answer runs the File menu's save item.
static void gui_save_hf_item() { menu_save_hf(); }

static void gui_pointer_wait(int waiting)
{
    if (!gui_live)
        return;
    BITMAP *wait = static_cast<BITMAP *>(datafile[DF_WAITMOUSEBMP].dat);
    scare_mouse();
    set_mouse_sprite(waiting ? wait : nullptr);
    unscare_mouse();
}

static void gui_msg_redraw()
{
    if (gui_live)
        msgwin_redraw();
}

static void gui_stack_redraw()
{
    if (gui_live)
        stackwin_redraw();
}

// MOXMSGDUMP names a file that receives a copy of every message, for
// checking a session from outside.
static FILE *msg_dump;

static void gui_msg_tap(const char *text)
{
    if (msg_dump) {
        fputs(text, msg_dump);
        fflush(msg_dump);
    }
}

static void gui_cmdline_entered()
{
    if (gui_live)
        cmdline_entered();
}

// ---- start

static void fail(const char *what)
{
    printf("%s: %s\n", what, allegro_error[0] ? allegro_error : "not available");
    fflush(stdout);
    exit(1);
}

// The library has no visible window until the mode is set, so the wait
// for the user comes after it; the prompt is shown in the window as well.
static void wait_for_user()
{
    const char *prompt = "Hit a key to continue";
    clear_bitmap(screen);
    textout_centre_ex(screen, font, prompt, SCREEN_W / 2, SCREEN_H / 2, 255, -1);
    while (!keypressed() && !mouse_b && !close_clicked)
        rest(10);
    if (keypressed())
        readkey();
    // A click that answered must not reach the dialog as well.
    while (mouse_b)
        rest(10);
    clear_keybuf();
}

// The library's keyboard takes the user's whole locale from the
// environment.  Its input method needs the character type; everything
// else, numbers first, keeps the C form, so that commands, messages,
// settings and files read and write "." as the decimal mark in every
// locale.
static void keep_c_numbers()
{
    const char *ctype = setlocale(LC_CTYPE, nullptr);
    std::string keep = ctype ? ctype : "C";
    setlocale(LC_ALL, "C");
    setlocale(LC_CTYPE, keep.c_str());
}

static BITMAP *df_bitmap(int i) { return static_cast<BITMAP *>(datafile[i].dat); }

int gui_main()
{
    set_uformat(U_ASCII);
    if (allegro_init() != 0)
        fail("MOX: unable to start the graphics library (is there a display?)");
    sudden_end_install();
    if (install_keyboard() != 0)
        fail("MOX: unable to install the keyboard");
    keep_c_numbers();
    if (install_timer() != 0)
        fail("MOX: unable to install the timer");
    if (install_mouse() < 0)
        fail("MOX: unable to install the mouse");

    set_color_depth(8);
    datafile = load_datafile("#");
    if (!datafile) {
        printf("\nUnable to open datafile %s. Check that you have set", "#");
        printf("\nthe environment variable MOXDATA = someplace\\wherever\\mox.dat\n");
        fflush(stdout);
        return -1;
    }
    set_mouse_speed(1, 1);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, gfx_width, gfx_height, 0, 0) != 0) {
        printf("Couldn't set graphics mode: %s\n", allegro_error);
        fflush(stdout);
        exit(1);
    }
    set_window_title("MOX");
    set_close_button_callback(close_button_clicked);
    set_palette(static_cast<RGB *>(datafile[DF_GRAY256].dat));
    // Asked only once there is a screen to answer it on.
    printf("\nHit a key to continue\n");
    fflush(stdout);
    wait_for_user();

    gui_layout();
    DIALOG *hv = &main_dialog[OBJ_HFVIEW];
    view_area = create_sub_bitmap(screen, hv->x, hv->y, hv->w, hv->h);
    view_backup = create_bitmap(hv->w, hv->h);
    hv->dp = view_area;
    palettes_start();

    main_dialog[OBJ_HISTORY_BACK].dp = df_bitmap(DF_HISTORYBACKARROW);
    main_dialog[OBJ_HISTORY_FWD].dp = df_bitmap(DF_HISTORYFORWARDARROW);
    main_dialog[OBJ_MSGWIN_BUTTON].dp = df_bitmap(DF_BIGBOXBMP);
    main_dialog[OBJ_UP].dp = df_bitmap(DF_UPBMP);
    main_dialog[OBJ_DOWN].dp = df_bitmap(DF_DOWNBMP);
    main_dialog[OBJ_LEFT].dp = df_bitmap(DF_LEFTBMP);
    main_dialog[OBJ_RIGHT].dp = df_bitmap(DF_RIGHTBMP);
    main_dialog[OBJ_SPEED_UP].dp = df_bitmap(DF_UP2BMP);
    main_dialog[OBJ_SPEED_DOWN].dp = df_bitmap(DF_DOWN2BMP);
    msg_dialog[MSGWIN_SMALL_BUTTON].dp = df_bitmap(DF_SMALLBOXBMP);

    BITMAP *tm = df_bitmap(DF_TEXTMOUSE);
    readout_sprite = create_bitmap(tm->w, tm->h);
    if (readout_sprite)
        blit(tm, readout_sprite, 0, 0, 0, 0, tm->w, tm->h);

    gui_fg_color = 0;
    gui_bg_color = 255;
    help_layout();
    view_labels_init();

    hooks.msg_redraw = gui_msg_redraw;
    hooks.stackwin_redraw = gui_stack_redraw;
    hooks.key_hit = gui_key_hit;
    hooks.key_read = gui_key_read;
    hooks.alert = gui_alert;
    hooks.ask_yes_no = gui_ask_yes_no;
    hooks.save_hf_item = gui_save_hf_item;
    hooks.pointer_wait = gui_pointer_wait;
    hooks.cmdline_entered = gui_cmdline_entered;
    view3d_install();
    show2d_install();
    dumps_install();
    const char *dump = getenv("MOXMSGDUMP");
    if (dump && *dump && (msg_dump = fopen(dump, "w")) != nullptr)
        hooks.msg_tap = gui_msg_tap;

    gui_live = 1;
    do_dialog(main_dialog, OBJ_CMDLINE);
    gui_live = 0;
    if (msg_dump)
        fclose(msg_dump);
    msg_dump = nullptr;
    hooks_reset();
    // The library frees its screen with the mode; our own bitmaps go first.
    if (readout_sprite)
        destroy_bitmap(readout_sprite);
    if (view_backup)
        destroy_bitmap(view_backup);
    if (view_area)
        destroy_bitmap(view_area);
    readout_sprite = view_backup = view_area = nullptr;
    set_mouse_sprite(nullptr);
    unload_datafile(datafile);
    datafile = nullptr;
    return 0;
}

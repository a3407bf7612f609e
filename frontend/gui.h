// The workbench: the main dialog and what its objects share.  Only the
// front end includes Allegro; the engine and the command language reach
// it through the hook table.
#ifndef MOX_FRONTEND_GUI_H
#define MOX_FRONTEND_GUI_H

#include <allegro.h>

// Objects of the resource datafile, taken by index (dat stores them sorted
// by name, so the order is fixed by the names).
enum {
    DF_BIGBOXBMP = 0,
    DF_DOWN2BMP = 1,
    DF_DOWNBMP = 2,
    DF_GRAY256 = 3,
    DF_HISTORYBACKARROW = 4,
    DF_HISTORYFORWARDARROW = 5,
    DF_LANDSCAPEPAL = 6,
    DF_LEFTBMP = 7,
    DF_RIGHTBMP = 8,
    DF_SKYPAL = 9,
    DF_SMALLBOXBMP = 10,
    DF_TEXTMOUSE = 11,
    DF_UP2BMP = 12,
    DF_UPBMP = 13,
    DF_WAITMOUSEBMP = 14,
    DF_COUNT = 15
};

// Objects of the main dialog, in the order of its table (gui_main.cpp).
// Code addresses them by these names only.
enum {
    OBJ_BACKGROUND,
    OBJ_VIEW_FRAME,
    OBJ_HFVIEW,
    // command panel: moves with the bottom of the view area
    OBJ_CMD_PANEL,
    OBJ_CMD_HEADING,
    OBJ_CMD_FRAME,
    OBJ_CMDLINE,
    OBJ_DO,
    OBJ_CONTEXT_HELP,
    OBJ_HISTORY_BACK,
    OBJ_HISTORY_FWD,
    OBJ_HELP_INDEX,
    // message panel
    OBJ_MSG_PANEL,
    OBJ_MSG_HEADING,
    OBJ_MSGBOX,
    OBJ_MSGWIN_BUTTON,
    // stack panel: this and all below move with the right of the view area
    OBJ_STACK_PANEL,
    OBJ_STACK_HEADING,
    OBJ_SHOW4,
    OBJ_COPY1,
    OBJ_COPY2,
    OBJ_PASTE,
    OBJ_DUP,
    OBJ_SWAP,
    OBJ_POP,
    OBJ_ROT,
    OBJ_ROT3,
    OBJ_CLEAR,
    OBJ_STACKBOX,
    OBJ_MENU,
    // views panel
    OBJ_VIEWS_PANEL,
    OBJ_VIEWS_HEADING,
    OBJ_MESH_LABEL,
    OBJ_MESHLIST,
    OBJ_BACK,
    OBJ_FORWARD,
    OBJ_UP,
    OBJ_DOWN,
    OBJ_LEFT,
    OBJ_RIGHT,
    OBJ_SPEED_UP,
    OBJ_SPEED_DOWN,
    OBJ_SPEED_LABEL,
    OBJ_VIEW3D,
    OBJ_VIEW3D_FULL,
    OBJ_SHOW,
    OBJ_SHOW_HALF,
    OBJ_SHOW_FULL,
    OBJ_WATER_HEADING,
    OBJ_WATER_SLIDER,
    OBJ_WATER_LABEL1,
    OBJ_WATER_LABEL2,
    // keys that work wherever the focus is
    OBJ_KEY_DUMP_SCREEN,
    OBJ_KEY_DUMP_VIEW,
    OBJ_KEY_HELP,
    OBJ_KEY_QUIT,
    MAIN_DIALOG_OBJECTS
};

// Objects of the big messages window.
enum {
    MSGWIN_BACKGROUND,
    MSGWIN_TITLE,
    MSGWIN_BOX,
    MSGWIN_SMALL_BUTTON,
    MSGWIN_CLOSE,
    MSGWIN_OBJECTS
};

extern DATAFILE *datafile;
extern DIALOG main_dialog[MAIN_DIALOG_OBJECTS + 1];
extern DIALOG msg_dialog[MSGWIN_OBJECTS + 1];
extern BITMAP *view_area;
extern BITMAP *view_backup;
extern BITMAP *readout_sprite;

int gui_main();
void gui_layout();

// Redraws one object now, outside the dialog manager (object_message hides
// the pointer and locks the screen itself).  A D_REDRAWME answer becomes
// D_DIRTY for the dialog's next pass; the answer without it is returned.
int redraw_object(DIALOG *d);

int d_flatbutton_proc(int msg, DIALOG *d, int c);
int d_iconbutton_proc(int msg, DIALOG *d, int c);
int quit_query();

// Command line (object 6).
extern char cmdline_text[512];
extern char cmdline_clip[512];
extern int history_browse;
int d_cmdline_proc(int msg, DIALOG *d, int c);
int gui_command(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
int do_button_proc(int msg, DIALOG *d, int c);
int history_back_proc(int msg, DIALOG *d, int c);
int history_fwd_proc(int msg, DIALOG *d, int c);
int context_help();
int context_help_button_proc(int msg, DIALOG *d, int c);
void cmdline_entered();

// Message window and stack panel.
extern char stack_text[10000];
int d_msgbox_proc(int msg, DIALOG *d, int c);
int msgwin_button_proc(int msg, DIALOG *d, int c);
int d_stacklist_proc(int msg, DIALOG *d, int c);
int d_cmdbutton_proc(int msg, DIALOG *d, int c);
int stackwin_redraw();
void msgwin_redraw();

// The menu bar (menus.cpp); the save item also answers the scene export's
// offer to save a heightfield first.
extern MENU menu_bar[];
int menu_save_hf();

// Procedures of the other main-dialog objects, each in its own unit.
int help_button_proc(int msg, DIALOG *d, int c);
int help_index_button_proc(int msg, DIALOG *d, int c);
int d_hfview_proc(int msg, DIALOG *d, int c);
int show4_button_proc(int msg, DIALOG *d, int c);
int d_meshlist_proc(int msg, DIALOG *d, int c);
int d_zoombutton_proc(int msg, DIALOG *d, int c);
int d_arrowbutton_proc(int msg, DIALOG *d, int c);
int speed_up_proc(int msg, DIALOG *d, int c);
int speed_down_proc(int msg, DIALOG *d, int c);
int view3d_button_proc(int msg, DIALOG *d, int c);
int view3d_full_button_proc(int msg, DIALOG *d, int c);
int show_button_proc(int msg, DIALOG *d, int c);
int show_half_button_proc(int msg, DIALOG *d, int c);
int show_full_button_proc(int msg, DIALOG *d, int c);
int water_slider_cb(void *dp3, int d2);
int dump_screen();
int dump_view();
void help_layout();
int view_labels_init();

#endif

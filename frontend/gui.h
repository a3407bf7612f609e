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

// Objects of the main dialog that other units address by number.
enum {
    OBJ_BACKGROUND = 0,
    OBJ_VIEW_FRAME = 1,
    OBJ_HFVIEW = 2,
    OBJ_CMDLINE = 6,
    OBJ_DO = 7,
    OBJ_CONTEXT_HELP = 8,
    OBJ_HISTORY_BACK = 9,
    OBJ_HISTORY_FWD = 10,
    OBJ_MSGBOX = 14,
    OBJ_MSGWIN_BUTTON = 15,
    OBJ_STACKBOX = 28,
    OBJ_MENU = 29,
    OBJ_MESHLIST = 33,
    OBJ_WATER_SLIDER = 49,
    OBJ_WATER_LABEL1 = 50,
    OBJ_WATER_LABEL2 = 51,
    MAIN_DIALOG_OBJECTS = 56
};

extern DATAFILE *datafile;
extern DIALOG main_dialog[MAIN_DIALOG_OBJECTS + 1];
extern DIALOG msg_dialog[6];
extern BITMAP *view_area;
extern BITMAP *view_backup;
extern BITMAP *readout_sprite;
extern char water_labels[2][10];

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

// Objects whose actions belong to later stages; they draw now.
extern MENU menu_bar[];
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

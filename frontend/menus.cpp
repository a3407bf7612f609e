// The menu bar of the main dialog: File, View, Set and Help.  Every item
// that changes something types its command through gui_command, after a
// file selector where a file is needed, so it is echoed, recorded and
// logged like a typed line; only the dialogs, the view dump and the help
// window are called directly.  A chosen path is typed as chosen.
#include "frontend/gui.h"

#include <cstring>

#include "command/log.h"
#include "engine/hf.h"
#include "engine/settings.h"
#include "frontend/dialogs.h"
#include "frontend/dumps.h"
#include "frontend/file_select.h"
#include "frontend/help_window.h"

// Supplies the menu tables that Allegro walks and the handlers behind their items. A typical
// handler checks the stack if it needs data, lets a selector work on a path buffer declared
// elsewhere, and sends the command once the choice is confirmed. Since those buffers outlast the
// call, a selector can start from the previous choice. Handlers hand a result back to the dialog
// loop, and D_O_K keeps the main dialog running.
#define TXT(s) const_cast<char *>(s)

namespace {

// The order matters: HF_X is looked at after the stack is known to exist and to have at least one
// level. An entry without data counts as empty too.
int x_empty() { return !hf_stack || stacksize < 1 || !HF_X->data; }

void empty_stack_alert() { alert("Stack is empty.", "Nothing to save...", "", "OK", nullptr, 13, 0); }

int menu_load()
{
    if (select_hf_image())
        gui_command("load %s", last_load_path);
    return D_O_K;
}

int menu_save()
{
    if (x_empty()) {
        empty_stack_alert();
        return D_O_K;
    }
    // While no save path is set, the name of the heightfield is proposed with its extension
    // replaced, so "hill.tga" becomes "hill.GIF". A path already in the buffer is kept.
    if (!last_save_path[0] && HF_X->name[0])
        replace_extension(last_save_path, HF_X->name, "GIF", sizeof last_save_path - 1);
    if (select_save_file("Save HF Image to :", last_save_path, (int)sizeof last_save_path,
                         "GIF;PNG;TGA;POT;MAT;PGM;OCT;RAW"))
        gui_command("save %s", last_save_path);
    return D_O_K;
}

int menu_run()
{
    if (select_script())
        gui_command("run %s", last_script_path);
    return D_O_K;
}

int menu_log()
{
    // One item serves both directions, chosen by the current logging state. If the selector is
    // cancelled an empty line is still sent, whereas the save items send nothing in that case.
    if (logging)
        gui_command("stoplog");
    else if (select_log_file("Log to:", log_name, (int)sizeof log_name, "log;scr"))
        gui_command("startlog %s", log_name);
    else
        gui_command("%s", "");
    return D_O_K;
}

int menu_savepov()
{
    if (select_save_file("Save to :", pov_path, (int)sizeof pov_path, "POV;INC"))
        gui_command("savepov %s", pov_path);
    return D_O_K;
}

int menu_saveorb()
{
    if (x_empty()) {
        empty_stack_alert();
        return D_O_K;
    }
    // The parameter dialog opens after a path has been confirmed, and a result other than 0 from
    // it drops the command.
    if (select_save_file("Save to :", orb_path, (int)sizeof orb_path, "RAW;INC") &&
        orb_params_dialog() == 0)
        gui_command("saveorb %s", orb_path);
    return D_O_K;
}

// The result of dump_view goes to Allegro unchanged, so it must be a valid dialog return code.
int menu_dump_view() { return dump_view(); }

int menu_help()
{
    help_index();
    return D_O_K;
}

int menu_histogram()
{
    if (x_empty())
        alert("Empty stack.", "No matrix to view", nullptr, "OK", nullptr, 13, 0);
    else
        gui_command("hist");
    return D_O_K;
}

int type_palette(const char *name)
{
    gui_command("pal %s", name);
    return D_O_K;
}

// Menu callbacks take no argument, so each palette needs a function of its own to supply the name.
int menu_pal_gray() { return type_palette("gray"); }
int menu_pal_land() { return type_palette("land"); }
int menu_pal_sky() { return type_palette("sky"); }

int menu_getpal()
{
    if (select_map_file())
        gui_command("getpal %s", last_map_path);
    return D_O_K;
}

MENU palette_menu[] = {
    {TXT("&Gray"), menu_pal_gray, nullptr, 0, nullptr},
    {TXT("&Land"), menu_pal_land, nullptr, 0, nullptr},
    {TXT("&Sky"), menu_pal_sky, nullptr, 0, nullptr},
    {TXT("&Get"), menu_getpal, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

// The log item shows the log's state from the start: its text is the
// label that "startlog" and "stoplog" keep.
MENU file_menu[] = {
    {TXT("&Load HF image"), menu_load, nullptr, 0, nullptr},
    {TXT("&Save HF image"), menu_save, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("&Run Script"), menu_run, nullptr, 0, nullptr},
    {log_menu_label, menu_log, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("Save &POV scene file"), menu_savepov, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("Save &Orb"), menu_saveorb, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("&Dump View"), menu_dump_view, nullptr, 0, nullptr},
    {TXT(""), nullptr, nullptr, 0, nullptr},
    {TXT("&Quit"), quit_query, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

// An item has either a callback or, as "Palette" does, a child menu in the third field. The row of
// nulls ends the list.
MENU view_menu[] = {
    {TXT("&Set View Parameters"), view_params_dialog, nullptr, 0, nullptr},
    {TXT("&Histogram"), menu_histogram, nullptr, 0, nullptr},
    {TXT("&Palette"), nullptr, palette_menu, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

}  // namespace

// menu_save is local to the unnamed namespace; this gives other files a way to run the same save,
// with its check for an empty stack.
int menu_save_hf() { return menu_save(); }

MENU menu_bar[] = {
    {TXT("&File"), nullptr, file_menu, 0, nullptr},
    {TXT("&View"), nullptr, view_menu, 0, nullptr},
    {TXT("&Set"), set_vars_dialog, nullptr, 0, nullptr},
    {TXT("&Help"), menu_help, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

int help_index_button_proc(int msg, DIALOG *d, int c)
{
    int r = d_flatbutton_proc(msg, d, c);
    // Passing D_CLOSE on would end the main dialog and with it the program's main loop, so the
    // click is used up here.
    if (r == D_CLOSE) {
        help_index();
        return D_O_K;
    }
    return r;
}

// The file selectors on the screen: the library's selector (file_select_ex
// with the real size of each path buffer), the screen beneath it saved and
// put back, and the questions as the library's alert boxes.  The loops
// themselves are in file_choice.cpp.
#include "frontend/file_select.h"

#include <allegro.h>

#include "engine/settings.h"
#include "frontend/file_choice.h"

// Connects the selector loops to the real screen and file system. Each select_ function passes
// screen_io, a kind and a path buffer to select_loop, which calls back into the io_ functions
// here. The buffers are global, so a path chosen once is still there at the next call.
char last_script_path[256];
char log_name[256] = "moxlog.log";
char pov_path[256] = "*.pov";
char orb_path[256] = "*.*";
char last_map_path[256];

enum { PATCH_W = 308, PATCH_H = 164 };

int file_select_saved(const char *title, char *path, int size, const char *ext)
{
    // Centres the patch: on a 1024 x 768 screen x is (1024 - 308) / 2 = 358 and y is (768 - 164) /
    // 2 = 302.
    int x = (SCREEN_W - PATCH_W) / 2, y = (SCREEN_H - PATCH_H) / 2;
    BITMAP *under = create_bitmap(PATCH_W, PATCH_H);
    // Without memory for the patch the selector still runs; only the restoring is skipped.
    if (under) {
        // The pointer is hidden while copying, or its image would be saved into the patch and
        // drawn back later.
        scare_mouse();
        blit(screen, under, x, y, 0, 0, PATCH_W - 1, PATCH_H - 1);
        unscare_mouse();
    }
    int r = file_select_ex(title, path, ext, size, OLD_FILESEL_WIDTH, OLD_FILESEL_HEIGHT);
    if (under) {
        scare_mouse();
        blit(under, screen, 0, 0, x, y, PATCH_W - 1, PATCH_H - 1);
        unscare_mouse();
        destroy_bitmap(under);
    }
    return r != 0;
}

namespace {

int io_select(void *, const char *title, char *path, int size, const char *ext)
{
    return file_select_saved(title, path, size, ext);
}

int io_exists(void *, const char *path) { return exists(path) != 0; }

int io_ask(void *, const char *line, const char *b1, const char *b2, const char *b3, int k1, int k2,
           int k3)
{
    return alert3(line, nullptr, nullptr, b1, b2, b3, k1, k2, k3);
}

void io_tell(void *, const char *line1, const char *line2)
{
    alert(line1, line2, nullptr, "OK", nullptr, 13, 0);
}

int io_remove(void *, const char *path) { return delete_file(path); }

// Filled by position, so the order must follow Select_io; ctx is null because these callbacks
// ignore it.
const Select_io screen_io = {nullptr, io_select, io_exists, io_ask, io_tell, io_remove};

}  // namespace

int select_hf_image()
{
    return select_loop(&screen_io, SELECT_MUST_EXIST, "Load HF Image", last_load_path,
                       (int)sizeof last_load_path,
                       "GIF;PNG;TGA;pot;mat;pgm;oct;bmp;pcx");
}

int select_script()
{
    return select_loop(&screen_io, SELECT_MUST_EXIST, "Run Script:", last_script_path,
                       (int)sizeof last_script_path, nullptr);
}

int select_save_file(const char *title, char *path, int size, const char *ext)
{
    return select_loop(&screen_io, SELECT_SAVE, title, path, size, ext);
}

// A result of 1 does not tell Append from Overwrite: for Overwrite the deletion has already been
// tried inside the loop.
int select_log_file(const char *title, char *path, int size, const char *ext)
{
    return select_loop(&screen_io, SELECT_LOG, title, path, size, ext);
}

int select_map_file()
{
    return select_loop(&screen_io, SELECT_MUST_EXIST, "MAP file (*.MAP):", last_map_path,
                       (int)sizeof last_map_path, "MAP");
}

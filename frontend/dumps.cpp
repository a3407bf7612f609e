// View dumps: the HF view area (Ctrl+V, File / Dump View, "dump") or the
// whole screen (Ctrl+Z) saved under a numbered name or the name given to
// "dump".  GIF goes through the program's GIF writer with the palette on
// the screen; every other type through the library's save_bitmap, which
// picks BMP, PCX or TGA by the extension.  A file that could not be
// written is reported as such, never confirmed, and a dump that fails over
// an existing file leaves that file as it was.
#include "frontend/dumps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "formats/gif_dump.h"
#include "frontend/dump_name.h"
#include "frontend/gui.h"

namespace {

int file_there(const char *path) { return exists(path) != 0; }

// The library's saver writes in place; a dump over an existing file is
// written beside it first (same extension, so the saver picks the same
// type) and takes its name once complete, so a failed dump keeps the old
// file.  Devices and the like are written in place.
int save_bitmap_safely(const char *file, BITMAP *sub, const PALETTE pal)
{
    struct stat st;
    if (stat(file, &st) != 0 || !S_ISREG(st.st_mode))
        return save_bitmap(file, sub, pal) != 0;
    const char *dot = strrchr(file, '.');
    const char *slash = strrchr(file, '/');
    if (!dot || (slash && dot < slash))
        return save_bitmap(file, sub, pal) != 0;
    char temp[DUMP_NAME_SIZE + 32];
    int n = snprintf(temp, sizeof temp, "%.*s.partXXXXXX%s", (int)(dot - file), file, dot);
    if (n < 0 || (size_t)n >= sizeof temp)
        return save_bitmap(file, sub, pal) != 0;
    int fd = mkstemps(temp, (int)strlen(dot));
    if (fd < 0)
        return save_bitmap(file, sub, pal) != 0;
    fchmod(fd, st.st_mode & 07777);
    close(fd);
    if (save_bitmap(temp, sub, pal) != 0 || rename(temp, file) != 0) {
        unlink(temp);
        return 1;
    }
    return 0;
}

int write_gif_dump(BITMAP *sub, const PALETTE pal, const char *file)
{
    unsigned char *pixels = static_cast<unsigned char *>(malloc((size_t)sub->w * sub->h));
    if (!pixels) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    for (int y = 0; y < sub->h; y++)
        for (int x = 0; x < sub->w; x++)
            pixels[(size_t)y * sub->w + x] = (unsigned char)getpixel(sub, x, y);
    unsigned char rgb[256][3];
    for (int i = 0; i < 256; i++) {
        rgb[i][0] = pal[i].r;
        rgb[i][1] = pal[i].g;
        rgb[i][2] = pal[i].b;
    }
    int bad = dump_gif(pixels, sub->w, sub->h, rgb, file);
    free(pixels);
    return bad;
}

}  // namespace

int dump_bitmap(BITMAP *bmp, int w, int h, const char *name, const char *label)
{
    char file[DUMP_NAME_SIZE], ext[DUMP_EXT_SIZE];
    if (dump_name_choose(name, dumpname, dumptype, file_there, file, ext)) {
        if (label)
            alert(label, "not saved: no file name for it", "", "OK", nullptr, 13, 0);
        return 1;
    }
    PALETTE pal;
    get_palette(pal);
    scare_mouse();
    BITMAP *sub = bmp ? create_sub_bitmap(bmp, 0, 0, w, h) : nullptr;
    int bad = 1;
    if (sub) {
        if (strcasecmp(ext, "gif") == 0)
            bad = write_gif_dump(sub, pal, file);
        else
            bad = save_bitmap_safely(file, sub, pal);
        destroy_bitmap(sub);
    }
    unscare_mouse();
    char first[64];
    if (bad) {
        msg_printf("Dump: could not save %s\n", file);
        if (label) {
            snprintf(first, sizeof first, "%s: could not save", label);
            alert(first, file, "", "OK", nullptr, 13, 0);
        }
        return 1;
    }
    if (label) {
        snprintf(first, sizeof first, "%s saved to", label);
        alert(first, file, "", "OK", nullptr, 13, 0);
    } else {
        msg_printf("Saved view to %s\n", file);
    }
    return 0;
}

int dump_view()
{
    const DIALOG *hv = &main_dialog[OBJ_HFVIEW];
    dump_bitmap(view_area, hv->w, hv->h, nullptr, "View");
    return D_O_K;
}

int dump_screen()
{
    dump_bitmap(screen, SCREEN_W, SCREEN_H, nullptr, "Screen");
    return D_O_K;
}

int dump_cmd(const char *name)
{
    const DIALOG *hv = &main_dialog[OBJ_HFVIEW];
    return dump_bitmap(view_area, hv->w, hv->h, name, nullptr);
}

void dumps_install() { hooks.dump = dump_cmd; }

// The palettes on the screen: the three palettes of the resource datafile
// ("palette"), MAP files ("getpalette"), the water slider and its two
// labels.  The colour arithmetic lives in engine/palette.cpp; this unit
// puts its results on the screen and keeps the slider in step.
#include "frontend/gui.h"
#include "frontend/show2d.h"

#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/palette.h"
#include "engine/palette_store.h"
#include "engine/settings.h"

static void screen_palette()
{
    PALETTE p;
    for (int i = 0; i < PAL_SIZE; i++) {
        p[i].r = display_palette[i][0];
        p[i].g = display_palette[i][1];
        p[i].b = display_palette[i][2];
        p[i].filler = 0;
    }
    set_palette(p);
}

// The labels draw their text over their own background only as far as the
// text goes: clear both places first, so that a shorter text leaves no
// remains of a longer one.
static void show_water_level(int)
{
    scare_mouse();
    acquire_screen();
    for (int k = OBJ_WATER_LABEL1; k <= OBJ_WATER_LABEL2; k++) {
        const DIALOG *d = &main_dialog[k];
        if (!(d->flags & D_HIDDEN))
            rectfill(screen, d->x, d->y, d->x + d->w, d->y + d->h, d->bg);
    }
    release_screen();
    unscare_mouse();
    redraw_object(&main_dialog[OBJ_WATER_LABEL1]);
    redraw_object(&main_dialog[OBJ_WATER_LABEL2]);
}

static void slider_to_level()
{
    main_dialog[OBJ_WATER_SLIDER].d2 = slider_from_water(water);
    redraw_object(&main_dialog[OBJ_WATER_SLIDER]);
}

static int gui_palette_set(const char *name)
{
    int which = DF_GRAY256;
    if (keyword_match(name, "sky", 1))
        which = DF_SKYPAL;
    else if (keyword_match(name, "land", 1))
        which = DF_LANDSCAPEPAL;
    const RGB *rgb = static_cast<const RGB *>(datafile[which].dat);
    unsigned char pal[256][3];
    for (int i = 0; i < 256; i++) {
        pal[i][0] = rgb[i].r;
        pal[i][1] = rgb[i].g;
        pal[i][2] = rgb[i].b;
    }
    palette_take(pal, PALETTE_DATAFILE);
    slider_to_level();
    return 0;
}

static int gui_getpalette(const char *path)
{
    const int r = getpalette(path);
    if (r == 0)
        slider_to_level();
    return r;
}

int water_slider_cb(void *, int position)
{
    palette_water(water_from_slider(position), palette_mode);
    return D_O_K;
}

void palettes_start()
{
    hooks.palette_changed = screen_palette;
    hooks.palette_water = show_water_level;
    hooks.palette_set = gui_palette_set;
    hooks.getpalette = gui_getpalette;
    gui_palette_set("gray");
}

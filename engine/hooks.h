// What the engine and the command language need from the front end, in one
// table of function pointers.  The front end (or the headless test runner)
// fills in what it provides; every entry starts with a headless default,
// so engine/ and command/ never see the graphics library.
#ifndef MOX_ENGINE_HOOKS_H
#define MOX_ENGINE_HOOKS_H

struct HF;
typedef char Token[512];

struct Frontend_hooks {
    // Message channel: the text just appended, then a redraw of the box.
    void (*msg_tap)(const char *text);
    void (*msg_redraw)();
    void (*stackwin_redraw)();
    int (*key_hit)();
    int (*key_read)();
    // A one-button alert box (the button text is "OK" in every use).
    void (*alert)(const char *line1, const char *line2, const char *line3,
                  const char *button);
    // A question with the buttons "Yes" (Enter) and "No" (Escape): 1 for
    // Yes.  Headless runs answer No.
    int (*ask_yes_no)(const char *line1, const char *line2);
    // The File menu's "Save HF image": its file selector, then "save".
    void (*save_hf_item)();
    void (*pointer_wait)(int waiting);   // 1: show the waiting pointer, 0: normal
    // A script line has taken the Enter road: the command line clears its
    // field and redraws.
    void (*cmdline_entered)();
    void (*palette_water)(int level);    // the water level moved: show it
    void (*palette_changed)();           // display_palette changed: show it
    void (*mesh_select)(int row);        // the nskip setting changed
    void (*mesh_list_changed)();
    void (*speaker_tone)(int hz);        // 0 silences
    // Drawing commands of the front end; headless they answer that there is
    // no screen to draw on.
    int (*view3d)(HF x, Token *tokens, int count);
    int (*show)(HF x, Token *tokens, int count);
    int (*dump)(const char *name);       // null name: the next numbered dump
    int (*palette_set)(const char *name);
    int (*getpalette)(const char *name); // headless: reads the file all the same
    // The histogram picture in the HF view area: one bar per bin (nbins is
    // the area's width), scaled so that maxcount fills its height, labelled
    // with maxcount and X's range lo .. hi.  The front end records that the
    // area now shows a histogram.
    void (*histogram_draw)(const int *bins, int nbins, int maxcount, double lo, double hi);
};

extern Frontend_hooks hooks;

// Restores every entry to its headless default.
void hooks_reset();

#endif

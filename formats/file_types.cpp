// The file-type layer behind "load" and "save": the extension picks the
// format, a loaded heightfield is named after its file and pushed, and a
// heightfield is range-checked before it goes to a format that cannot hold
// values outside 0..1.  The formats themselves live in their own units.
#include "formats/file_types.h"

#include <cstring>

#include "command/help.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "formats/file_io.h"
#include "formats/file_name.h"
#include "formats/hf_files.h"

namespace {

// Connects paths to format units through these codes. A load goes from the path's last four
// characters to a code and its reader, then the field is named, pushed and measured; a save
// completes and checks the path, tests the range of HF_X and then picks the writer the same way.
// Both commands refuse long paths before anything else, because the path ends up in the shared
// last_load_path and last_save_path. FT_BMP has to stay 9, since load_image_hf compares its code
// with that number.
enum {
    FT_PGM = 0, FT_TGA = 1, FT_PNG = 2, FT_PG8 = 3, FT_OCT = 4, FT_MAT = 5,
    FT_GIF = 6, FT_POT = 7, FT_RAW = 8, FT_BMP = 9, FT_PCX = 10
};

// ext holds the dot and three characters, to match what last4 returns; a path ending in ".jpeg"
// yields "jpeg" and matches nothing.
struct Ext_code { const char *ext; int code; };

// The two tables differ on purpose of use: ".raw" appears only for saving, ".bmp" and ".pcx" only
// for loading.
const Ext_code load_exts[] = {
    {".gif", FT_GIF}, {".pot", FT_POT}, {".tga", FT_TGA}, {".pgm", FT_PGM},
    {".pg8", FT_PG8}, {".mat", FT_MAT}, {".oct", FT_OCT}, {".png", FT_PNG},
    {".bmp", FT_BMP}, {".pcx", FT_PCX},
};

const Ext_code save_exts[] = {
    {".gif", FT_GIF}, {".pot", FT_POT}, {".tga", FT_TGA}, {".raw", FT_RAW},
    {".pgm", FT_PGM}, {".pg8", FT_PG8}, {".mat", FT_MAT}, {".oct", FT_OCT},
    {".png", FT_PNG},
};

// The last four characters of the path, or null when it is shorter.
const char *last4(const char *path)
{
    size_t n = strlen(path);
    return n >= 4 ? path + n - 4 : nullptr;
}

// File names had no case on the platform the formats come from, so the
// extension is matched without regard to case, on loading as on saving.
int ext_code(const char *path, const Ext_code *table, size_t count)
{
    const char *tail = last4(path);
    if (!tail)
        return -1;
    for (size_t i = 0; i < count; i++)
        if (strlen(tail) == 4 && str_nocase_prefix_eq(tail, table[i].ext))
            return table[i].code;
    return -1;
}

int load_hf_file(HF *out, const char *path, int code)
{
    switch (code) {
    case FT_TGA: return read_tga(out, path);
    case FT_PNG: return read_png(out, path);
    case FT_OCT: return read_oct(out, path);
    case FT_POT: return read_pot(out, path);
    case FT_BMP:
    case FT_PCX: return load_image_hf(out, path, code);
    // The PGM, PG8, GIF and MAT codes all arrive here.
    default: return read_pgm(out, path);
    }
}

int load_by_ext(HF *out, const char *path)
{
    int code = ext_code(path, load_exts, sizeof load_exts / sizeof load_exts[0]);
    // An unknown extension is only a warning on loading, and the file is tried as PGM; save_by_ext
    // treats the same case as an error and writes nothing.
    if (code < 0) {
        msg_printf("Warning: %s has a missing or unknown file extension\n", path);
        code = FT_PGM;
    }
    return load_hf_file(out, path, code);
}

int save_hf_file(HF hf, const char *path, int code)
{
    // Octave files pass the range test in save_cmd but not this one, so a complex field can go to
    // MAT alone.
    if (hf.complex && code != FT_MAT) {
        msg_printf("Error: can only save complex matrix as .MAT\n");
        return 1;
    }
    switch (code) {
    case FT_GIF: msg_printf("Writing GIF file...\n"); return write_gif(hf, path);
    case FT_PGM: msg_printf("Writing PGM ascii...\n"); return write_pgm_ascii(hf, path);
    case FT_PG8: msg_printf("Writing PGM binary...\n"); return write_pgm_bin(hf, path);
    case FT_POT: msg_printf("Writing POT file...\n"); return write_pot(hf, path);
    case FT_TGA: msg_printf("Writing TGA file...\n"); return write_tga(hf, path);
    case FT_RAW:
        // Each cell between four samples makes two triangles: a 3 x 3 field has 2 x 2 cells and so
        // 8 triangles.
        msg_printf("Writing RAW file (%ld triangles)...\n",
                   (long)(hf.xsize - 1) * (long)(hf.ysize - 1) * 2L);
        return write_raw(hf, path);
    case FT_MAT: msg_printf("Writing Matlab file...\n"); return write_mat(hf, path, "topo");
    case FT_OCT: msg_printf("Writing Octave file...\n"); return write_oct(hf, path, "topo");
    default: msg_printf("Writing PNG file...\n"); return write_png(hf, path);
    }
}

int save_by_ext(HF hf, const char *path)
{
    int code = ext_code(path, save_exts, sizeof save_exts / sizeof save_exts[0]);
    if (code < 0) {
        const char *tail = last4(path);
        msg_printf("Error: %s has a missing or unknown file extension %s\n", path,
                   tail ? tail : path);
        return 1;
    }
    return save_hf_file(hf, path, code);
}

void remember_path(const char *path)
{
    strncpy(last_load_path, path, sizeof last_load_path - 1);
    // strncpy leaves no terminator when the text fills the space it is given, so the last byte is
    // set explicitly.
    last_load_path[sizeof last_load_path - 1] = '\0';
    strncpy(last_save_path, path, sizeof last_save_path - 1);
    last_save_path[sizeof last_save_path - 1] = '\0';
}

// The remembered paths hold 255 characters; a longer path could not be
// found again from them.
int path_too_long(const char *path)
{
    if (strlen(path) < sizeof last_load_path)
        return 0;
    msg_printf("Error: file name too long.\n");
    return 1;
}

// Outside 0..1, or NaN anywhere: only MAT and Octave files hold such values.
int out_of_unit_range(const HF *x)
{
    // The test is negated so that a NaN in min or max counts as outside. The scan below is still
    // needed, since a NaN among the samples need not show in the stored range.
    if (!(x->min >= 0.0f && x->max <= 1.0f))
        return 1;
    return !samples_in_unit_range(x->data, (size_t)x->xsize * (size_t)x->ysize);
}

}  // namespace

int load_cmd(const char *path)
{
    if (path_too_long(path))
        return 1;
    HF hf;
    memset(&hf, 0, sizeof hf);
    if (load_by_ext(&hf, path) != 0) {
        msg_printf("Unable to load file %s.\n", path);
        return 1;
    }
    hf_set_name(&hf, path_file_part(path));
    stack_push_hf(&hf);
    // This has to follow the push and precede the message, which prints min and max from HF_X.
    hf_minmax();
    HF *x = HF_X;
    msg_printf("read in %s: [%d x %d] ", path, x->xsize, x->ysize);
    msg_printf("range %1.2f .. %1.2f", x->min, x->max);
    if (x->complex)
        msg_printf(" (complex)");
    msg_printf("\n");
    remember_path(path);
    return 0;
}

int save_cmd(const char *name)
{
    // Larger than the longest accepted name plus ".PNG"; the length check must stay ahead of the
    // strcpy.
    char path[300];
    if (path_too_long(name))
        return 1;
    strcpy(path, name);
    if (stack_empty())
        return 1;
    if (!*path_extension(path)) {
        // The name is measured again with the four characters to be added, so that the completed
        // path still fits the remembered ones.
        if (strlen(path) + 4 >= sizeof last_load_path) {
            msg_printf("Error: file name too long.\n");
            return 1;
        }
        strcat(path, ".PNG");
    }
    HF *x = HF_X;
    if (out_of_unit_range(x)) {
        const char *tail = last4(path);
        // A path of four characters or fewer has no room for a name before its extension.
        // Returning here also keeps the null that last4 gives for shorter paths away from the
        // comparisons below.
        if (strlen(path) <= 4) {
            msg_printf("File type not recognized.\n");
            hooks.alert("File type not recognized.", nullptr, nullptr, "OK");
            return 1;
        }
        if (!str_nocase_prefix_eq(tail, ".mat") && !str_nocase_prefix_eq(tail, ".oct")) {
            msg_printf("Error: out of range. Use NORM to bring data into 0..1 range\n");
            msg_printf("or save in MAT or OCT formats to preserve full range.\n");
            hooks.alert("Error: out of range. Use NORM to bring data into 0..1 range",
                        "or save in MAT or OCT formats to preserve full range.", nullptr,
                        "OK");
            return 1;
        }
    }
    msg_printf("Writing %s: [%d x %d]\n", path, x->xsize, x->ysize);
    int rc = save_by_ext(*x, path);
    remember_path(path);
    hf_set_name(HF_X, path_file_part(path));
    return rc;
}

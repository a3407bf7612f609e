// The file-type layer behind "load" and "save": the extension picks the
// row of the file-type table, a loaded heightfield is named after its file
// and pushed, and a heightfield is range-checked before it goes to a format
// that cannot hold values outside 0..1.  The formats themselves live in
// their own units.
#include "formats/file_types.h"

#include <cstring>

#include "engine/text_match.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "formats/file_io.h"
#include "formats/file_name.h"
#include "formats/hf_files.h"

namespace {

int write_mat_topo(HF hf, const char *path) { return write_mat(hf, path, "topo"); }
int write_oct_topo(HF hf, const char *path) { return write_oct(hf, path, "topo"); }

void say_raw(HF hf)
{
    msg_printf("Writing RAW file (%ld triangles)...\n",
               (long)(hf.xsize - 1) * (long)(hf.ysize - 1) * 2L);
}

// A path without a known extension is read as the PGM reader reads it.
int (*const unknown_type_reader)(HF *, const char *) = read_pgm;

}  // namespace

// The PGM reader tells PGM, GIF and MAT files apart by their first bytes, so
// it reads all four of those extensions.
const File_type file_types[] = {
    // ext, name in "Writing %s...", reader, writer, flags, own writing message
    {".gif", "GIF file", read_pgm, write_gif, FT_LISTED, nullptr},
    {".pot", "POT file", read_pot, write_pot, FT_LISTED, nullptr},
    {".tga", "TGA file", read_tga, write_tga, FT_LISTED, nullptr},
    {".pgm", "PGM ascii", read_pgm, write_pgm_ascii, FT_LISTED, nullptr},
    {".pg8", "PGM binary", read_pgm, write_pgm_bin, 0, nullptr},
    {".mat", "Matlab file", read_pgm, write_mat_topo, FT_LISTED | FT_COMPLEX | FT_FULL_RANGE, nullptr},
    {".oct", "Octave file", read_oct, write_oct_topo, FT_LISTED | FT_FULL_RANGE, nullptr},
    {".png", "PNG file", read_png, write_png, FT_LISTED, nullptr},
    {".bmp", "BMP file", read_bmp, nullptr, FT_LISTED, nullptr},
    {".pcx", "PCX file", read_pcx, nullptr, FT_LISTED, nullptr},
    // Exports: written by "save", never read back; a new export is one more
    // row here, with a null reader.
    {".raw", "RAW file", nullptr, write_raw, 0, say_raw},
};

const int file_types_count = (int)(sizeof file_types / sizeof file_types[0]);

namespace {

// The last four characters of the path, or null when it is shorter.
const char *last4(const char *path)
{
    size_t n = strlen(path);
    return n >= 4 ? path + n - 4 : nullptr;
}

}  // namespace

// File names had no case on the platform the formats come from, so the
// extension is matched without regard to case, on loading as on saving.
const File_type *file_type_for(const char *path)
{
    const char *tail = last4(path);
    if (!tail)
        return nullptr;
    for (int i = 0; i < file_types_count; i++)
        if (str_nocase_prefix_eq(tail, file_types[i].ext))
            return &file_types[i];
    return nullptr;
}

namespace {

int load_by_ext(HF *out, const char *path)
{
    const File_type *t = file_type_for(path);
    if (!t || !t->read) {
        msg_printf("Warning: %s has a missing or unknown file extension\n", path);
        return unknown_type_reader(out, path);
    }
    return t->read(out, path);
}

int save_by_ext(HF hf, const char *path)
{
    const File_type *t = file_type_for(path);
    if (!t || !t->write) {
        const char *tail = last4(path);
        msg_printf("Error: %s has a missing or unknown file extension %s\n", path,
                   tail ? tail : path);
        return 1;
    }
    if (hf.complex && !(t->flags & FT_COMPLEX)) {
        msg_printf("Error: can only save complex matrix as .MAT\n");
        return 1;
    }
    if (t->say_writing)
        t->say_writing(hf);
    else
        msg_printf("Writing %s...\n", t->name);
    int rc = t->write(hf, path);
    // Formats of codes and the exports write a sample that is no finite
    // number as 0; the user is told how many there were.
    if (rc == 0 && !(t->flags & FT_FULL_RANGE)) {
        size_t bad = count_non_finite(hf.data, (size_t)hf.xsize * (size_t)hf.ysize);
        if (bad)
            msg_printf("Warning: %lu non-finite sample%s written as 0.\n", (unsigned long)bad,
                       bad == 1 ? "" : "s");
    }
    return rc;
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

// A recorded range reaching outside 0..1: only MAT and Octave files hold
// such values.  NaN samples never enter the range (and a NaN range passes):
// the other writers put them down as 0.
int out_of_unit_range(const HF *x) { return x->min < 0.0f || x->max > 1.0f; }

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
    char path[300];
    if (path_too_long(name))
        return 1;
    strcpy(path, name);
    if (stack_empty())
        return 1;
    if (!*path_extension(path)) {
        if (strlen(path) + 4 >= sizeof last_load_path) {
            msg_printf("Error: file name too long.\n");
            return 1;
        }
        strcat(path, ".PNG");
    }
    HF *x = HF_X;
    if (out_of_unit_range(x)) {
        if (strlen(path) <= 4) {
            msg_printf("File type not recognized.\n");
            hooks.alert("File type not recognized.", nullptr, nullptr, "OK");
            return 1;
        }
        const File_type *t = file_type_for(path);
        if (!t || !(t->flags & FT_FULL_RANGE)) {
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

// PNG files through libpng: greyscale of 8 or 16 bits on writing, keeping
// the significant bits the setting sigbits asks for; greyscale, RGB and
// palette images on reading.  A code n reads back as (n + 0.5) / 2^bits,
// the middle of the values that write as n, so a load followed by a save
// writes the same codes.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/settings.h"
#include "formats/file_io.h"
#include "formats/hf_files.h"

namespace {

// libpng reports through these; the caller's error return does the rest,
// and warnings about odd but readable chunks are not the user's concern.
void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

// Everything a read holds, so one release frees it on every path,
// including the non-local error return.
struct Png_read {
    FILE *f;
    png_structp png;
    png_infop info;
    unsigned char *image;
    png_bytep *rows;
    HF hf;
};

void release_read(Png_read *r)
{
    if (r->png)
        png_destroy_read_struct(&r->png, r->info ? &r->info : nullptr, nullptr);
    free(r->rows);
    free(r->image);
    hf_free(&r->hf);
    if (r->f)
        fclose(r->f);
}

// The largest chunk other than image data that a read takes in.
const png_alloc_size_t PNG_CHUNK_LIMIT = 8u << 20;

enum { KIND_GREY16, KIND_BYTE, KIND_RGB };

void convert_row(const unsigned char *src, float *dst, int w, int kind)
{
    switch (kind) {
    case KIND_GREY16:
        for (int x = 0; x < w; x++)
            dst[x] = (float)((((src[2 * x] << 8) | src[2 * x + 1]) + 0.5) * (1.0 / 65536.0));
        break;
    case KIND_BYTE:
        for (int x = 0; x < w; x++)
            dst[x] = (float)((src[x] + 0.5) * (1.0 / 256.0));
        break;
    default:
        for (int x = 0; x < w; x++)
            dst[x] = (float)((((src[3 * x] << 8) | src[3 * x + 1]) + 0.5) * (1.0 / 65536.0));
        break;
    }
}

// Returns 0 with r->hf filled; any failure has printed its message.
int read_png_into(Png_read *r, const char *path)
{
    if (setjmp(png_jmpbuf(r->png))) {
        msg_printf("Error reading PNG file %s.\n", path);
        return 1;
    }
    png_init_io(r->png, r->f);
    // Any size a heightfield can hold is read (hf_size_ok below is the
    // guard), so every file written here loads again.
    png_set_user_limits(r->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // The samples need no chunk beyond the header, the palette and the
    // image data, so the others (text, profiles) are passed over unread:
    // libpng would first take in such a chunk whole, as long as its
    // length field says, and a damaged length would ask for gigabytes
    // before the file is found short.  Any chunk it still holds in memory
    // is kept to PNG_CHUNK_LIMIT (the image data are read in pieces and
    // not held to it).
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(r->png, PNG_CHUNK_LIMIT);
    png_read_info(r->png, r->info);
    png_uint_32 w = png_get_image_width(r->png, r->info);
    png_uint_32 h = png_get_image_height(r->png, r->info);
    int depth = png_get_bit_depth(r->png, r->info);
    int type = png_get_color_type(r->png, r->info);
    if (type != PNG_COLOR_TYPE_GRAY && type != PNG_COLOR_TYPE_RGB &&
        type != PNG_COLOR_TYPE_PALETTE) {
        msg_printf("Sorry, unsupported PNG file type.\n");
        return 1;
    }
    if (!hf_size_ok(w, h, 1)) {
        msg_printf("Out of memory reading %s.\n", path);
        return 1;
    }
    // Samples packed below 8 bits are unpacked: grey ones scaled to the
    // full byte, palette indices kept as indices.
    if (depth == 16 && type != PNG_COLOR_TYPE_GRAY)
        png_set_strip_16(r->png);
    if (depth < 8 && type == PNG_COLOR_TYPE_GRAY)
        png_set_expand_gray_1_2_4_to_8(r->png);
    if (depth < 8 && type == PNG_COLOR_TYPE_PALETTE)
        png_set_packing(r->png);
    int passes = png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);

    int kind = type == PNG_COLOR_TYPE_RGB ? KIND_RGB
               : depth == 16              ? KIND_GREY16
                                          : KIND_BYTE;
    size_t rowbytes = png_get_rowbytes(r->png, r->info);
    size_t need = (size_t)w * (kind == KIND_RGB ? 3 : kind == KIND_GREY16 ? 2 : 1);
    if (rowbytes < need) {
        msg_printf("Sorry, unsupported PNG file type.\n");
        return 1;
    }
    // An interlaced image needs all its rows at once; otherwise one row
    // buffer is reused and each row goes straight into the samples.
    size_t nrows = passes > 1 ? h : 1;
    r->image = (unsigned char *)malloc(rowbytes * nrows);
    r->rows = (png_bytep *)malloc(sizeof(png_bytep) * nrows);
    if (!r->image || !r->rows) {
        msg_printf("Memory allocation error\n");
        return 1;
    }
    for (size_t y = 0; y < nrows; y++)
        r->rows[y] = r->image + y * rowbytes;
    if (hf_new(&r->hf, (int)w, (int)h, path)) {
        msg_printf("Out of memory reading %s.\n", path);
        return 1;
    }
    if (passes > 1) {
        png_read_image(r->png, r->rows);
        for (png_uint_32 y = 0; y < h; y++)
            convert_row(r->rows[y], r->hf.data + (size_t)y * w, (int)w, kind);
    } else {
        for (png_uint_32 y = 0; y < h; y++) {
            png_read_row(r->png, r->rows[0], nullptr);
            convert_row(r->rows[0], r->hf.data + (size_t)y * w, (int)w, kind);
        }
    }
    png_read_end(r->png, nullptr);
    return 0;
}

// Opens the file and makes libpng's record for it with this unit's
// handlers; null when the file cannot be opened (said), *png null when the
// record cannot be made.
FILE *open_png(const char *path, png_structp *png)
{
    FILE *f = open_or_say(path, "rb", "Error opening PNG file %s.\n");
    if (f)
        *png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    return f;
}

struct Png_write {
    Save_file out;
    png_structp png;
    png_infop info;
    unsigned char *row;
};

int write_png_from(Png_write *s, HF hf, const char *path)
{
    if (setjmp(png_jmpbuf(s->png))) {
        msg_printf("Had error writing PNG file %s.\n", path);
        return 1;
    }
    int bits = sigbits < 1 ? 1 : sigbits > 16 ? 16 : sigbits;
    int depth = bits <= 8 ? 8 : 16;
    unsigned mask = (0xFF00u >> (depth == 8 ? bits : bits - 8)) & 0xFFu;
    png_init_io(s->png, s->out.f);
    // The format holds every size a heightfield can have.
    png_set_user_limits(s->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(s->png, s->info, (png_uint_32)hf.xsize, (png_uint_32)hf.ysize, depth,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_gAMA(s->png, s->info, 1.0);
    png_color_8 sig;
    memset(&sig, 0, sizeof sig);
    sig.gray = (png_byte)bits;
    png_set_sBIT(s->png, s->info, &sig);
    png_write_info(s->png, s->info);
    const float *p = hf.data;
    for (int y = 0; y < hf.ysize; y++) {
        unsigned char *o = s->row;
        if (depth == 8) {
            for (int x = 0; x < hf.xsize; x++) {
                long long n = to_ll_trunc((long double)finite_or_zero(*p++) * 65535.999L);
                o[x] = (unsigned char)((n >> 8) & mask);
            }
        } else {
            for (int x = 0; x < hf.xsize; x++) {
                long long n = to_ll_trunc((long double)finite_or_zero(*p++) * 65535.999L);
                o[2 * x] = (unsigned char)((n >> 8) & 0xFF);
                o[2 * x + 1] = (unsigned char)(n & mask);
            }
        }
        png_write_row(s->png, s->row);
    }
    png_write_end(s->png, s->info);
    return 0;
}

}  // namespace

int read_png(HF *out, const char *path)
{
    Png_read r;
    memset(&r, 0, sizeof r);
    r.f = open_png(path, &r.png);
    if (!r.f)
        return 1;
    if (r.png)
        r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) {
        release_read(&r);
        msg_printf("Error opening PNG file %s: out of memory.\n", path);
        return 1;
    }
    if (read_png_into(&r, path)) {
        release_read(&r);
        return 1;
    }
    *out = r.hf;
    memset(&r.hf, 0, sizeof r.hf);
    release_read(&r);
    return 0;
}

int write_png(HF hf, const char *path)
{
    Png_write s;
    memset(&s, 0, sizeof s);
    if (save_open_or_say(&s.out, path, "wb", "Trouble opening PNG file %s\n"))
        return 1;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    if (!s.png) {
        save_close(&s.out, 0);
        msg_printf("Error opening PNG file.\n");
        return 1;
    }
    s.row = (unsigned char *)malloc((size_t)hf.xsize * 2);
    if (!s.row) {
        png_destroy_write_struct(&s.png, nullptr);
        save_close(&s.out, 0);
        msg_printf("Memory allocation error");
        return 1;
    }
    s.info = png_create_info_struct(s.png);
    if (!s.info) {
        png_destroy_write_struct(&s.png, nullptr);
        free(s.row);
        save_close(&s.out, 0);
        msg_printf("Memory error opening PNG file.\n");
        return 1;
    }
    int rc = write_png_from(&s, hf, path);
    png_destroy_write_struct(&s.png, &s.info);
    free(s.row);
    if (save_close(&s.out, rc == 0) && rc == 0) {
        msg_printf("Had error writing PNG file %s.\n", path);
        rc = 1;
    }
    return rc;
}

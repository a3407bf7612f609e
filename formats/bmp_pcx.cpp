// BMP and PCX pictures loaded as heightfields by their raw pixel values
// (8-bit palette indices or packed 24-bit colours), decoded by the
// graphics library's bitmap loaders.  The loaders trust their headers, so
// the header is checked here first, and the file is handed to them from
// memory: the BMP header is put into the one form they read, with the
// pixel data right behind it wherever the file keeps it, and reading past
// the end of the data is noticed as a damaged file.  Run-length coded
// BMP pixels are decoded here.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "engine/hf.h"
#include "engine/msg.h"
#include "formats/file_io.h"
#include "formats/hf_files.h"

namespace {

struct Mem_file {
    const unsigned char *data;
    size_t len, pos;
    int overreads;   // reads that found no byte left
};

int mem_fclose(void *) { return 0; }
int mem_getc(void *u)
{
    Mem_file *m = (Mem_file *)u;
    if (m->pos >= m->len) {
        m->overreads++;
        return EOF;
    }
    return m->data[m->pos++];
}
int mem_ungetc(int c, void *u)
{
    Mem_file *m = (Mem_file *)u;
    if (m->pos > 0)
        m->pos--;
    return c;
}
long mem_fread(void *p, long n, void *u)
{
    Mem_file *m = (Mem_file *)u;
    size_t left = m->len - m->pos;
    size_t k = n < 0 ? 0 : (size_t)n;
    if (k > left) {
        k = left;
        m->overreads++;
    }
    memcpy(p, m->data + m->pos, k);
    m->pos += k;
    return (long)k;
}
int mem_putc(int, void *) { return EOF; }
long mem_fwrite(const void *, long, void *) { return 0; }
int mem_fseek(void *u, int offset)
{
    Mem_file *m = (Mem_file *)u;
    if (offset < 0 || (size_t)offset > m->len - m->pos) {
        m->overreads++;
        m->pos = m->len;
        return -1;
    }
    m->pos += (size_t)offset;
    return 0;
}
int mem_feof(void *u)
{
    Mem_file *m = (Mem_file *)u;
    return m->pos >= m->len;
}
int mem_ferror(void *) { return 0; }

PACKFILE_VTABLE mem_vtable = {mem_fclose, mem_getc,   mem_ungetc, mem_fread, mem_putc,
                              mem_fwrite, mem_fseek, mem_feof,   mem_ferror};

void library_ready()
{
    if (!system_driver)
        install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_conversion(COLORCONV_NONE);
}

unsigned le16(const unsigned char *p) { return p[0] | (p[1] << 8); }
long long le32s(const unsigned char *p)
{
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) |
                     ((uint32_t)p[3] << 24));
}
void put16(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}
void put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (unsigned char)(v >> (8 * i));
}

// Runs a loader on the bytes; the picture, or null when the loader
// refused it or ran out of data.
BITMAP *load_from(const unsigned char *data, size_t len, int bmp, int allowed_overreads)
{
    library_ready();
    Mem_file m = {data, len, 0, 0};
    PACKFILE *pf = pack_fopen_vtable(&mem_vtable, &m);
    if (!pf)
        return nullptr;
    RGB pal[256];
    BITMAP *pic = bmp ? load_bmp_pf(pf, pal) : load_pcx_pf(pf, pal);
    pack_fclose(pf);
    if (pic && m.overreads > allowed_overreads) {
        destroy_bitmap(pic);
        pic = nullptr;
    }
    return pic;
}

// Run-length coded BMP pixels (RLE8, or RLE4 when rle4), from the bottom
// row up, into pix (w x h indices, top row first).  The library's own
// decoder stores runs without looking at the row's end (a long run writes
// past the bitmap), so these codes are decoded here.  Returns 1 when the
// codes run past the end of the data.
int rle_decode(const unsigned char *d, size_t n, int w, int h, int rle4, unsigned char *pix)
{
    size_t i = 0;
    long long x = 0, y = h - 1;
    auto put = [&](int v) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            pix[(size_t)y * w + x] = (unsigned char)v;
        x++;
    };
    for (;;) {
        if (i + 2 > n)
            return 1;
        int count = d[i], val = d[i + 1];
        i += 2;
        int end_row = 0;
        if (count > 0) {
            for (int k = 0; k < count; k++)
                put(rle4 ? (k & 1 ? val & 15 : val >> 4) : val);
        } else if (val == 0) {
            end_row = 1;
        } else if (val == 1) {
            return 0;
        } else if (val == 2) {
            if (i + 2 > n)
                return 1;
            x += d[i];
            y -= d[i + 1];
            i += 2;
        } else if (!rle4) {
            size_t bytes = (size_t)val + (val & 1);
            if (i + bytes > n)
                return 1;
            for (int k = 0; k < val; k++)
                put(d[i + k]);
            i += bytes;
        } else {
            size_t bytes = (size_t)(val + 3) / 4 * 2;
            if (i + bytes > n)
                return 1;
            for (int k = 0; k < val; k++) {
                int b = d[i + k / 2];
                put(k & 1 ? b & 15 : b >> 4);
            }
            i += bytes;
        }
        if (end_row || x - 1 > w) {
            x = 0;
            y--;
        }
        if (y < 0)
            return 0;
    }
}

// A BMP of 1, 4, 8 or 24 bits, uncompressed or run-length coded, of the
// Windows (an information header of 40, 108 or 124 bytes) or OS/2 kind
// (12 bytes).  *flip is set for pictures stored top row first.  A
// run-length picture comes back as its w x h indices in *rle_pix (top row
// first) instead of a bitmap.
BITMAP *bmp_load_raw(const unsigned char *f, size_t len, int *flip, unsigned char **rle_pix,
                     int *rle_w, int *rle_h)
{
    if (len < 26 || f[0] != 'B' || f[1] != 'M')
        return nullptr;
    long long offset = le32s(f + 10);
    long long info = le32s(f + 14);
    long long w, h;
    unsigned bits, compression = 0;
    if (info == 12) {
        w = le16(f + 18);
        h = le16(f + 20);
        bits = le16(f + 24);
    } else if ((info == 40 || info == 108 || info == 124) && len >= 14 + (size_t)info) {
        // The later Windows headers (108 and 124 bytes) begin with the
        // 40-byte one; what they add (colour masks, colour space) is not
        // needed for the pixel values.
        w = le32s(f + 18);
        h = le32s(f + 22);
        bits = le16(f + 28);
        compression = (unsigned)le32s(f + 30);
    } else {
        return nullptr;
    }
    *flip = 0;
    if (h < 0 && compression == 0) {
        h = -h;
        *flip = 1;
    }
    // 16 and 32-bit pictures would come out as zeros: refused like any
    // other kind the loader cannot decode into pixel values.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return nullptr;
    if (!(compression == 0 || (compression == 1 && bits == 8) || (compression == 2 && bits == 4)))
        return nullptr;
    if (!hf_size_ok(w, h, 1) || offset < 14 + info || offset > (long long)len)
        return nullptr;
    if (compression == 0) {
        long long rowbytes = (w * bits + 31) / 32 * 4;
        if ((long long)len - offset < rowbytes * h)
            return nullptr;
    }
    size_t data_len = len - (size_t)offset;
    const unsigned char *data = f + offset;
    if (compression != 0) {
        unsigned char *pix = (unsigned char *)calloc((size_t)w * h, 1);
        if (!pix || rle_decode(data, data_len, (int)w, (int)h, compression == 2, pix)) {
            free(pix);
            return nullptr;
        }
        *rle_pix = pix;
        *rle_w = (int)w;
        *rle_h = (int)h;
        return nullptr;
    }
    unsigned char *norm = (unsigned char *)malloc(54 + data_len);
    if (!norm)
        return nullptr;
    memset(norm, 0, 54);
    norm[0] = 'B';
    norm[1] = 'M';
    put32(norm + 2, (uint32_t)(54 + data_len));
    put32(norm + 10, 54);
    put32(norm + 14, 40);
    put32(norm + 18, (uint32_t)w);
    put32(norm + 22, (uint32_t)h);
    put16(norm + 26, 1);
    put16(norm + 28, bits);
    put32(norm + 30, compression);
    memcpy(norm + 54, data, data_len);
    BITMAP *pic = load_from(norm, 54 + data_len, 1, 0);
    free(norm);
    return pic;
}

BITMAP *pcx_load_raw(const unsigned char *f, size_t len)
{
    if (len < 128 || f[3] != 8 || (f[65] != 1 && f[65] != 3))
        return nullptr;
    long long w = (long long)le16(f + 8) - le16(f + 4) + 1;
    long long h = (long long)le16(f + 10) - le16(f + 6) + 1;
    if (!hf_size_ok(w, h, 1))
        return nullptr;
    // A plane row holds the whole width; a run codes at most 63 bytes of a
    // row, so every row takes a byte per 63 of its bytes at least: a
    // shorter file was cut.
    long long row_bytes = (long long)le16(f + 66) * f[65];
    if (le16(f + 66) < w || (long long)(len - 128) < h * ((row_bytes + 62) / 63))
        return nullptr;
    // An 8-bit picture is followed by a search for its palette, which
    // ends at the end of the file: one read there is no damage.
    return load_from(f, len, 0, f[65] == 1 ? 1 : 0);
}

int load_image(HF *out, const char *path, int bmp)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        msg_printf("Trouble opening file %s\n", path);
        return 1;
    }
    size_t len = 0;
    unsigned char *bytes = file_slurp(path, &len);
    if (!bytes) {
        msg_printf("Trouble opening file %s\n", path);
        return 1;
    }
    int flip = 0, rle_w = 0, rle_h = 0;
    unsigned char *rle_pix = nullptr;
    BITMAP *pic = bmp ? bmp_load_raw(bytes, len, &flip, &rle_pix, &rle_w, &rle_h)
                      : pcx_load_raw(bytes, len);
    free(bytes);
    if (rle_pix) {
        HF hf;
        int rc = hf_new(&hf, rle_w, rle_h, path);
        if (rc == 0) {
            for (size_t i = 0; i < (size_t)rle_w * rle_h; i++)
                hf.data[i] = (float)(rle_pix[i] / 256.0);
            *out = hf;
        }
        free(rle_pix);
        return rc;
    }
    if (!pic) {
        msg_printf("Trouble reading file %s\n", path);
        return 1;
    }
    int depth = bitmap_color_depth(pic);
    if (depth != 8 && depth != 24) {
        destroy_bitmap(pic);
        msg_printf("Trouble reading file %s\n", path);
        return 1;
    }
    HF hf;
    if (hf_new(&hf, pic->w, pic->h, path)) {
        destroy_bitmap(pic);
        return 1;
    }
    for (int y = 0; y < pic->h; y++) {
        float *dst = hf.data + (size_t)(flip ? pic->h - 1 - y : y) * pic->w;
        if (depth == 8) {
            const unsigned char *src = pic->line[y];
            for (int x = 0; x < pic->w; x++)
                dst[x] = (float)(src[x] / 256.0);
        } else {
            for (int x = 0; x < pic->w; x++) {
                int c = _getpixel24(pic, x, y);
                long v = getr24(c) + 256L * getg24(c) + 65536L * getb24(c);
                dst[x] = (float)(v / 16777216.0);
            }
        }
    }
    destroy_bitmap(pic);
    *out = hf;
    return 0;
}

}  // namespace

int read_bmp(HF *out, const char *path) { return load_image(out, path, 1); }

int read_pcx(HF *out, const char *path) { return load_image(out, path, 0); }

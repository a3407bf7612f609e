// GIF and POT files through gd.  A GIF heightfield is one palette index per
// sample with the display's palette; a POT file is a GIF twice as wide as
// the heightfield, its left half the high byte and its right half the low
// byte of a 16-bit code, under a fixed green-tinted grey palette.
#include <gd.h>
#include <gd_errors.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/palette_store.h"
#include "engine/settings.h"
#include "formats/file_io.h"
#include "formats/gif_dump.h"
#include "formats/hf_files.h"

namespace {

// gd tells stderr about damaged files; the readers say it themselves.
void gd_quiet(int, const char *, va_list) {}

void gd_init()
{
    static int done;
    if (!done) {
        gdSetErrorMethod(gd_quiet);
        done = 1;
    }
}

// Writes the image as a GIF, checking every step, and frees it; 0 on
// success.
int put_gif(gdImagePtr im, const char *path)
{
    Save_file s;
    if (save_open_or_say(&s, path, "wb", "Could not open output file %s\n")) {
        gdImageDestroy(im);
        return 1;
    }
    int size = 0;
    void *bytes = gdImageGifPtr(im, &size);
    gdImageDestroy(im);
    int bad = !bytes || fwrite(bytes, 1, (size_t)size, s.f) != (size_t)size;
    if (bytes)
        gdFree(bytes);
    if (save_close(&s, !bad))
        bad = 1;
    if (bad) {
        msg_printf("Could not write output file %s\n", path);
        return 1;
    }
    return 0;
}

// Whether the first image's data are all there: the decoder fills a cut
// file's missing rows with index 0 and calls it read, so the block
// structure is walked here first, up to the end of the first image.
int gif_first_image_complete(const unsigned char *b, size_t len)
{
    if (len < 13 || memcmp(b, "GIF", 3) != 0)
        return 0;
    size_t i = 13;
    if (b[10] & 0x80)
        i += 3u * (2u << (b[10] & 7));
    // Data sub-blocks end with a zero-length block.
    auto skip_blocks = [&](size_t *at) {
        while (*at < len) {
            size_t n = b[*at];
            *at += 1;
            if (n == 0)
                return 1;
            *at += n;
        }
        return 0;
    };
    while (i < len) {
        if (b[i] == 0x21) {
            i += 2;
            if (!skip_blocks(&i))
                return 0;
        } else if (b[i] == 0x2C) {
            if (i + 10 > len)
                return 0;
            long long w = b[i + 5] | (b[i + 6] << 8), h = b[i + 7] | (b[i + 8] << 8);
            unsigned flags = b[i + 9];
            i += 10;
            if (flags & 0x80)
                i += 3u * (2u << (flags & 7));
            if (i >= len)
                return 0;
            int code_bits = (b[i] & 15) + 1;
            i += 1;
            size_t start = i;
            if (!skip_blocks(&i) || !hf_size_ok(w, h, 1))
                return 0;
            // No LZW code stands for more than 4096 pixels, so a few bytes
            // cannot hold a large image: such a file was cut short.
            long long codes = (long long)(i - start) * 8 / code_bits + 1;
            return w * h <= codes * 4096;
        } else {
            return 0;
        }
    }
    return 0;
}

// The first image of a GIF file as a palette image, or null (*opened
// tells whether the file could be read at all).
gdImagePtr get_gif(const char *path, int *opened)
{
    gd_init();
    size_t len = 0;
    unsigned char *bytes = file_slurp(path, &len);
    *opened = bytes != nullptr;
    if (!bytes)
        return nullptr;
    gdImagePtr im = nullptr;
    if (gif_first_image_complete(bytes, len) && len <= (size_t)INT32_MAX)
        im = gdImageCreateFromGifPtr((int)len, bytes);
    free(bytes);
    if (im && (gdImageTrueColor(im) || gdImageSX(im) < 1 || gdImageSY(im) < 1)) {
        gdImageDestroy(im);
        im = nullptr;
    }
    return im;
}

// A blank palette image, or null once the shortage is said.
gdImagePtr palette_image(int w, int h)
{
    gd_init();
    gdImagePtr im = gdImageCreate(w, h);
    if (!im)
        msg_printf("Error: out of memory.\n");
    return im;
}

// 16-bit code of a sample and the two indices it is stored as in a POT
// file (or a PNG), after masking to sigbits.
void split_code(double v, unsigned hi_mask, unsigned lo_mask, unsigned char *hi,
                unsigned char *lo)
{
    long long n = to_ll_trunc((long double)v * 65535.999L);
    *hi = (unsigned char)((n >> 8) & hi_mask);
    *lo = (unsigned char)(n & lo_mask);
}

// The first image's indices as samples: one index a sample in a GIF file,
// in a POT file a high and a low byte half the image apart.  A POT code
// (hi, lo) reads back as the middle of the values that write as it, so a
// load followed by a save writes the same codes.
int read_indices(HF *out, const char *path, int pot)
{
    int opened;
    gdImagePtr im = get_gif(path, &opened);
    if (!opened) {
        if (pot)
            msg_printf("Trouble opening POT file %s\n", path);
        else
            msg_printf("Could not open %s.\n", path);
        return 1;
    }
    if (!im) {
        if (pot)
            msg_printf("Trouble reading POT file %s\n", path);
        return 1;
    }
    int w = gdImageSX(im), h = gdImageSY(im);
    if (pot) {
        if (w % 2 != 0) {
            gdImageDestroy(im);
            msg_printf("Error: file cannot be POT, horizontal dimension is odd.\n");
            return 1;
        }
        w /= 2;
    }
    HF hf;
    if (hf_new(&hf, w, h, path)) {
        gdImageDestroy(im);
        return 1;
    }
    for (int r = 0; r < h; r++) {
        const unsigned char *row = im->pixels[r];
        float *dst = hf.data + (size_t)r * w;
        if (pot) {
            for (int c = 0; c < w; c++)
                dst[c] = (float)(((row[c] << 8 | row[w + c]) + 0.5) * (1.0 / 65536.0));
        } else {
            for (int c = 0; c < w; c++)
                dst[c] = (float)(row[c] / 255.0);
        }
    }
    gdImageDestroy(im);
    *out = hf;
    return 0;
}

}  // namespace

int write_gif(HF hf, const char *path)
{
    if (too_large_for(hf, path, "GIF", 65535, 65535))
        return 1;
    gdImagePtr im = palette_image(hf.xsize, hf.ysize);
    if (!im)
        return 1;
    for (int i = 0; i < 256; i++)
        gdImageColorAllocate(im, display_palette[i][0] << 2, display_palette[i][1] << 2,
                             display_palette[i][2] << 2);
    const float *p = hf.data;
    for (int r = 0; r < hf.ysize; r++) {
        unsigned char *row = im->pixels[r];
        for (int c = 0; c < hf.xsize; c++)
            row[c] = byte_code(*p++);
    }
    return put_gif(im, path);
}

int read_gif(HF *out, const char *path)
{
    return read_indices(out, path, 0);
}

int write_pot(HF hf, const char *path)
{
    // The image is twice as wide as the heightfield.
    if (too_large_for(hf, path, "POT", 32767, 65535))
        return 1;
    gdImagePtr im = palette_image(2 * hf.xsize, hf.ysize);
    if (!im)
        return 1;
    for (int i = 0; i < 256; i++)
        gdImageColorAllocate(im, i > 2 ? i - 2 : 0, i, i > 3 ? i - 3 : 0);
    int bits = sigbits < 1 ? 1 : sigbits > 16 ? 16 : sigbits;
    unsigned hi_mask = bits >= 8 ? 0xFFu : (0xFF00u >> bits) & 0xFFu;
    unsigned lo_mask = bits <= 8 ? 0u : (0xFF00u >> (bits - 8)) & 0xFFu;
    const float *p = hf.data;
    int w = hf.xsize;
    for (int r = 0; r < hf.ysize; r++) {
        unsigned char *row = im->pixels[r];
        for (int c = 0; c < w; c++)
            split_code(finite_or_zero(*p++), hi_mask, lo_mask, &row[c], &row[w + c]);
    }
    return put_gif(im, path);
}

int read_pot(HF *out, const char *path)
{
    return read_indices(out, path, 1);
}

int dump_gif(const unsigned char *pixels, int w, int h, const unsigned char (*palette)[3],
             const char *path)
{
    gdImagePtr im = palette_image(w, h);
    if (!im)
        return 1;
    for (int i = 0; i < 256; i++)
        gdImageColorAllocate(im, palette[i][0] << 2, palette[i][1] << 2, palette[i][2] << 2);
    for (int r = 0; r < h; r++)
        memcpy(im->pixels[r], pixels + (size_t)r * w, (size_t)w);
    return put_gif(im, path);
}

// Uncompressed 24-bit TGA files whose red and green bytes carry a 16-bit
// sample (red the high byte, green the low byte, blue 0).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "formats/file_io.h"
#include "formats/hf_files.h"

namespace {

// Loads and stores height fields as 24-bit TGA. Reading goes through read_opened into
// read_tga_body, which checks the header and the amount of data before it allocates, then converts
// one file row at a time; the finished HF passes to the caller through out only on success, and
// every failure after allocation frees it. Writing emits a fixed 18-byte header, then leaves the
// pixels to write_rows with tga_row as the converter.
int read_tga_body(FILE *f, HF *out, const char *path)
{
    unsigned char h[18];
    if (fread(h, 1, 18, f) != 18) {
        msg_printf("Trouble reading TGA file %s\n", path);
        return 1;
    }
    int id_len = h[0];
    int map_type = h[1];
    int map_len = h[5] | (h[6] << 8);
    // A colour map may be present even in a true-colour file, so its size is worked out only to
    // skip it. Entry bits round up to whole bytes: 256 entries of 15 bits take 2 bytes each, 512
    // in all.
    int map_bytes = map_type ? map_len * ((h[7] + 7) / 8) : 0;
    int w = h[12] | (h[13] << 8);
    int ht = h[14] | (h[15] << 8);
    // Only the kind of file the writer makes: uncompressed true colour,
    // three bytes per pixel.
    if (h[2] != 2 || h[16] != 24 || !hf_size_ok(w, ht, 1)) {
        msg_printf("Trouble reading TGA file %s\n", path);
        return 1;
    }
    if (fseek(f, id_len + map_bytes, SEEK_CUR) != 0) {
        msg_printf("Trouble reading TGA file %s\n", path);
        return 1;
    }
    int top_first = (h[17] & 0x20) != 0;
    long long left = file_bytes_left(f);
    // The 3LL keeps the product in 64 bits; two 16-bit sizes times three can exceed an int.
    long long want = 3LL * w * ht;
    if (left < want) {
        // Turns the bytes present into the column and row where data ends: 100 bytes at width 10
        // are 33 whole pixels, reported as (3,3).
        long long pixels = left < 0 ? 0 : left / 3;
        msg_printf("Warning: %s supposed to be [%dx%d] but stopped at (%d,%d).\n", path, w, ht,
                   (int)(pixels % w), (int)(pixels / w));
        return 1;
    }
    HF hf;
    if (hf_new(&hf, w, ht, path))
        return 1;
    unsigned char *row = (unsigned char *)malloc((size_t)w * 3);
    if (!row) {
        hf_free(&hf);
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    for (int r = 0; r < ht; r++) {
        if (fread(row, 3, (size_t)w, f) != (size_t)w) {
            free(row);
            hf_free(&hf);
            msg_printf("Trouble reading TGA file %s\n", path);
            return 1;
        }
        // Bit 0x20 of the descriptor means the top row comes first. Without it the file runs
        // bottom up, so with 4 rows the first one read lands in row 3.
        float *dst = hf.data + (size_t)(top_first ? r : ht - 1 - r) * w;
        for (int c = 0; c < w; c++)
            dst[c] = code16_to_unit(row[3 * c + 2] * 256 + row[3 * c + 1], 65535.0);
    }
    free(row);
    *out = hf;
    return 0;
}

const char *const cant_open = "Trouble opening TGA file %s\n";

// Blue 0, green the low byte, red the high byte.
void tga_row(const float *p, unsigned char *out, int n)
{
    for (int c = 0; c < n; c++) {
        // Truncates, not rounds: 0.5 becomes 32767, stored as red 127 and green 255, which the
        // reader joins again as 127 * 256 + 255.
        long long code = to_ll_trunc((long double)finite_or_zero(p[c]) * 65535.0L);
        out[3 * c] = 0;
        out[3 * c + 1] = (unsigned char)(code & 255);
        out[3 * c + 2] = (unsigned char)((code >> 8) & 255);
    }
}

}  // namespace

int read_tga(HF *out, const char *path)
{
    return read_opened(out, path, cant_open, read_tga_body);
}

int write_tga(HF hf, const char *path)
{
    // Width and height have 16 bits each in the header, hence the limit of 65535.
    if (too_large_for(hf, path, "TGA", 65535, 65535))
        return 1;
    Save_file s;
    if (save_open_or_say(&s, path, "wb", cant_open))
        return 1;
    unsigned char h[18] = {0};
    h[2] = 2;
    h[12] = (unsigned char)(hf.xsize & 255);
    h[13] = (unsigned char)(hf.xsize >> 8);
    h[14] = (unsigned char)(hf.ysize & 255);
    h[15] = (unsigned char)(hf.ysize >> 8);
    h[16] = 24;
    h[17] = 0x20;
    fwrite(h, 1, 18, s.f);
    return write_rows(&s, hf, (size_t)hf.xsize * 3, tga_row, path, "Trouble writing TGA file %s\n");
}

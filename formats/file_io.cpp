// Shared stdio helpers of the format units.
#include "formats/file_io.h"

#include <cmath>
#include <cstdlib>

#include "engine/hf.h"
#include "engine/msg.h"

// Streams are opened, measured, filled and closed here, with failures turned into return values
// and, where the caller supplies the words, a message. Output ends in close_written, reached
// through close_or_say, so a late write error is still reported. file_slurp relies on the size
// measured here to allocate and read in one step. The last two functions work on sample values
// alone.
long long file_bytes_left(FILE *f)
{
    long here = ftell(f);
    if (here < 0 || fseek(f, 0, SEEK_END) != 0)
        return -1;
    long end = ftell(f);
    if (fseek(f, here, SEEK_SET) != 0 || end < here)
        return -1;
    return (long long)end - here;
}

int close_written(FILE *f)
{
    // The stream's error flag remembers earlier failed writes, which is why write_rows does not
    // check each fwrite. fclose runs even after a failed flush, so the stream is released.
    int bad = fflush(f) != 0 || ferror(f);
    if (fclose(f) != 0)
        bad = 1;
    return bad;
}

FILE *open_or_say(const char *path, const char *mode, const char *say)
{
    FILE *f = fopen(path, mode);
    if (!f)
        msg_printf(say, path);
    return f;
}

int close_or_say(FILE *f, const char *path, const char *say)
{
    if (!close_written(f))
        return 0;
    msg_printf(say, path);
    return 1;
}

int write_rows(FILE *f, HF hf, size_t row_bytes,
               void (*encode)(const float *row, unsigned char *out, int n), const char *path,
               const char *cant_write)
{
    unsigned char *buf = (unsigned char *)malloc(row_bytes);
    if (!buf) {
        fclose(f);
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    for (int y = 0; y < hf.ysize; y++) {
        encode(hf.data + (size_t)y * hf.xsize, buf, hf.xsize);
        fwrite(buf, 1, row_bytes, f);
    }
    free(buf);
    return close_or_say(f, path, cant_write);
}

int read_opened(HF *out, const char *path, const char *cant_open,
                int (*body)(FILE *f, HF *out, const char *path))
{
    FILE *f = open_or_say(path, "rb", cant_open);
    if (!f)
        return 1;
    int rc = body(f, out, path);
    fclose(f);
    return rc;
}

unsigned char *file_slurp(const char *path, size_t *len)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    long long size = file_bytes_left(f);
    unsigned char *buf = nullptr;
    // The upper bound keeps size + 1, with its room for the final zero byte, from overflowing
    // size_t.
    if (size >= 0 && (unsigned long long)size < (size_t)-2)
        buf = (unsigned char *)malloc((size_t)size + 1);
    if (buf && fread(buf, 1, (size_t)size, f) != (size_t)size) {
        free(buf);
        buf = nullptr;
    }
    fclose(f);
    if (buf) {
        buf[size] = 0;
        *len = (size_t)size;
    }
    return buf;
}

int samples_in_unit_range(const float *p, size_t n)
{
    int ok = 1;
    for (size_t i = 0; i < n; i++)
        ok &= (p[i] >= 0.0f) & (p[i] <= 1.0f);
    return ok;
}

float code16_to_unit(long n, double maxval)
{
    float v = (float)(n / maxval);
    // Only a v whose product falls short of n is moved, by one float step.
    if (maxval == 65535.0 && (long double)v * 65535.0L < (long double)n)
        v = nextafterf(v, 2.0f);
    return v;
}

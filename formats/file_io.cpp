// Shared stdio helpers of the format units.
#include "formats/file_io.h"

#include <cmath>
#include <cstdlib>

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
    int bad = fflush(f) != 0 || ferror(f);
    if (fclose(f) != 0)
        bad = 1;
    return bad;
}

unsigned char *file_slurp(const char *path, size_t *len)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    long long size = file_bytes_left(f);
    unsigned char *buf = nullptr;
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
    if (maxval == 65535.0 && (long double)v * 65535.0L < (long double)n)
        v = nextafterf(v, 2.0f);
    return v;
}

// Small stdio helpers shared by the format units.
#ifndef MOX_FORMATS_FILE_IO_H
#define MOX_FORMATS_FILE_IO_H

#include <cstddef>
#include <cstdio>

// Bytes from the current position to the end (-1 when the stream cannot
// seek); the position is kept.
long long file_bytes_left(FILE *f);

// Closes a file that was written; 0 only when every write reached the file
// and the close succeeded.
int close_written(FILE *f);

// The whole file in one malloc'd block with a terminating zero byte after
// its *len bytes; null when it cannot be opened or read (errno tells).
unsigned char *file_slurp(const char *path, size_t *len);

// The real plane's samples, as the integer writers want them: 1 when every
// sample lies within 0..1 (so no NaN is among them).
int samples_in_unit_range(const float *p, size_t n);

#endif

// A 16-bit code n of a format read as n / maxval and written back as
// trunc(v x 65535): the nearest float to n / 65535 is below it for about
// half the codes, which a save would then write as n - 1.  For maxval
// 65535 this gives the float just above instead, so codes survive a load
// and a save.
float code16_to_unit(long n, double maxval);

// Small stdio helpers shared by the format units.
#ifndef MOX_FORMATS_FILE_IO_H
#define MOX_FORMATS_FILE_IO_H

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "engine/numconv.h"

// Bytes from the current position to the end (-1 when the stream cannot
// seek); the position is kept.
long long file_bytes_left(FILE *f);

// Closes a file that was written; 0 only when every write reached the file
// and the close succeeded.
int close_written(FILE *f);

// Opens a file for a unit that has its own words for failing: the message
// say is printed, with path for the one %s it may hold, and the result is
// null.
FILE *open_or_say(const char *path, const char *mode, const char *say);

// A file being saved.  A regular file (or a new one) is written under a
// temporary name beside it and takes the target's name only once it is
// completely written, so a save that fails part-way leaves the old file as
// it was; anything else (a device, a fifo) is written in place.
struct Save_file {
    FILE *f;
    char *temp;    // the temporary file, null when writing in place
    char *target;  // the name the temporary file takes at the end
};

// Opens path for saving with the fopen mode ("w" or "wb"); 0 with s->f
// open, or 1 (errno tells) when nothing could be opened.
int save_open(Save_file *s, const char *path, const char *mode);
// Closes s->f.  With keep set and every write through, the file written
// takes its place and 0 is returned; otherwise the temporary file is
// removed, the old file is left alone, and 1 is returned.
int save_close(Save_file *s, int keep);

// save_open and save_close that print say (with path for its %s) when
// they fail.
int save_open_or_say(Save_file *s, const char *path, const char *mode, const char *say);
int save_close_or_say(Save_file *s, const char *path, const char *say);

struct HF;

// 1, after saying so with the path and the limit, when hf is wider than
// max_w or higher than max_h, which is all a file of the format can hold.
int too_large_for(HF hf, const char *path, const char *format, int max_w, int max_h);

// Writes the samples a row at a time through one buffer of row_bytes that
// encode fills from a row of hf.xsize samples, then closes the file as
// save_close_or_say does.  The file is closed on every path.
int write_rows(Save_file *s, HF hf, size_t row_bytes,
               void (*encode)(const float *row, unsigned char *out, int n), const char *path,
               const char *cant_write);

// A reader that works on an open stream: path is opened for binary reading
// (cant_open said when it cannot be), handed to body and closed again;
// body's result is returned.
int read_opened(HF *out, const char *path, const char *cant_open,
                int (*body)(FILE *f, HF *out, const char *path));

// The whole file in one malloc'd block with a terminating zero byte after
// its *len bytes; null when it cannot be opened or read (errno tells).
unsigned char *file_slurp(const char *path, size_t *len);

// A sample as the writers of codes and exports take it: one that is not a
// finite number (NaN, an infinity) is written as 0.
inline float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

// The 8-bit code of GIF and P5 files: trunc(v x 255), its low 8 bits.
inline unsigned char byte_code(float v)
{
    return (unsigned char)(to_int_trunc((long double)finite_or_zero(v) * 255.0L) & 255);
}

// How many of the n samples are not finite numbers.
size_t count_non_finite(const float *p, size_t n);

#endif

// A 16-bit code n of a format read as n / maxval and written back as
// trunc(v x 65535): the nearest float to n / 65535 is below it for about
// half the codes, which a save would then write as n - 1.  For maxval
// 65535 this gives the float just above instead, so codes survive a load
// and a save.
float code16_to_unit(long n, double maxval);

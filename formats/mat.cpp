// Matlab level-4 MAT files: the one format that keeps single-precision
// samples of any range and both planes of a complex heightfield.  Matrices
// are stored column by column, so planes are transposed in slices of
// columns to keep the copies cache-friendly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "formats/file_io.h"
#include "formats/hf_files.h"

namespace {

// Loads and saves a heightfield as five 32-bit header words, a name and one or two planes of
// numbers. read_mat_body checks the header against the bytes left before it allocates, then has
// read_plane fetch the real plane and, if there is one, the imaginary plane; write_mat and
// write_plane put things out in the same order. The file position is the state these calls share,
// so they must run in sequence.
enum { COLS_PER_SLICE = 64 };

// Reads one plane stored column by column; elem is 4 (single) or 8 (double).
int read_plane(FILE *f, float *plane, int xs, int ys, int elem)
{
    int cols = xs < COLS_PER_SLICE ? xs : COLS_PER_SLICE;
    unsigned char *buf = (unsigned char *)malloc((size_t)cols * ys * elem);
    if (!buf)
        return 1;
    int rc = 0;
    for (int x0 = 0; x0 < xs && !rc; x0 += cols) {
        // The last slice may be narrower: with xs = 150 the slices hold 64, 64 and 22 columns.
        int nc = xs - x0 < cols ? xs - x0 : cols;
        size_t count = (size_t)nc * ys;
        if (fread(buf, (size_t)elem, count, f) != count) {
            rc = 1;
            break;
        }
        // Column c of the slice starts at element c * ys, so with ys = 100 the sample in column 2,
        // row 5 is element 205.
        for (int y = 0; y < ys; y++) {
            float *row = plane + (size_t)y * xs + x0;
            if (elem == 4) {
                for (int c = 0; c < nc; c++)
                    memcpy(row + c, buf + ((size_t)c * ys + y) * 4, 4);
            } else {
                for (int c = 0; c < nc; c++) {
                    double d;
                    memcpy(&d, buf + ((size_t)c * ys + y) * 8, 8);
                    row[c] = (float)d;
                }
            }
        }
    }
    free(buf);
    return rc;
}

int write_plane(FILE *f, const float *plane, int xs, int ys)
{
    int cols = xs < COLS_PER_SLICE ? xs : COLS_PER_SLICE;
    float *buf = (float *)malloc((size_t)cols * ys * sizeof(float));
    if (!buf)
        return 1;
    int rc = 0;
    for (int x0 = 0; x0 < xs && !rc; x0 += cols) {
        int nc = xs - x0 < cols ? xs - x0 : cols;
        for (int y = 0; y < ys; y++) {
            const float *row = plane + (size_t)y * xs + x0;
            for (int c = 0; c < nc; c++)
                buf[(size_t)c * ys + y] = row[c];
        }
        // The columns lie end to end in buf even in a narrow last slice, so one write covers them.
        size_t count = (size_t)nc * ys;
        if (fwrite(buf, sizeof(float), count, f) != count)
            rc = 1;
    }
    free(buf);
    return rc;
}

int read_mat_body(FILE *f, HF *out, const char *path)
{
    int32_t head[5];
    if (fread(head, 4, 5, f) != 5) {
        msg_printf("Problem reading matlab file header.\n");
        return 1;
    }
    int32_t type = head[0], mrows = head[1], ncols = head[2], imagf = head[3],
            namlen = head[4];
    // The decimal digits of the type are tested apart: 10 gives p = 1 and 4-byte samples, 0 gives
    // 8-byte ones, and 20 is refused because p is 2.
    int m = (type % 10000) / 1000, p = (type % 100) / 10, t = type % 10;
    if (m != 0 || (p != 0 && p != 1) || t != 0) {
        msg_printf("Unsupported file format type\n");
        return 1;
    }
    if (mrows < 1 || ncols < 1 || namlen < 0) {
        msg_printf("Problem reading matlab file header.\n");
        return 1;
    }
    // The name is never used, so it is passed over whatever its length.
    if (fseek(f, namlen, SEEK_CUR) != 0) {
        msg_printf("Trouble reading data from file.\n");
        return 1;
    }
    int planes = imagf ? 2 : 1;
    int elem = p == 1 ? 4 : 8;
    long long left = file_bytes_left(f);
    // The product is formed in double because it can exceed an int. A 1000 x 1000 complex matrix
    // of 8-byte samples needs 16000000 bytes; a header that claims more than the file holds is
    // refused before memory is taken for it.
    if (left < 0 || (double)left < (double)mrows * ncols * elem * planes) {
        msg_printf("Trouble reading data from file.\n");
        return 1;
    }
    HF hf;
    if (planes == 2 ? hf_new_complex(&hf, ncols, mrows, path) : hf_new(&hf, ncols, mrows, path))
        return 1;
    size_t plane = (size_t)ncols * mrows;
    // The imaginary plane directly follows the real one both in the file and in hf.data.
    if (read_plane(f, hf.data, ncols, mrows, elem) ||
        (planes == 2 && read_plane(f, hf.data + plane, ncols, mrows, elem))) {
        hf_free(&hf);
        msg_printf("Trouble reading data from file.\n");
        return 1;
    }
    *out = hf;
    return 0;
}

}  // namespace

int read_mat(HF *out, const char *path)
{
    return read_opened(out, path, "could not open file.\n", read_mat_body);
}

int write_mat(HF hf, const char *path, const char *name)
{
    Save_file s;
    if (save_open_or_say(&s, path, "wb", "Error opening file %s.\n"))
        return 1;
    FILE *f = s.f;
    // Type 10 is what read_mat_body takes as 4-byte samples. Rows come before columns, and the
    // name length counts the terminating zero, so "abc" gives 4.
    int32_t head[5] = {10, hf.ysize, hf.xsize, hf.complex ? 1 : 0, (int32_t)strlen(name) + 1};
    if (fwrite(head, 4, 5, f) != 5 || fwrite(name, 1, strlen(name) + 1, f) != strlen(name) + 1) {
        save_close(&s, 0);
        msg_printf("Error writing file %s.\n", path);
        return 1;
    }
    size_t plane = (size_t)hf.xsize * hf.ysize;
    if (write_plane(f, hf.data, hf.xsize, hf.ysize) ||
        (hf.complex && write_plane(f, hf.data + plane, hf.xsize, hf.ysize))) {
        save_close(&s, 0);
        msg_printf("Trouble writing data to file %s.\n", path);
        return 1;
    }
    return save_close_or_say(&s, path, "Error closing file %s.\n");
}

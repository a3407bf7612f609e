// The text picture: one character of a ten-step ramp per block of samples,
// printed into the message window row by row.
#include "engine/textpic.h"

#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"

static const char ramp[] = " .-+*o%#@H";

enum { PIECE_MAX = 1000 };   // characters handed to msg_printf at once

// Mean of the block whose origin row and column are r0 and c0 (truncated
// block origins), ceil(by) rows by ceil(bx) columns, kept inside X.
static double block_mean(const HF *x, double i_by, double by, double j_bx, double bx)
{
    double sum = 0.0;
    long n = 0;
    for (int l = 0; l < by; l++) {
        int r = to_int_trunc(l + i_by);
        if (r >= x->ysize)
            r = x->ysize - 1;
        const float *row = x->data + (size_t)r * x->xsize;
        for (int k = 0; k < bx; k++) {
            int c = to_int_trunc(k + j_bx);
            if (c >= x->xsize)
                c = x->xsize - 1;
            sum += row[c];
            n++;
        }
    }
    return sum / n;
}

int tshow(int cols, int rows)
{
    if (stack_empty())
        return 1;
    const HF *x = HF_X;
    if (x->min == x->max) {
        msg_printf("Error: tshow: cannot show constant matrix (min = max).\n");
        return 1;
    }
    const double bx = (double)x->xsize / cols, by = (double)x->ysize / rows;
    const double lo = x->min, span = (double)x->max - x->min;
    // The message box is redrawn once per piece of a row, not per
    // character; a key waiting at a piece's end stops the picture.
    char piece[PIECE_MAX + 1];
    for (int i = 0; i < rows; i++) {
        int n = 0;
        for (int j = 0; j < cols; j++) {
            const double mean = block_mean(x, i * by, by, j * bx, bx);
            int index = to_int_trunc(9.999 * (mean - lo) / span);
            index = index < 0 ? 0 : index > 9 ? 9 : index;
            piece[n++] = ramp[index];
            if (n == PIECE_MAX) {
                piece[n] = '\0';
                msg_printf("%s", piece);
                n = 0;
                if (key_hit()) {
                    msg_printf("\nkeyboard interrupt.\n");
                    return 0;
                }
            }
        }
        piece[n] = '\0';
        msg_printf("%s\n", piece);
        if (key_hit() && i < rows - 1) {
            msg_printf("keyboard interrupt.\n");
            return 0;
        }
    }
    return 0;
}

// The RAW triangle list: X over the unit square, two triangles per grid
// cell sharing the cell's diagonal from (i, j) to (i+1, j+1), each line the
// three corners as x y height.  Written only; it cannot be loaded.
#include <cstdio>

#include "engine/hf.h"
#include "formats/file_io.h"
#include "formats/hf_files.h"

int write_raw(HF hf, const char *path)
{
    Save_file out;
    if (save_open_or_say(&out, path, "wb", "Trouble opening RAW file %s\n") != 0)
        return 1;
    FILE *f = out.f;
    fprintf(f, "%s\n", hf.name);
    const double dx = hf.xsize > 1 ? hf.xsize - 1 : 1;
    const double dy = hf.ysize > 1 ? hf.ysize - 1 : 1;
    for (int j = 0; j + 1 < hf.ysize && !ferror(f); j++) {
        const float *r0 = hf.data + (size_t)j * hf.xsize;
        const float *r1 = r0 + hf.xsize;
        const double y0 = j / dy, y1 = (j + 1) / dy;
        for (int i = 0; i + 1 < hf.xsize; i++) {
            const double x0 = i / dx, x1 = (i + 1) / dx;
            const double v00 = finite_or_zero(r0[i]), v10 = finite_or_zero(r0[i + 1]);
            const double v01 = finite_or_zero(r1[i]), v11 = finite_or_zero(r1[i + 1]);
            fprintf(f, "%1.4f %1.4f %1.4f %1.4f %1.4f %1.4f %1.4f %1.4f %1.4f\n", x0, y0, v00,
                    x1, y0, v10, x1, y1, v11);
            fprintf(f, "%1.4f %1.4f %1.4f %1.4f %1.4f %1.4f %1.4f %1.4f %1.4f\n", x0, y0, v00,
                    x1, y1, v11, x0, y1, v01);
        }
    }
    return save_close_or_say(&out, path, "Trouble writing RAW file %s\n");
}

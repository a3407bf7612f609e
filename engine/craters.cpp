// Impact craters: power-law sizes, a bowl with a raised rim blended into the
// surface so that the old relief shows through on the rim and beyond.
#include "engine/craters.h"

#include <cmath>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/neighbours.h"
#include "engine/numconv.h"
#include "engine/random.h"
#include "engine/tile.h"

static double rim_s;  // rim radius as a fraction of the crater radius
static double rim_k;  // profile height at the rim

double crater_profile(double t)
{
    const double c = sqrt(fabs(t));
    if (c > rim_s)
        return rim_k * exp(-50.0 * (c - rim_s) * (c - rim_s));
    return 0.85 - sqrt(1.0 - t);
}

double crater_blend(double t)
{
    const double c = sqrt(t);
    if (t > 0.36)
        return 1.0 - 0.9 * exp(-30.0 * (c - 0.6) * (c - 0.6));
    return 0.1 * exp(-25.0 * (c - 0.6) * (c - 0.6));
}

namespace {

// The largest w with w * w <= v (v >= 0).
long long isqrt_ll(long long v)
{
    long long w = (long long)sqrt((double)v);
    while (w > 0 && w * w > v)
        w--;
    while ((w + 1) * (w + 1) <= v)
        w++;
    return w;
}

// Columns x0 .. x1 of row cy + dy that the disc of radius R around
// (cx, cy) covers on a field xs wide; x1 < x0 when none.
void disc_row(long long cx, long long dy, long long R, int xs, long long *x0, long long *x1)
{
    const long long w = isqrt_ll(R * R - dy * dy);
    *x0 = cx - w < 0 ? 0 : cx - w;
    *x1 = cx + w >= xs ? xs - 1 : cx + w;
}

// Rows cy + dy0 .. cy + dy1 of the disc that lie on a field ys high.
void disc_rows(long long cy, long long R, int ys, long long *dy0, long long *dy1)
{
    *dy0 = cy - R < 0 ? -cy : -R;
    *dy1 = cy + R >= ys ? ys - 1 - cy : R;
}

// The number of samples of a field (that does not tile) the disc covers.
long long disc_area_on(long long cx, long long cy, long long R, int xs, int ys)
{
    long long dy0, dy1, area = 0;
    disc_rows(cy, R, ys, &dy0, &dy1);
    for (long long dy = dy0; dy <= dy1; dy++) {
        long long x0, x1;
        disc_row(cx, dy, R, xs, &x0, &x1);
        if (x1 >= x0)
            area += x1 - x0 + 1;
    }
    return area;
}

}  // namespace

int crater(float *p, float *q, int xs, int ys, int count, int wrap, double depth, double size,
           double distribution)
{
    if (distribution < 1.0) {
        msg_printf("Crater: distribution factor must be >= 1\n");
        return 1;
    }
    const double g = 1.0 / distribution;
    const double h = 1.0 / pow(distribution, 4.0);
    const int m = to_int_trunc(sqrt((double)xs * (double)ys));
    const double theta = 0.6152285613280012;
    rim_s = sin(theta);
    rim_k = 0.85 - cos(theta);
    memcpy(q, p, (size_t)xs * ys * sizeof(float));

    // The key is looked at once enough work has been done since the last
    // look: after many small craters, or after every big one.  A crater's
    // work grows with its area.
    const long long poll_work = 1LL << 16;
    long long work = 0;

    const int big = xs > ys ? xs : ys;
    // A radius beyond twice the field's longer side only covers the field
    // again; the cap keeps a huge size from running without end.
    const long long rmax = 2LL * big + 3;
    for (int ci = 1; ci <= count; ci++) {
        const double u1 = ran1();
        const double u = count == 1 ? 1.0 : h / pow(u1 + g, 4.0);
        const int cx = to_int_trunc(ran1() * (double)xs);
        const int cy = to_int_trunc(ran1() * (double)ys);
        // Clamped before the 3 is added, so that no size overflows it.
        const double r_real = u * 0.15 * m * size;
        long long R = rmax;
        if (!(r_real >= (double)(rmax - 3)))
            R = (r_real > 0.0 ? to_ll_trunc(r_real) : 0) + 3;
        const double I = depth * pow(R / (0.15 * m + 3.0), 0.9) * pow(m / 256.0, 0.1) / 256.0 /
                         0.15 * 80.0;

        // The mean levels around the crater, now and before the command.
        const long long R2 = R * R;
        long long n = R2 / 5;
        if (n < 1)
            n = 1;
        // Where little of the disc lies inside a field that does not tile,
        // give up after many misses and use what was found; the misses
        // allowed grow with the samples the disc covers, not its area.
        const bool inside = cx - R >= 0 && cx + R < xs && cy - R >= 0 && cy + R < ys;
        long long tries_max = 64 * n;
        if (!wrap && !inside) {
            const long long on_field = 256 * disc_area_on(cx, cy, R, xs, ys);
            tries_max = on_field < tries_max ? on_field : tries_max;
        }
        tries_max += 4096;
        long long got = 0, tries = 0;
        double total = 0.0, sum = 0.0;
        while (got < n && tries < tries_max) {
            tries++;
            const long long dx = to_ll_trunc(ran1() * (double)(2 * R) - (double)R);
            const long long dy = to_ll_trunc(ran1() * (double)(2 * R) - (double)R);
            if (dx * dx + dy * dy > R2)
                continue;
            long long px = cx + dx, py = cy + dy;
            if (wrap) {
                px = nb_index((int)px, xs, 1);
                py = nb_index((int)py, ys, 1);
            } else if (px < 0 || px >= xs || py < 0 || py >= ys) {
                continue;
            }
            const size_t at = (size_t)py * xs + (size_t)px;
            total += p[at];
            sum += q[at];
            got++;
        }
        if (got == 0) {
            const size_t at = (size_t)cy * xs + cx;
            total = p[at];
            sum = q[at];
        } else {
            total /= (double)got;
            sum /= (double)got;
        }

        auto put = [&](long long x, long long y, double O, double P) {
            if (wrap) {
                x = nb_index((int)x, xs, 1);
                y = nb_index((int)y, ys, 1);
            } else if (x < 0 || x >= xs || y < 0 || y >= ys) {
                return;
            }
            float *s = p + (size_t)y * xs + (size_t)x;
            const double qv = q[(size_t)y * xs + (size_t)x];
            *s = (float)(O + P * *s + (1.0 - P) * (total + (qv - sum) / 1.3));
        };
        // Each sample of the disc is met once unless copies of it overlap
        // on a field that tiles, so where the disc is cut by an edge of a
        // field that does not tile, only its samples on the field are
        // visited, in any order.
        if (!wrap && !inside) {
            long long dy0, dy1;
            disc_rows(cy, R, ys, &dy0, &dy1);
            for (long long dy = dy0; dy <= dy1; dy++) {
                long long x0, x1;
                disc_row(cx, dy, R, xs, &x0, &x1);
                for (long long x = x0; x <= x1; x++) {
                    const long long dx = x - cx;
                    if (dx == 0 && dy == 0)
                        continue;
                    const double t = (double)(dx * dx + dy * dy) / (double)R / (double)R;
                    if (t > 1.0)
                        continue;
                    put(x, cy + dy, crater_profile(t) * I, crater_blend(t));
                }
            }
        }
        for (long long a = wrap || inside ? R : 0; a >= 1; a--) {
            for (long long b = a; b >= 0; b--) {
                const double t = (double)(a * a + b * b) / (double)R / (double)R;
                if (t > 1.0)
                    continue;
                const double P = crater_blend(t);
                const double O = crater_profile(t) * I;
                put(cx + a, cy + b, O, P);
                put(cx - b, cy + a, O, P);
                put(cx - a, cy - b, O, P);
                put(cx + b, cy - a, O, P);
                if (b != 0 && b != a) {
                    put(cx + b, cy + a, O, P);
                    put(cx - a, cy + b, O, P);
                    put(cx - b, cy - a, O, P);
                    put(cx + a, cy - b, O, P);
                }
            }
        }
        put(cx, cy, crater_profile(0.0) * I, crater_blend(0.0));
        if (ci % 1000 == 0)
            msg_printf(".");
        work += R2 + 16;
        if (work >= poll_work && ci < count) {
            work = 0;
            // The key stays waiting, so that a script or loop around the
            // command stops too.
            if (key_hit()) {
                msg_printf("crater interrupted: %d of %d craters placed.\n", ci, count);
                return 0;
            }
        }
    }
    if (count >= 1)
        msg_printf("\n");
    return 0;
}

int gen_craters(int count, double depth, double size, double distribution)
{
    if (stack_empty())
        return 1;
    HF *x = HF_X;
    HF scratch;
    if (hf_new(&scratch, x->xsize, x->ysize, "i_temp") != 0)
        return 1;
    const int wrap = hf_tiles(x, 0);
    seed_generators();
    const int rc = crater(x->data, scratch.data, x->xsize, x->ysize, count, wrap, depth, size,
                          distribution);
    hf_free(&scratch);
    hf_minmax();
    return rc;
}

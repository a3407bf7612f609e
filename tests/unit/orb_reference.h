// The orb mesh built the plain way: every midpoint searched for in the
// whole vertex table, every vertex normal summed over a scan of the whole
// face list.  Quadratic in the mesh size; the tests compare the export with
// it bit for bit and the benchmark times against it.
#ifndef MOX_TESTS_ORB_REFERENCE_H
#define MOX_TESTS_ORB_REFERENCE_H

#include <array>
#include <cmath>
#include <vector>

#include "engine/hf.h"
#include "engine/settings.h"

// Builds a sphere mesh from an octahedron whose points are pushed in or out by the height field.
// ref_build splits each face into four per level, passing edge midpoints through ref_mid,
// ref_displace and ref_find, and derives the normals once the faces are final. Faces refer to
// vertices by index, so the order of the lookups fixes the numbering that a compared mesh has to
// reproduce.
struct Ref_mesh {
    std::vector<Vec3> pos, normal;
    std::vector<std::array<int, 3>> faces;
};

// Only the direction of p counts: its length is divided out and replaced by 1 + s * height.
inline Vec3 ref_displace(const HF &x, Vec3 p, double s)
{
    long double X = p.x, Y = p.y, Z = p.z;
    long double r = sqrtl(X * X + Y * Y);
    long double lat = atan2l(Z, r), lon = atan2l(Y, X);
    long double k = 0.15915494309189535;
    int col = (int)(x.xsize * (lon * k + 0.5L));
    // Latitude spans half a turn, so with ysize 256 the north pole gives 0.75 * 256 = row 192.
    int row = (int)((lat * k + 0.5L) * x.ysize);
    // Longitude +pi can scale to exactly xsize, one past the row's end, and wraps to column 0.
    if (col == x.xsize)
        col = 0;
    long double f = 1.0L + (double)(s * x.data[row * x.xsize + col]);
    long double d2 = X * X + Y * Y + Z * Z;
    if (d2 == 0)
        return p;
    long double d = sqrtl(d2);
    return Vec3{(double)(X * f / d), (double)(Y * f / d), (double)(Z * f / d)};
}

// Equality is exact, so a NaN point matches nothing and is appended each time.
inline int ref_find(Ref_mesh &m, Vec3 p)
{
    for (size_t i = 0; i < m.pos.size(); i++)
        if (m.pos[i].x == p.x && m.pos[i].y == p.y && m.pos[i].z == p.z)
            return (int)i;
    m.pos.push_back(p);
    return (int)m.pos.size() - 1;
}

inline Vec3 ref_mid(Vec3 a, Vec3 b)
{
    return Vec3{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
}

inline Ref_mesh ref_build(const HF &x, double s, int level)
{
    Ref_mesh m;
    m.pos = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    m.faces = {{0, 1, 2}, {2, 1, 3}, {3, 1, 4}, {4, 1, 0},
               {0, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 0, 5}};
    for (auto &f : m.faces)
        for (int v : f)
            m.pos[v] = ref_displace(x, m.pos[v], s);
    for (int t = 1; t < level; t++) {
        std::vector<std::array<int, 3>> next;
        for (auto f : m.faces) {
            // Copies, because ref_find may grow m.pos and move its storage.
            Vec3 a = m.pos[f[0]], b = m.pos[f[1]], c = m.pos[f[2]];
            int ac = ref_find(m, ref_displace(x, ref_mid(a, c), s));
            int ab = ref_find(m, ref_displace(x, ref_mid(a, b), s));
            int bc = ref_find(m, ref_displace(x, ref_mid(b, c), s));
            next.push_back({f[0], ab, ac});
            next.push_back({ab, f[1], bc});
            next.push_back({ac, ab, bc});
            next.push_back({ac, bc, f[2]});
        }
        m.faces = next;
    }
    std::vector<Vec3> fn;
    for (auto f : m.faces) {
        Vec3 p = m.pos[f[0]], q = m.pos[f[1]], r = m.pos[f[2]];
        double e1x = q.x - p.x, e1y = q.y - p.y, e1z = q.z - p.z;
        double e2x = r.x - p.x, e2y = r.y - p.y, e2z = r.z - p.z;
        // This is e2 x e1, which points outwards: the undisplaced face {0, 1, 2} gives (1, 1, 1).
        Vec3 n{e1z * e2y - e1y * e2z, e1x * e2z - e1z * e2x, e1y * e2x - e1x * e2y};
        double l = sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        fn.push_back(Vec3{n.x / l, n.y / l, n.z / l});
    }
    for (size_t v = 0; v < m.pos.size(); v++) {
        Vec3 sum{0, 0, 0};
        int uses = 0;
        for (size_t i = 0; i < m.faces.size(); i++) {
            auto f = m.faces[i];
            if (f[0] == (int)v || f[1] == (int)v || f[2] == (int)v) {
                sum.x += fn[i].x;
                sum.y += fn[i].y;
                sum.z += fn[i].z;
                uses++;
            }
        }
        // A lone face normal already has unit length; dividing again could change its last bits.
        if (uses > 1) {
            double l = sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
            sum = Vec3{sum.x / l, sum.y / l, sum.z / l};
        }
        m.normal.push_back(sum);
    }
    return m;
}

#endif

// The orb mesh export.  An octahedron is subdivided level by level, each
// triangle into four through the midpoints of its edges, and every vertex
// is pushed out along its direction to radius 1 + scale x height, the
// height sampled at the vertex's longitude and latitude.  A midpoint is
// computed the same way from both faces that share its edge, so it is found
// again by its exact coordinates: one hash lookup per midpoint, one pass
// over the faces for the normals, and the vertex order and sums are those
// of a search through the whole vertex table in table order.
#include "formats/orb.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "formats/file_io.h"
#include "formats/exports.h"

namespace {

const long double K = 0.15915494309189535;  // 1 / (2 pi) as a double

// A sample index from a position along one axis of the field; anything
// outside the field (only longitude exactly +pi reaches n) is index 0.
inline int sample_index(long double pos, int n)
{
    return (pos >= 0 && pos < n) ? (int)pos : 0;
}

// ---- Vertices found by their exact coordinates

struct Vertex_index {
    int *slot;      // vertex numbers, -1 where free
    size_t mask;
};

inline uint64_t coord_bits(double v)
{
    v += 0.0;  // -0 and +0 compare equal, so they hash alike
    uint64_t b;
    memcpy(&b, &v, sizeof b);
    return b;
}

inline size_t point_hash(Vec3 p)
{
    uint64_t h = coord_bits(p.x) * 0x9E3779B97F4A7C15ull;
    h ^= coord_bits(p.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= coord_bits(p.z) + 0x85EBCA77C2B2AE63ull + (h << 6) + (h >> 2);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return (size_t)(h ^ (h >> 32));
}

inline int same_point(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

int index_init(Vertex_index *ix, int room)
{
    size_t n = 16;
    while (n < 2 * (size_t)room)
        n <<= 1;
    ix->slot = (int *)malloc(n * sizeof(int));
    if (!ix->slot)
        return 1;
    memset(ix->slot, 0xff, n * sizeof(int));
    ix->mask = n - 1;
    return 0;
}

// The number of the vertex at p: the first one entered with these
// coordinates, or a new one.  -1 when the table is full (only points that
// are not numbers, which never compare equal, could fill it).
int find_or_add(Orb_mesh *m, Vertex_index *ix, Vec3 p)
{
    size_t s = point_hash(p) & ix->mask;
    for (;; s = (s + 1) & ix->mask) {
        int v = ix->slot[s];
        if (v < 0)
            break;
        if (same_point(m->vertices[v].pos, p))
            return v;
    }
    if (m->vertex_count >= m->vertex_room)
        return -1;
    int v = m->vertex_count++;
    m->vertices[v].pos = p;
    m->vertices[v].normal = Vec3{0.0, 0.0, 0.0};
    ix->slot[s] = v;
    return v;
}

// Enters vertex v, already in the table, unless an earlier one has its
// coordinates (a search would find that one first).
void index_corner(const Orb_mesh *m, Vertex_index *ix, int v)
{
    Vec3 p = m->vertices[v].pos;
    size_t s = point_hash(p) & ix->mask;
    for (; ix->slot[s] >= 0; s = (s + 1) & ix->mask)
        if (same_point(m->vertices[ix->slot[s]].pos, p))
            return;
    ix->slot[s] = v;
}

// ---- Normals

Vec3 face_normal(const Orb_mesh *m, const orb_face *f)
{
    Vec3 p = m->vertices[f->v[0]].pos, q = m->vertices[f->v[1]].pos,
         r = m->vertices[f->v[2]].pos;
    Vec3 e1{q.x - p.x, q.y - p.y, q.z - p.z}, e2{r.x - p.x, r.y - p.y, r.z - p.z};
    Vec3 n{e1.z * e2.y - e1.y * e2.z, e1.x * e2.z - e1.z * e2.x, e1.y * e2.x - e1.x * e2.y};
    double len = sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0) {  // a face shrunk to a line or a point keeps a zero normal
        n.x /= len;
        n.y /= len;
        n.z /= len;
    }
    return n;
}

inline void add_to(Vec3 *a, Vec3 b)
{
    a->x += b.x;
    a->y += b.y;
    a->z += b.z;
}

// Face normals, then each vertex's sum over the faces that use it, in face
// order, made unit length where more than one face contributed.
int orb_normals(Orb_mesh *m)
{
    int *uses = (int *)calloc((size_t)m->vertex_count, sizeof(int));
    if (!uses)
        return 1;
    for (int i = 0; i < m->face_count; i++) {
        orb_face *f = &m->faces[i];
        f->normal = face_normal(m, f);
        int a = f->v[0], b = f->v[1], c = f->v[2];
        add_to(&m->vertices[a].normal, f->normal);
        uses[a]++;
        if (b != a) {
            add_to(&m->vertices[b].normal, f->normal);
            uses[b]++;
        }
        if (c != a && c != b) {
            add_to(&m->vertices[c].normal, f->normal);
            uses[c]++;
        }
    }
    for (int v = 0; v < m->vertex_count; v++) {
        Vec3 *n = &m->vertices[v].normal;
        double len = sqrt(n->x * n->x + n->y * n->y + n->z * n->z);
        if (uses[v] > 1 && len > 0) {
            n->x /= len;
            n->y /= len;
            n->z /= len;
        }
    }
    free(uses);
    return 0;
}

// ---- Writing

void write_face(FILE *f, const Orb_mesh *m, const orb_face *t, int raw, int smooth)
{
    const orb_vertex *a = &m->vertices[t->v[0]], *b = &m->vertices[t->v[1]],
                     *c = &m->vertices[t->v[2]];
    if (raw) {
        fprintf(f, "%g %g %g  %g %g %g  %g %g %g \n", a->pos.x, a->pos.y, a->pos.z, b->pos.x,
                b->pos.y, b->pos.z, c->pos.x, c->pos.y, c->pos.z);
    } else if (smooth) {
        fprintf(f,
                "smooth_triangle{\n  <%g,%g,%g>,<%g,%g,%g>,\n  <%g,%g,%g>,<%g,%g,%g>,\n"
                "  <%g,%g,%g>,<%g,%g,%g>}\n",
                a->pos.x, a->pos.y, a->pos.z, a->normal.x, a->normal.y, a->normal.z, b->pos.x,
                b->pos.y, b->pos.z, b->normal.x, b->normal.y, b->normal.z, c->pos.x, c->pos.y,
                c->pos.z, c->normal.x, c->normal.y, c->normal.z);
    } else {
        fprintf(f, "triangle{<%g,%g,%g>,<%g,%g,%g>,<%g,%g,%g>}\n", a->pos.x, a->pos.y, a->pos.z,
                b->pos.x, b->pos.y, b->pos.z, c->pos.x, c->pos.y, c->pos.z);
    }
}

int orb_write(const Orb_mesh *m, const char *path, int raw, int smooth)
{
    Save_file out;
    if (save_open_or_say(&out, path, "w", "Unable to open %s for writing\n") != 0)
        return 1;
    FILE *f = out.f;
    if (raw) {
        fputs("ORB\n", f);
    } else {
        time_t now = time(nullptr);
        fputs("/* Include file for POV-Ray 3: orb from heightfield */\n", f);
        fprintf(f, "/* saved from MOX , %s */\n", ctime(&now));
    }
    for (int i = 0; i < m->face_count && !ferror(f); i++)
        write_face(f, m, &m->faces[i], raw, smooth);
    return save_close_or_say(&out, path, "Error writing %s\n");
}

inline int vec_finite(Vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A mesh with a number that is not finite among those the file would hold
// (positions, and normals when they are written) is said on a line of its
// own after the progress marks, naming the value, and gives 1.  A feature
// scale large enough makes the face normals' cross products overflow.
int orb_refused(const Orb_mesh *m, int normals, const char *path)
{
    for (int v = 0; v < m->vertex_count; v++) {
        const orb_vertex *p = &m->vertices[v];
        const Vec3 *bad = !vec_finite(p->pos)                   ? &p->pos
                          : normals && !vec_finite(p->normal) ? &p->normal
                                                              : nullptr;
        if (!bad)
            continue;
        msg_printf("\nsaveorb error: a vertex %s would be written as <%g,%g,%g> (feature scale "
                   "%g); %s not written.\n", bad == &p->pos ? "position" : "normal", bad->x,
                   bad->y, bad->z, orbfeaturescale, path);
        return 1;
    }
    return 0;
}

int last4_is(const char *path, const char *ext)
{
    size_t n = strlen(path);
    return n >= 4 && strncasecmp(path + n - 4, ext, 4) == 0;
}

}  // namespace

Vec3 midpoint3(Vec3 a, Vec3 b)
{
    return Vec3{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
}

Vec3 orb_displace(const HF *x, Vec3 p, double scale)
{
    long double px = p.x, py = p.y, pz = p.z;
    long double r = sqrtl(px * px + py * py);
    long double lat = atan2l(pz, r), lon = atan2l(py, px);
    int col = sample_index(x->xsize * (lon * K + 0.5L), x->xsize);
    int row = sample_index((lat * K + 0.5L) * x->ysize, x->ysize);
    float h = x->data[(size_t)row * x->xsize + col];
    double sh = scale * (double)h;
    if (!std::isfinite(sh))
        sh = 0.0;
    long double f = 1.0L + sh;
    long double len2 = px * px + py * py + pz * pz;
    if (len2 == 0)
        return p;
    long double len = sqrtl(len2);
    return Vec3{(double)(px * f / len), (double)(py * f / len), (double)(pz * f / len)};
}

void orb_free(Orb_mesh *m)
{
    free(m->vertices);
    free(m->faces);
    memset(m, 0, sizeof *m);
}

int orb_build(const HF *x, double scale, int level, int smooth, Orb_mesh *m)
{
    memset(m, 0, sizeof *m);
    if (level > ORB_MAX_LEVEL)
        return 1;
    m->vertex_room = level >= 1 ? (1 << (2 * level)) + 2 : 6;
    m->vertices = (orb_vertex *)malloc((size_t)m->vertex_room * sizeof(orb_vertex));
    m->faces = (orb_face *)malloc(8 * sizeof(orb_face));
    Vertex_index ix{nullptr, 0};
    if (!m->vertices || !m->faces || index_init(&ix, m->vertex_room) != 0) {
        msg_printf("Out of memory on subdivision level 0\n");
        orb_free(m);
        free(ix.slot);
        return 1;
    }
    enum { XP, ZP, YP, XM, YM, ZM };
    const Vec3 corner[6] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    for (int i = 0; i < 6; i++)
        m->vertices[i] = orb_vertex{corner[i], {0, 0, 0}};
    m->vertex_count = 6;
    const int octa[8][3] = {{XP, ZP, YP}, {YP, ZP, XM}, {XM, ZP, YM}, {YM, ZP, XP},
                            {XP, YP, ZM}, {YP, XM, ZM}, {XM, YM, ZM}, {YM, XP, ZM}};
    for (int i = 0; i < 8; i++) {
        memcpy(m->faces[i].v, octa[i], sizeof octa[i]);
        m->faces[i].normal = Vec3{0, 0, 0};
    }
    m->face_count = 8;
    // Each face moves its corners, so a corner shared by four faces is
    // moved four times, always to the same place.
    for (int i = 0; i < 8; i++)
        for (int k = 0; k < 3; k++) {
            orb_vertex *v = &m->vertices[m->faces[i].v[k]];
            v->pos = orb_displace(x, v->pos, scale);
        }
    for (int i = 0; i < 6; i++)
        index_corner(m, &ix, i);

    for (int t = 1; t < level; t++) {
        orb_face *next = (orb_face *)malloc((size_t)m->face_count * 4 * sizeof(orb_face));
        if (!next) {
            msg_printf("Out of memory on subdivision level %d\n", t);
            free(ix.slot);
            orb_free(m);
            return 1;
        }
        orb_face *o = next;
        for (int i = 0; i < m->face_count; i++) {
            const int a = m->faces[i].v[0], b = m->faces[i].v[1], c = m->faces[i].v[2];
            const Vec3 pa = m->vertices[a].pos, pb = m->vertices[b].pos, pc = m->vertices[c].pos;
            const int ac = find_or_add(m, &ix, orb_displace(x, midpoint3(pa, pc), scale));
            const int ab = find_or_add(m, &ix, orb_displace(x, midpoint3(pa, pb), scale));
            const int bc = find_or_add(m, &ix, orb_displace(x, midpoint3(pb, pc), scale));
            if (ac < 0 || ab < 0 || bc < 0) {
                msg_printf("Error: orb vertices out of range on subdivision level %d\n", t);
                free(next);
                free(ix.slot);
                orb_free(m);
                return 1;
            }
            const int quad[4][3] = {{a, ab, ac}, {ab, b, bc}, {ac, ab, bc}, {ac, bc, c}};
            for (int k = 0; k < 4; k++, o++) {
                memcpy(o->v, quad[k], sizeof quad[k]);
                o->normal = Vec3{0, 0, 0};
            }
        }
        free(m->faces);
        m->faces = next;
        m->face_count *= 4;
        msg_printf(".");
    }
    free(ix.slot);
    if (smooth && orb_normals(m) != 0) {
        msg_printf("Error: out of memory.\n");
        orb_free(m);
        return 1;
    }
    return 0;
}

int save_orb(const char *path)
{
    if (stack_empty())
        return 1;
    msg_printf("Height scale = %5.3f  Recursion level = %d\n", orbfeaturescale, orblevel);
    if (orblevel > ORB_MAX_LEVEL) {
        msg_printf("saveorb error: recursion level above %d.\n", ORB_MAX_LEVEL);
        return 1;
    }
    const int raw = last4_is(path, ".raw");
    if (raw)
        msg_printf("Generating raw triangle file...");
    else if (orbsmooth)
        msg_printf("Generating POV3 .inc smooth_triangle mesh file...");
    else
        msg_printf("Generating POV3 .inc triangle mesh file...");
    msg_printf("\n");
    Orb_mesh mesh;
    int rc = orb_build(HF_X, orbfeaturescale, orblevel, orbsmooth, &mesh);
    if (rc == 0) {
        rc = orb_refused(&mesh, orbsmooth && !raw, path) ? 1
                                                         : orb_write(&mesh, path, raw, orbsmooth);
        orb_free(&mesh);
        if (rc == 0)
            msg_printf("\n");
    }
    msg_printf("\n");
    return rc;
}

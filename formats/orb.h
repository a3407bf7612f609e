// The orb mesh: X wrapped around a sphere built by four-way subdivision of
// an octahedron, with shared vertices merged.  save_orb (formats/exports.h)
// is the command; the mesh itself is open here for its tests.
#ifndef MOX_FORMATS_ORB_H
#define MOX_FORMATS_ORB_H

#include "engine/settings.h"

struct HF;

// The deepest subdivision the export builds: level 10 already writes
// eight million triangles.
enum { ORB_MAX_LEVEL = 10 };

struct orb_vertex { Vec3 pos, normal; };
struct orb_face { int v[3]; Vec3 normal; };

struct Orb_mesh {
    orb_vertex *vertices;  // room for exactly vertex_room
    int vertex_count, vertex_room;
    orb_face *faces;
    int face_count;
};

// The point moved to the sphere of radius 1 + scale x (X's sample at the
// point's longitude and latitude); a height that is not finite counts as 0.
Vec3 orb_displace(const HF *x, Vec3 p, double scale);
Vec3 midpoint3(Vec3 a, Vec3 b);

// Builds the mesh of the given level (below 1: the octahedron) from X's
// real plane, with vertex normals when smooth is set.  0, or 1 after a
// message (out of memory, or a vertex table that would overflow); a level
// above ORB_MAX_LEVEL is refused at once (save_orb says so).
int orb_build(const HF *x, double scale, int level, int smooth, Orb_mesh *mesh);
void orb_free(Orb_mesh *mesh);

#endif

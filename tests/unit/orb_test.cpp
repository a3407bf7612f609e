// The orb mesh: the same vertices, faces, positions and normals, bit for
// bit, as a plain search through the whole vertex table and the whole face
// list; the sizes of each level; sampling at the poles and the date line;
// heights that are not numbers; and exports that fail keep the old file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <array>
#include <algorithm>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/settings.h"
#include "formats/exports.h"
#include "tests/unit/format_fixtures.h"
#include "formats/hf_files.h"
#include "formats/orb.h"
#include "tests/unit/orb_reference.h"

namespace {

std::string said;
void tap(const char *text) { said += text; }

int same_bits(Vec3 a, Vec3 b) { return memcmp(&a, &b, sizeof a) == 0; }

int face_mismatches(const Orb_mesh &m, const Ref_mesh &ref)
{
    int bad = 0;
    for (int f = 0; f < m.face_count; f++)
        for (int k = 0; k < 3; k++)
            bad += m.faces[f].v[k] != ref.faces[f][k];
    return bad;
}

// A rough terrain of a size that divides neither by 2 nor by 4.
HF rough(int w, int h)
{
    HF hf;
    memset(&hf, 0, sizeof hf);
    EXPECT_EQ(hf_new(&hf, w, h, "rough"), 0);
    unsigned s = 12345;
    for (int i = 0; i < w * h; i++) {
        s = s * 1103515245u + 12345u;
        hf.data[i] = (float)((s >> 8) & 0xffff) / 65535.0f;
    }
    hf_minmax_of(&hf);
    return hf;
}

// Every test listens to the messages and leaves the hooks as it found them.
class OrbMesh : public testing::Test {
  protected:
    void SetUp() override
    {
        hooks_reset();
        hooks.msg_tap = tap;
    }
    void TearDown() override { hooks_reset(); }
};

TEST_F(OrbMesh, MatchesTheFullSearchBitForBit)
{
    for (int shape = 0; shape < 2; shape++) {
        HF hf = shape ? rough(37, 23) : rough(64, 64);
        for (int level = 1; level <= 4; level++) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << " level " << level);
            Ref_mesh ref = ref_build(hf, 0.7, level);
            Orb_mesh m;
            ASSERT_EQ(orb_build(&hf, 0.7, level, 1, &m), 0);
            ASSERT_EQ(m.vertex_count, (int)ref.pos.size());
            ASSERT_EQ(m.face_count, (int)ref.faces.size());
            int bad = face_mismatches(m, ref);
            for (int v = 0; v < m.vertex_count; v++)
                bad += !same_bits(m.vertices[v].pos, ref.pos[v]) ||
                       !same_bits(m.vertices[v].normal, ref.normal[v]);
            EXPECT_EQ(bad, 0);
            orb_free(&m);
        }
        hf_free(&hf);
    }
}

TEST_F(OrbMesh, SizesOfEachLevel)
{
    HF hf = rough(40, 30);
    const struct { int level, faces, vertices; } sizes[] = {
        {-2, 8, 6}, {0, 8, 6}, {1, 8, 6}, {2, 32, 18}, {5, 2048, 1026}, {7, 32768, 16386},
    };
    for (auto s : sizes) {
        Orb_mesh m;
        ASSERT_EQ(orb_build(&hf, 0.5, s.level, 1, &m), 0) << s.level;
        EXPECT_EQ(m.face_count, s.faces) << s.level;
        EXPECT_EQ(m.vertex_count, s.vertices) << s.level;
        EXPECT_EQ(m.vertex_room, std::max(s.vertices, 6)) << s.level;
        orb_free(&m);
    }
    hf_free(&hf);
}

// The column and row each direction samples: X's sample there is its index.
TEST_F(OrbMesh, SamplesThePolesAndTheDateLine)
{
    HF hf;
    memset(&hf, 0, sizeof hf);
    ASSERT_EQ(hf_new(&hf, 512, 256, "idx"), 0);
    for (int i = 0; i < 512 * 256; i++)
        hf.data[i] = (float)i;
    auto sampled = [&](Vec3 p) {
        Vec3 q = orb_displace(&hf, p, 1.0);
        double r = sqrt(q.x * q.x + q.y * q.y + q.z * q.z) - 1.0;
        return (int)lround(r / sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
    };
    EXPECT_EQ(sampled(Vec3{-1, 0, 0}), 128 * 512 + 0);    // longitude +pi: column 0
    EXPECT_EQ(sampled(Vec3{1, 0, 0}), 128 * 512 + 256);
    EXPECT_EQ(sampled(Vec3{0, 1, 0}), 128 * 512 + 384);
    EXPECT_EQ(sampled(Vec3{0, 0, 1}), 192 * 512 + 256);   // north pole
    EXPECT_EQ(sampled(Vec3{0, 0, -1}), 63 * 512 + 256);   // south pole
    // Moving a point again keeps it where it is; the centre stays put.
    hf_free(&hf);
    HF c = rough(16, 16);
    Vec3 p = orb_displace(&c, Vec3{0.3, -0.2, 0.5}, 0.5);
    Vec3 q = orb_displace(&c, p, 0.5);
    EXPECT_NEAR(p.x, q.x, 1e-15);
    EXPECT_NEAR(p.z, q.z, 1e-15);
    Vec3 o = orb_displace(&c, Vec3{0, 0, 0}, 0.5);
    EXPECT_TRUE(o.x == 0 && o.y == 0 && o.z == 0);
    hf_free(&c);
}

// NaN and infinite samples count as height 0: the table holds exactly its
// room and every coordinate written is a number.
TEST_F(OrbMesh, HeightsThatAreNotNumbersCountAsZero)
{
    HF hf = rough(32, 32);
    for (int i = 0; i < 32 * 32; i += 3)
        hf.data[i] = (i % 2) ? NAN : INFINITY;
    Orb_mesh m;
    ASSERT_EQ(orb_build(&hf, 0.5, 4, 1, &m), 0);
    EXPECT_EQ(m.vertex_count, 258);
    int finite = 1;
    for (int v = 0; v < m.vertex_count; v++) {
        const orb_vertex &w = m.vertices[v];
        finite &= std::isfinite(w.pos.x) && std::isfinite(w.pos.y) && std::isfinite(w.pos.z) &&
                  std::isfinite(w.normal.x) && std::isfinite(w.normal.y) &&
                  std::isfinite(w.normal.z);
    }
    EXPECT_TRUE(finite);
    orb_free(&m);
    hf_free(&hf);
}

// A scale so large that sums of coordinates overflow: points that are not
// numbers never compare equal, and the table refuses the first one too many
// with a message instead of running past its end.
TEST_F(OrbMesh, OverflowingCoordinatesStopAtTheTableEnd)
{
    HF hf = rough(16, 16);
    for (int i = 0; i < 256; i++)
        hf.data[i] = 1.0f;
    Orb_mesh m;
    said.clear();
    int rc = orb_build(&hf, 1.7e308, 5, 1, &m);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(said.find("Error: orb vertices out of range on subdivision level"),
              std::string::npos) << said;
    EXPECT_EQ(m.vertices, nullptr);
    hf_free(&hf);
}

// A scale that shrinks every point to the centre: all midpoints are found
// again as the first corner, and the faces, now points, get zero normals
// where the division by their length would give NaN.
TEST_F(OrbMesh, ACollapsedMeshMergesEverythingAndKeepsNumbers)
{
    HF hf = rough(8, 8);
    for (int i = 0; i < 64; i++)
        hf.data[i] = 1.0f;
    Ref_mesh ref = ref_build(hf, -1.0, 3);
    Orb_mesh m;
    ASSERT_EQ(orb_build(&hf, -1.0, 3, 1, &m), 0);
    EXPECT_EQ(m.vertex_count, 6);
    ASSERT_EQ(m.face_count, (int)ref.faces.size());
    EXPECT_EQ(face_mismatches(m, ref), 0);
    for (int v = 0; v < 6; v++) {
        const Vec3 &n = m.vertices[v].normal;
        EXPECT_TRUE(n.x == 0 && n.y == 0 && n.z == 0) << v;
    }
    orb_free(&m);
    hf_free(&hf);
}

// With the file size limited, the writes fail part way: the export fails,
// names the file, leaves the old file whole and no temporary file behind.
TEST(Exports, FailedWritesKeepTheOldFile)
{
    hooks_reset();
    hooks.msg_tap = tap;
    settings_defaults();
    stack_init(4);
    Scratch dir;
    ASSERT_TRUE(dir.dir[0]);
    std::string orb = dir.path("o.inc"), raw = dir.path("t.raw");
    for (const std::string &p : {orb, raw}) {
        FILE *f = fopen(p.c_str(), "w");
        ASSERT_TRUE(f);
        fputs("old\n", f);
        fclose(f);
    }
    HF hf = rough(100, 100);
    stack_push_hf(&hf);
    struct rlimit was;
    getrlimit(RLIMIT_FSIZE, &was);
    struct rlimit small = was;
    small.rlim_cur = 20000;
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    said.clear();
    int orb_rc = save_orb(orb.c_str());
    std::string orb_said = said;
    said.clear();
    int raw_rc = write_raw(*HF_X, raw.c_str());
    std::string raw_said = said;
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(orb_rc, 1);
    EXPECT_NE(orb_said.find(orb), std::string::npos) << orb_said;
    EXPECT_EQ(raw_rc, 1);
    EXPECT_NE(raw_said.find("Trouble writing RAW file " + raw), std::string::npos) << raw_said;
    EXPECT_EQ(slurp(orb), "old\n");
    EXPECT_EQ(slurp(raw), "old\n");
    EXPECT_EQ(dir.names().size(), 2u) << "a temporary file was left";
    // A device is written in place, and a full one fails.
    said.clear();
    EXPECT_EQ(save_orb("/dev/full"), 1);
    EXPECT_NE(said.find("/dev/full"), std::string::npos);
    EXPECT_EQ(write_raw(*HF_X, "/dev/full"), 1);
    // Above the deepest level nothing is built or written.
    orblevel = ORB_MAX_LEVEL + 1;
    said.clear();
    EXPECT_EQ(save_orb(orb.c_str()), 1);
    EXPECT_NE(said.find("above"), std::string::npos) << said;
    EXPECT_EQ(slurp(orb), "old\n");
    settings_defaults();
    stack_init(4);
    hooks_reset();
}

}  // namespace

// The landscape renderer on memory bitmaps: the camera's projection, the
// walking order of the cells, the shaders' colours, what tiny fields look
// like drawn, and fields and cameras that would break a careless renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/settings.h"
#include "engine/view_params.h"
#include "engine/view_state.h"
#include "frontend/renderer.h"

namespace {

struct Renderer : ::testing::Test {
    BITMAP *bmp = nullptr;
    View_camera cam;
    std::vector<int> tri_store;
    std::vector<double> cell_store;
    Render_log log;

    void SetUp() override
    {
        if (!system_driver)
            install_allegro(SYSTEM_NONE, &errno, atexit);
        settings_defaults();
        bmp = create_bitmap_ex(8, 200, 200);
        clear_to_color(bmp, 0);
        render_log = nullptr;
    }
    void TearDown() override
    {
        render_log = nullptr;
        destroy_bitmap(bmp);
    }
    void camera(int xsize, int ysize, float min = 0.0f, float max = 1.0f)
    {
        view_camera_setup(&cam, xsize, ysize, min, max, bmp->w, bmp->h, 1024, 768);
    }
    void start_log(int cells)
    {
        tri_store.assign(7 * 4 * cells, 0);
        cell_store.assign(4 * cells, 0.0);
        log.tri = reinterpret_cast<int(*)[7]>(tri_store.data());
        log.tri_capacity = 2 * cells;
        log.cell = reinterpret_cast<double(*)[4]>(cell_store.data());
        log.cell_capacity = cells;
        log.tri_count = log.cell_count = log.lines = 0;
        render_log = &log;
    }
    std::set<int> colours() const
    {
        std::set<int> c;
        for (int y = 0; y < bmp->h; y++)
            for (int x = 0; x < bmp->w; x++)
                c.insert(getpixel(bmp, x, y));
        return c;
    }
    int render(const std::vector<float> &f, int xs, int ys, int sh, int tiled = 0)
    {
        return render_hf(bmp, &cam, f.data(), xs, ys, sh, tiled, nullptr, nullptr);
    }
};

void project_point(const View_camera &c, float x, float y, float z, float *sx, float *sy)
{
    float xo, yo, zo;
    apply_matrix_f(&c.matrix, x, y, z, &xo, &yo, &zo);
    persp_project_f(xo, yo, zo, sx, sy);
}

TEST_F(Renderer, ProjectionOfKnownPoints)
{
    camera(64, 64);
    float x, y;
    // The look-at point lands in the middle of the target.
    project_point(cam, 0, 0, 0, &x, &y);
    EXPECT_NEAR(x, 100.0f, 1e-3);
    EXPECT_NEAR(y, 100.0f, 1e-3);
    // From the default eye (looking along +z), +x is to the right and a
    // point above the look-at point (stored y negative) is higher up.
    float xr, yr, xu, yu;
    project_point(cam, 0.5f, 0, 0, &xr, &yr);
    project_point(cam, 0, -0.5f, 0, &xu, &yu);
    EXPECT_GT(xr, 100.0f);
    EXPECT_NEAR(yr, 100.0f, 1e-3);
    EXPECT_LT(yu, 100.0f);
    // The near edge of the field is drawn lower than the far edge.
    float xn, yn, xf, yf;
    project_point(cam, 0, 0, -1, &xn, &yn);
    project_point(cam, 0, 0, 1, &xf, &yf);
    EXPECT_GT(yn, yf);
    // Square target on a 4:3 screen: the aspect ratio 0.75 squeezes y
    // against a full-screen view of the same camera (the library applies
    // the aspect to y), x keeps its scale.
    View_camera full;
    view_camera_setup(&full, 64, 64, 0, 1, 200, 200, 200, 200);
    float fx, fy;
    project_point(full, 0.5f, 0, 0, &fx, &fy);
    project_point(cam, 0.5f, 0, 0, &xr, &yr);
    EXPECT_NEAR((xr - 100.0f) / (fx - 100.0f), 1.0f, 1e-4);
    project_point(full, 0, -0.5f, 0, &fx, &fy);
    project_point(cam, 0, -0.5f, 0, &xu, &yu);
    EXPECT_NEAR((yu - 100.0f) / (fy - 100.0f), 0.75f, 1e-3);
}

TEST_F(Renderer, CellOrderForEachScanDirection)
{
    std::vector<float> f(5 * 4, 0.0f);
    struct {
        float fx, fz;
        int sx, sz, rows_outer;
        double first[4], second[4];
    } rows[] = {
        // Looking along +z: rows outer from the far side (high z), columns
        // from the left.  hx = hz = 2.5 for a 5 x 4 field.
        {0.0f, 1.0f, 1, 1, 1, {-1, 0.2, -0.6, -0.2}, {-0.6, 0.2, -0.2, -0.2}},
        // Looking along -z: rows from low z up; columns still from -x.
        {0.0f, -1.0f, 1, -1, 1, {-1, -1, -0.6, -0.6}, {-0.6, -1, -0.2, -0.6}},
        // Looking along +x (a tie counts as columns outer): columns from
        // the right, rows from the far side.
        {1.0f, 1.0f, -1, 1, 0, {0.6, 0.2, 0.2, -0.2}, {0.6, -0.2, 0.2, -0.6}},
        // Looking along -x and -z: columns from the left, rows from low z.
        {-1.0f, -0.5f, 1, -1, 0, {-1, -1, -0.6, -0.6}, {-1, -0.6, -0.6, -0.2}},
    };
    for (auto &r : rows) {
        camera(5, 4);
        cam.front[0] = r.fx;
        cam.front[2] = r.fz;
        start_log(100);
        render(f, 5, 4, SHADE_WIRE);
        EXPECT_EQ(scan_sign_x, r.sx);
        EXPECT_EQ(scan_sign_z, r.sz);
        ASSERT_EQ(log.cell_count, 12);
        EXPECT_EQ(log.lines, r.rows_outer ? 3 : 4);
        for (int k = 0; k < 4; k++) {
            EXPECT_NEAR(log.cell[0][k], r.first[k], 1e-12) << r.fx << " " << r.fz << " " << k;
            EXPECT_NEAR(log.cell[1][k], r.second[k], 1e-12) << r.fx << " " << r.fz << " " << k;
        }
    }
}

TEST_F(Renderer, StepRemainder)
{
    // nskip 7 on 20 x 20: cells start at 0, 7 and 14; the last spans 14..19.
    std::vector<float> f(20 * 20, 0.0f);
    nskip = 7;
    camera(20, 20);
    start_log(100);
    render(f, 20, 20, SHADE_HEIGHT);
    ASSERT_EQ(log.cell_count, 9);
    const double want_x[3][2] = {{-1.0, -0.3}, {-0.3, 0.4}, {0.4, 0.9}};
    for (int j = 0; j < 3; j++) {
        EXPECT_NEAR(log.cell[j][0], want_x[j][0], 1e-12);
        EXPECT_NEAR(log.cell[j][2], want_x[j][1], 1e-12);
    }
    // Rows from the far side: coordinate rows 19, 12, 5 down to 0.
    EXPECT_NEAR(log.cell[0][1], 0.9, 1e-12);
    EXPECT_NEAR(log.cell[0][3], 0.2, 1e-12);
    EXPECT_NEAR(log.cell[8][3], -1.0, 1e-12);
}

TEST_F(Renderer, TiledColumnsDoNotDependOnTheTurn)
{
    std::vector<float> f(64 * 64, 0.0f);
    square_mode = 1;
    std::set<double> seen[2];
    for (int side = 0; side < 2; side++) {
        camera(64, 64);
        cam.front[0] = side ? 0.5f : -0.5f;
        cam.front[2] = 1.0f;
        start_log(20000);
        render(f, 64, 64, SHADE_WIRE, 1);
        for (int i = 0; i < log.cell_count; i++) {
            seen[side].insert(log.cell[i][0]);
            seen[side].insert(log.cell[i][2]);
        }
    }
    EXPECT_EQ(seen[0], seen[1]);
    // Copies at -2, -1 and 0 widths: x from -5 to 63/32 - 1, every column.
    EXPECT_EQ(seen[0].size(), 3u * 64u);
    EXPECT_DOUBLE_EQ(*seen[0].begin(), -5.0);
    EXPECT_DOUBLE_EQ(*seen[0].rbegin(), 63.0 / 32.0 - 1.0);
}

TEST_F(Renderer, ColoursOfLevelAndTiltedCells)
{
    camera(64, 64);
    int a, b;
    // Level cells: SLOPE pi/2 - 1 scaled, LIGHT the default light's height.
    for (int sx : {1, -1})
        for (int sz : {1, -1}) {
            scan_sign_x = sx;
            scan_sign_z = sz;
            double dz = -0.1 * sz, dx = 0.1 * sx;
            shade_cell(SHADE_SLOPE, &cam, 0, 0, dx, dz, 0.3, 0.3, 0.3, 0.3, &a, &b);
            EXPECT_EQ(a, 145);
            EXPECT_EQ(b, 145);
            shade_cell(SHADE_LIGHT, &cam, 0, 0, dx, dz, 0.3, 0.3, 0.3, 0.3, &a, &b);
            EXPECT_EQ(a, 115);
            EXPECT_EQ(b, 115);
        }
    // A plane rising towards +x: SLOPE depends on the walk along x...
    auto plane = [](double x, double) { return 0.5 * x; };
    auto shade_plane = [&](int shader, int sx, int sz, int *fa, int *fb) {
        scan_sign_x = sx;
        scan_sign_z = sz;
        double X0 = 0.2, Z0 = 0.4, X1 = X0 + 0.1 * sx, Z1 = Z0 - 0.1 * sz;
        shade_cell(shader, &cam, X0, Z0, X1, Z1, plane(X0, Z0), plane(X1, Z1), plane(X1, Z0),
                   plane(X0, Z1), fa, fb);
    };
    shade_plane(SHADE_SLOPE, 1, 1, &a, &b);
    EXPECT_LT(a, 145);
    shade_plane(SHADE_SLOPE, -1, 1, &a, &b);
    EXPECT_GT(a, 145);
    // ...LIGHT does not: the same face is lit the same from every side.
    int ref_a, ref_b;
    shade_plane(SHADE_LIGHT, 1, 1, &ref_a, &ref_b);
    EXPECT_EQ(ref_a, ref_b);
    EXPECT_NE(ref_a, 115);
    for (int sx : {1, -1})
        for (int sz : {1, -1}) {
            shade_plane(SHADE_LIGHT, sx, sz, &a, &b);
            EXPECT_EQ(a, ref_a) << sx << " " << sz;
            EXPECT_EQ(b, ref_b) << sx << " " << sz;
        }
    // The plane faces -x, away from the default light at +x: darker.
    EXPECT_LT(ref_a, 115);
    // HEIGHT: a constant field gives 0; the top of the range 255.
    cam.min = cam.max = 0.7f;
    shade_cell(SHADE_HEIGHT, &cam, 0, 0, 0.1, -0.1, 0.7, 0.7, 0.7, 0.7, &a, &b);
    EXPECT_EQ(a, 0);
    cam.min = 0.0f;
    cam.max = 2.0f;
    shade_cell(SHADE_HEIGHT, &cam, 0, 0, 0.1, -0.1, 2, 2, 2, 2, &a, &b);
    EXPECT_EQ(a, 255);
    shade_cell(SHADE_HEIGHT, &cam, 0, 0, 0.1, -0.1, 0.5, 0.5, 1, 2, &a, &b);
    EXPECT_EQ(a, 127);
    // NaN heights and brightness beyond reason still give indices.
    shade_cell(SHADE_HEIGHT, &cam, 0, 0, 0.1, -0.1, NAN, 0, 0, 0, &a, &b);
    EXPECT_EQ(a, 0);
    brightness = 1e30;
    shade_cell(SHADE_LIGHT, &cam, 0, 0, 0.1, -0.1, 0, 0, 0, 0, &a, &b);
    EXPECT_EQ(a, 255);
}

TEST_F(Renderer, SlopeColoursAgreeWithTheArcTangent)
{
    // The renderer finds SLOPE's colour by bisection of thresholds; it must
    // give trunc(255 (atan2(N, M) - sl-min) sl-scale) clamped, exactly.
    camera(64, 64);
    srand(7);
    struct { double min, scale; } params[] = {{1.0, 1.0}, {0.0, 0.5}, {1.2, 3.0}, {-1.0, 0.1}, {2.0, -1.0}, {0.5, 0.0}};
    int checked = 0;
    for (auto &p : params) {
        sl_min = p.min;
        sl_scale = p.scale;
        for (int sx : {1, -1})
            for (int sz : {1, -1}) {
                scan_sign_x = sx;
                scan_sign_z = sz;
                for (int i = 0; i < 2000; i++) {
                    double h[4];
                    for (double &v : h)
                        v = (rand() / (double)RAND_MAX - 0.5) * (i % 3 ? 0.02 : 2.0);
                    if (i % 7 == 0)
                        h[2] = h[0];   // a level edge: the angle is exactly pi/2
                    double X0 = 0.1, Z0 = 0.2, X1 = X0 + sx / 32.0, Z1 = Z0 - sz / 32.0;
                    int a, b;
                    shade_cell(SHADE_SLOPE, &cam, X0, Z0, X1, Z1, h[0], h[1], h[2], h[3], &a, &b);
                    double dz = Z1 - Z0, dx = X1 - X0;
                    double n = sx * sz * (Z0 - Z1) * dx;
                    double ma = sz * dz * (h[0] - h[2]), mb = sz * dz * (h[3] - h[1]);
                    auto want = [&](double m) {
                        double v = 255.0 * (atan2(n, m) - p.min) * p.scale;
                        return v < 0 ? 0 : v > 255 ? 255 : (int)v;
                    };
                    ASSERT_EQ(a, want(ma)) << p.min << " " << p.scale << " " << i;
                    ASSERT_EQ(b, want(mb)) << p.min << " " << p.scale << " " << i;
                    checked++;
                }
            }
    }
    EXPECT_EQ(checked, 6 * 4 * 2000);
}

TEST_F(Renderer, SlopeOfAPlaneInBothLoopOrders)
{
    // A plane h = 0.4 x + 0.2 z: every triangle of a SLOPE drawing has the
    // colour of one cell shaded alone, whichever axis the walk takes outside.
    const int n = 12;
    std::vector<float> f(n * n);
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++)
            f[r * n + c] = (float)(0.4 * c / n + 0.2 * (n - 1 - r) / n);
    for (float fx : {0.0f, 0.9f, -0.9f}) {
        camera(n, n);
        cam.front[0] = fx;
        cam.front[2] = fx == 0.0f ? 1.0f : 0.5f;
        start_log(1000);
        render(f, n, n, SHADE_SLOPE);
        ASSERT_GT(log.tri_count, 0);
        double X0 = log.cell[0][0], Z0 = log.cell[0][1], X1 = log.cell[0][2], Z1 = log.cell[0][3];
        auto h = [&](double x, double z) {
            // back from drawing coordinates to the plane's heights
            double c = x * n / 2.0 + n / 2.0, r = n - 1 - (z * n / 2.0 + n / 2.0);
            return (double)(float)(0.4 * c / n + 0.2 * (n - 1 - r) / n);
        };
        int a, b;
        shade_cell(SHADE_SLOPE, &cam, X0, Z0, X1, Z1, h(X0, Z0), h(X1, Z1), h(X1, Z0), h(X0, Z1), &a,
                   &b);
        EXPECT_EQ(a, b);
        for (int i = 0; i < log.tri_count; i++)
            ASSERT_EQ(log.tri[i][6], a) << fx << " " << i;
        EXPECT_NE(a, 145);
    }
}

TEST_F(Renderer, TinyFieldsDrawn)
{
    std::vector<float> flat(8 * 8, 0.25f);
    camera(8, 8, 0.25f, 0.25f);
    for (int sh : {SHADE_SLOPE, SHADE_LIGHT}) {
        clear_to_color(bmp, 0);
        render(flat, 8, 8, sh);
        std::set<int> c = colours();
        EXPECT_EQ(c, (std::set<int>{0, sh == SHADE_SLOPE ? 145 : 115})) << sh;
    }
    // HEIGHT of a constant field: colour 0 with its edges in 1 (below water).
    clear_to_color(bmp, 255);
    render(flat, 8, 8, SHADE_HEIGHT);
    std::set<int> c = colours();
    EXPECT_TRUE(c.count(1));
    EXPECT_TRUE(c.count(0));
    // WIRE: black faces, white lines, nothing else.
    std::vector<float> bumpy(16 * 16);
    for (int i = 0; i < 256; i++)
        bumpy[i] = (float)((i * 37) % 11) / 11.0f;
    clear_to_color(bmp, 0);
    camera(16, 16);
    render(bumpy, 16, 16, SHADE_WIRE);
    c = colours();
    EXPECT_EQ(c, (std::set<int>{0, 255}));
}

TEST_F(Renderer, BandsCoverEveryChange)
{
    std::vector<float> f(32 * 32);
    for (int i = 0; i < 32 * 32; i++)
        f[i] = (float)(sin(i * 0.37) * 0.4);
    BITMAP *shown = create_bitmap_ex(8, bmp->w, bmp->h);
    clear_to_color(shown, 0);
    struct Ctx { BITMAP *from, *to; int lines; int stop_after; } ctx = {bmp, shown, 0, 1000};
    auto done = [](void *p, int x0, int y0, int x1, int y1) {
        Ctx *c = static_cast<Ctx *>(p);
        if (x0 < x1 && y0 < y1)
            blit(c->from, c->to, x0, y0, x0, y0, x1 - x0, y1 - y0);
        return ++c->lines >= c->stop_after ? 1 : 0;
    };
    camera(32, 32, -0.4f, 0.4f);
    for (int sh = SHADE_WIRE; sh <= SHADE_LIGHT; sh++) {
        clear_to_color(bmp, 0);
        clear_to_color(shown, 0);
        ctx.lines = 0;
        EXPECT_EQ(render_hf(bmp, &cam, f.data(), 32, 32, sh, 0, done, &ctx), 0);
        EXPECT_EQ(ctx.lines, 31);
        int differ = 0;
        for (int y = 0; y < bmp->h; y++)
            for (int x = 0; x < bmp->w; x++)
                differ += getpixel(bmp, x, y) != getpixel(shown, x, y);
        EXPECT_EQ(differ, 0) << sh;
    }
    // A stop after the third line: the drawing ends there, half drawn.
    ctx.lines = 0;
    ctx.stop_after = 3;
    start_log(2000);
    EXPECT_EQ(render_hf(bmp, &cam, f.data(), 32, 32, SHADE_LIGHT, 0, done, &ctx), 1);
    EXPECT_EQ(log.lines, 3);
    EXPECT_EQ(log.cell_count, 3 * 31);
    destroy_bitmap(shown);
}

TEST_F(Renderer, WildFieldsAndCameras)
{
    std::vector<float> f(16 * 16, 0.1f);
    f[17] = NAN;
    f[40] = INFINITY;
    f[41] = -INFINITY;
    f[90] = 3e38f;
    struct { float fov; float nearok; Vec3 eye; } rows[] = {
        {28.444445f, 0.1f, {0, -1.6, -3.2}},
        {0.0f, 0.1f, {0, -1.6, -3.2}},
        {128.0f, 0.1f, {0, -1.6, -3.2}},
        {28.444445f, 1e-30f, {0, -0.05, -1.1}},
        {28.444445f, 0.0f, {0.3, 0.0, -1.1}},
        {28.444445f, 0.1f, {NAN, -1.6, -3.2}},
    };
    for (auto &r : rows) {
        fov = r.fov;
        nearok = r.nearok;
        eye = r.eye;
        for (int sh = SHADE_WIRE; sh <= SHADE_LIGHT; sh++) {
            for (int tiled = 0; tiled < 2; tiled++) {
                camera(16, 16, -INFINITY, 3e38f);
                clear_to_color(bmp, 0);
                render(f, 16, 16, sh, tiled);
            }
        }
    }
    // What is drawn is drawn in palette indices; nothing crashed.
    SUCCEED();
}

}  // namespace

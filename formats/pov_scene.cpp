// The POV-Ray scene export: the camera, light and field of view of the 3-D
// view around a height_field object that names the heightfield file saved
// (or loaded) last.  The scene places the field on the square -1..1 in x
// and z; a field that is not square, drawn in rectangular mode, has its
// shorter side shrunk toward -1, and the camera and the light move with it.
// A scene is written only when POV-Ray can read every number in it; a file
// that POV-Ray cannot use as the height field is told about and treated as
// no file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <strings.h>
#include <sys/stat.h>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "formats/file_io.h"
#include "formats/exports.h"
#include "formats/file_name.h"

namespace {

// The files MOX saves or loads that POV-Ray's height_field reads, by
// extension, and the type word the scene gives each.
struct Pov_image_type {
    const char *ext, *word;
};
const Pov_image_type pov_image_types[] = {
    {"png", "png"}, {"tga", "tga"}, {"gif", "gif"}, {"pot", "pot"},
    {"pgm", "pgm"}, {"pg8", "pgm"},   // a .pg8 file is a binary PGM
    {"bmp", "bmp"},
};
const int pov_image_type_count = (int)(sizeof pov_image_types / sizeof pov_image_types[0]);

const char *pov_type_word(const char *path)
{
    const char *ext = path_extension(path);
    for (const Pov_image_type &t : pov_image_types)
        if (strcasecmp(ext, t.ext) == 0)
            return t.word;
    return nullptr;
}

// The type word when POV-Ray can read the file at path as a height field;
// otherwise null, and with say set the reason is told.
const char *pov_readable(const char *path, int say)
{
    const char *word = pov_type_word(path);
    char why[64];
    struct stat st;
    if (!word) {
        const char *ext = path_extension(path);
        if (*ext && strlen(ext) < 16)
            snprintf(why, sizeof why, "a .%s file", ext);
        else
            snprintf(why, sizeof why, "not an image file it reads");
    } else if (stat(path, &st) != 0) {
        snprintf(why, sizeof why, "no such file");
    } else if (!S_ISREG(st.st_mode)) {
        snprintf(why, sizeof why, "not a file");
    } else {
        return word;
    }
    if (!say)
        return nullptr;
    msg_printf("Warning: POV-Ray cannot use %s as a height field (%s); it reads ", path, why);
    for (int i = 0; i < pov_image_type_count; i++)
        msg_printf("%s%s", pov_image_types[i].ext,
                   i + 2 < pov_image_type_count ? ", " : i + 1 < pov_image_type_count ? " and " : "");
    msg_printf(" files.\n");
    return nullptr;
}

// A name that cannot stand between the quotes of a scene string.
int unquotable(const char *path)
{
    for (const unsigned char *p = (const unsigned char *)path; *p; p++)
        if (*p == '"' || *p < 0x20 || *p == 0x7f)
            return 1;
    return 0;
}

int x_has_field() { return hf_stack && stacksize > 0 && HF_X->data; }

// Which heightfield file the scene names, with its type word: the last
// saved, else the last loaded.  With neither, or with one POV-Ray cannot
// read, the user is asked whether to save X now.
const char *scene_hf_path(const char **word)
{
    char known[sizeof last_save_path] = "";
    const char *path = last_save_path[0] ? last_save_path : last_load_path;
    if (path[0]) {
        if ((*word = pov_readable(path, 1)) != nullptr)
            return path;
        strcpy(known, path);
    }
    if (x_has_field() &&
        hooks.ask_yes_no("No file name for height field", "Save height field?")) {
        hooks.save_hf_item();
        // The file just told about is not told about again.
        if (last_save_path[0] &&
            (*word = pov_readable(last_save_path, strcmp(last_save_path, known) != 0)))
            return last_save_path;
    }
    return nullptr;
}

// A number as POV-Ray reads it back from the scene's "%f" text.
double as_written(double v)
{
    char text[400];
    snprintf(text, sizeof text, "%f", v);
    return strtod(text, nullptr);
}

// POV-Ray turns a scale factor of 0 into 1 (full relief for a flat field):
// a factor that would be written as 0 is written as the smallest one that
// is not.
double pov_scale(double v)
{
    if (as_written(v) != 0.0)
        return v;
    return std::signbit(v) ? -0.000001 : 0.000001;
}

// POV-Ray refuses a camera whose look-at point lies closer than this.
const double pov_camera_gap = 1e-5;

// What the scene says about the view, each number in the precision it is
// written in.
struct Scene_view {
    float eye[3], look[3];   // y up, as the user gives them
    double light[3];
    double angle;            // degrees
    double scale[3];         // the height_field's; scale[0] and scale[2] step the tiles
};

Scene_view scene_view()
{
    float ex = (float)eye.x, ey = (float)eye.y, ez = (float)eye.z;
    float lx = (float)lookat.x, ly = (float)lookat.y, lz = (float)lookat.z;
    double Lx = light.x, Ly = light.y, Lz = light.z;
    float xs = 1.0f, zs = 1.0f;
    const HF *x = x_has_field() ? HF_X : nullptr;
    if (!square_mode && x && x->xsize != x->ysize) {
        if (x->xsize > x->ysize) {
            zs = (float)x->ysize / (float)x->xsize;
            ez = (float)square_to_rect(ez, zs);
            lz = (float)square_to_rect(lz, zs);
            Lz = square_to_rect(Lz, zs);
        } else {
            xs = (float)x->xsize / (float)x->ysize;
            ex = (float)square_to_rect(ex, xs);
            lx = (float)square_to_rect(lx, xs);
            Lx = square_to_rect(Lx, xs);
        }
    }
    return Scene_view{{ex, -ey, ez},
                      {lx, -ly, lz},
                      {Lx, -Ly, Lz},
                      fov * 360.0 / 256.0,
                      {pov_scale(2.0 * xs), pov_scale((double)(float)hscale),
                       pov_scale(2.0 * zs)}};
}

int finite_as_written(const double *v, int n)
{
    for (int i = 0; i < n; i++)
        if (!std::isfinite(as_written(v[i])))
            return 0;
    return 1;
}

// A view the scene cannot hold is said, naming the value, and gives 1:
// a number POV-Ray cannot read, a field of view it refuses, or an eye on
// the look-at point.
int scene_view_refused(const Scene_view &v, const char *path)
{
    const double e[3] = {v.eye[0], v.eye[1], v.eye[2]};
    const double l[3] = {v.look[0], v.look[1], v.look[2]};
    const struct {
        const char *what;
        const double *value;
        int n;
    } numbers[] = {
        {"the eye", e, 3}, {"the look-at point", l, 3}, {"the field of view", &v.angle, 1},
        {"the light", v.light, 3}, {"the height scale", &v.scale[1], 1},
    };
    for (const auto &k : numbers) {
        if (finite_as_written(k.value, k.n))
            continue;
        if (k.n == 3)
            msg_printf("savepov error: %s would be written as <%f,%f,%f>, which POV-Ray cannot "
                       "read; %s not written.\n", k.what, k.value[0], k.value[1], k.value[2],
                       path);
        else
            msg_printf("savepov error: %s would be written as %f, which POV-Ray cannot read; "
                       "%s not written.\n", k.what, k.value[0], path);
        return 1;
    }
    const double angle = as_written(v.angle);
    if (angle < 0.0 || angle >= 180.0) {
        msg_printf("savepov error: POV-Ray takes a field of view from 0 to below 180 degrees, "
                   "not %f; %s not written.\n", v.angle, path);
        return 1;
    }
    double d2 = 0.0;
    for (int i = 0; i < 3; i++) {
        const double d = as_written(l[i]) - as_written(e[i]);
        d2 += d * d;
    }
    if (sqrt(d2) < pov_camera_gap) {
        msg_printf("savepov error: the eye <%f,%f,%f> is on the look-at point <%f,%f,%f>; %s "
                   "not written.\n", e[0], e[1], e[2], l[0], l[1], l[2], path);
        return 1;
    }
    return 0;
}

void write_scene(FILE *f, time_t now, const Scene_view &v, const char *image)
{
    fprintf(f, "// POV-Ray scene file, saved from MOX, %s\n", ctime(&now));
    fprintf(f, "#include \"colors.inc\"\n#include \"textures.inc\"\n\n");
    fprintf(f, "camera{\n   location <%f,%f,%f>\n   look_at <%f,%f,%f>\n   angle %f\n}\n\n",
            v.eye[0], v.eye[1], v.eye[2], v.look[0], v.look[1], v.look[2], v.angle);
    fprintf(f, "light_source{\n   <%f,%f,%f>\n   color rgb<1,1,1>\n}\n\n", v.light[0],
            v.light[1], v.light[2]);
    fprintf(f, "#declare HF1=height_field{\n%s", image);
    fprintf(f, "   scale <  %f, %f, %f>\n", v.scale[0], v.scale[1], v.scale[2]);
    fprintf(f, "   translate < %f, 0, %f>\n", -1.0, -1.0);
    fprintf(f, "   texture {\n       pigment { White }\n   }\n}\n");
    if (!v_tile) {
        fprintf(f, "\nobject{HF1}\n");
        return;
    }
    fprintf(f, "\n// Tile\n#declare xtilefrom=-2;\n#declare xtileto=0;\n"
               "#declare ztilefrom=0;\n#declare ztileto=2;\n\n"
               "#declare i=xtilefrom;\n#while (i<=xtileto)\n"
               "   #declare j=ztilefrom;\n   #while (j<=ztileto)\n"
               "       object{\n           HF1\n");
    fprintf(f, "           translate <%f*i,0,%f*j>\n", v.scale[0], v.scale[2]);
    fprintf(f, "       }\n       #declare j=j+1;\n   #end\n   #declare i=i+1;\n#end\n");
}

}  // namespace

int savepov(const char *path)
{
    time_t now = time(nullptr);
    const Scene_view view = scene_view();
    if (scene_view_refused(view, path))
        return 1;
    Save_file out;
    if (save_open_or_say(&out, path, "w", "Unable to open %s for writing\n") != 0)
        return 1;
    const char *word = nullptr;
    const char *hf_path = scene_hf_path(&word);
    if (hf_path && unquotable(hf_path)) {
        save_close(&out, 0);
        msg_printf("savepov error: the height field file name %s cannot be written into a "
                   "scene.\n", hf_path);
        return 1;
    }
    char image[600];
    if (hf_path)
        snprintf(image, sizeof image, "   %s \"%s\"\n", word, hf_path);
    else
        snprintf(image, sizeof image, "   /*Unknown type*/gif \"NoName.unk\"\n");
    write_scene(out.f, now, view, image);
    if (save_close_or_say(&out, path, "Error writing %s\n") != 0)
        return 1;
    const HF *x = x_has_field() ? HF_X : nullptr;
    if (hf_path && x && (x->xsize < 2 || x->ysize < 2))
        msg_printf("Warning: POV-Ray draws nothing for a height field of %d x %d samples; it "
                   "needs at least 2 x 2.\n", x->xsize, x->ysize);
    return 0;
}

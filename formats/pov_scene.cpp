// The POV-Ray scene export: the camera, light and field of view of the 3-D
// view around a height_field object that names the heightfield file saved
// (or loaded) last.  The scene places the field on the square -1..1 in x
// and z; a field that is not square, drawn in rectangular mode, has its
// shorter side shrunk toward -1, and the camera and the light move with it.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "formats/file_io.h"
#include "formats/exports.h"
#include "formats/file_name.h"

namespace {

// The image types POV-Ray's height_field reads, by the extensions MOX's
// files and the usual image files carry.
const char *const pov_image_types[] = {"gif", "tga", "pot", "png", "pgm", "ppm",
                                       "bmp", "jpeg", "tiff", "exr", "hdr", "sys"};

// The scene's image line for path: the lower-cased extension as the type
// word and the path as it stands; the fallback line without a path or when
// the extension is not a type POV-Ray reads.
void image_line(const char *path, char *out, size_t size)
{
    char type[8] = "";
    const char *ext = path ? path_extension(path) : "";
    size_t n = strlen(ext);
    for (size_t i = 0; i < n && i + 1 < sizeof type; i++)
        type[i] = (char)tolower((unsigned char)ext[i]);
    int known = 0;
    if (n < sizeof type)
        for (const char *t : pov_image_types)
            known |= strcmp(type, t) == 0;
    if (known)
        snprintf(out, size, "   %s \"%s\"\n", type, path);
    else
        snprintf(out, size, "   /*Unknown type*/gif \"NoName.unk\"\n");
}

// A name that cannot stand between the quotes of a scene string.
int unquotable(const char *path)
{
    for (const unsigned char *p = (const unsigned char *)path; *p; p++)
        if (*p == '"' || *p < 0x20 || *p == 0x7f)
            return 1;
    return 0;
}

// Which heightfield file the scene names: the last saved, else the last
// loaded; with neither, the user is asked whether to save X now.
const char *scene_hf_path()
{
    if (last_save_path[0])
        return last_save_path;
    if (last_load_path[0])
        return last_load_path;
    if (hf_stack && stacksize > 0 && HF_X->data &&
        hooks.ask_yes_no("No file name for height field", "Save height field?")) {
        hooks.save_hf_item();
        if (last_save_path[0])
            return last_save_path;
    }
    return nullptr;
}

void write_scene(FILE *f, time_t now, const char *image)
{
    float ex = (float)eye.x, ey = (float)eye.y, ez = (float)eye.z;
    float lx = (float)lookat.x, ly = (float)lookat.y, lz = (float)lookat.z;
    double Lx = light.x, Ly = light.y, Lz = light.z;
    float xs = 1.0f, zs = 1.0f;
    const HF *x = hf_stack && stacksize > 0 ? HF_X : nullptr;
    if (!square_mode && x && x->data && x->xsize != x->ysize) {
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
    fprintf(f, "// POV-Ray scene file, saved from MOX, %s\n", ctime(&now));
    fprintf(f, "#include \"colors.inc\"\n#include \"textures.inc\"\n\n");
    fprintf(f, "camera{\n   location <%f,%f,%f>\n   look_at <%f,%f,%f>\n   angle %f\n}\n\n", ex,
            -ey, ez, lx, -ly, lz, fov * 360.0 / 256.0);
    fprintf(f, "light_source{\n   <%f,%f,%f>\n   color rgb<1,1,1>\n}\n\n", Lx, -Ly, Lz);
    fprintf(f, "#declare HF1=height_field{\n%s", image);
    fprintf(f, "   scale <  %f, %f, %f>\n", 2.0 * xs, (double)(float)hscale, 2.0 * zs);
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
    fprintf(f, "           translate <%f*i,0,%f*j>\n", 2.0 * xs, 2.0 * zs);
    fprintf(f, "       }\n       #declare j=j+1;\n   #end\n   #declare i=i+1;\n#end\n");
}

}  // namespace

int savepov(const char *path)
{
    time_t now = time(nullptr);
    Save_file out;
    if (save_open_or_say(&out, path, "w", "Unable to open %s for writing\n") != 0)
        return 1;
    const char *hf_path = scene_hf_path();
    if (hf_path && unquotable(hf_path)) {
        save_close(&out, 0);
        msg_printf("savepov error: the height field file name %s cannot be written into a "
                   "scene.\n", hf_path);
        return 1;
    }
    char image[600];
    image_line(hf_path, image, sizeof image);
    write_scene(out.f, now, image);
    return save_close_or_say(&out, path, "Error writing %s\n");
}

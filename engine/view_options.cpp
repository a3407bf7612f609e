// Parsing the options of "view3d" and "show" (see view_options.h).
#include "engine/view_options.h"

#include <cctype>
#include <cstdio>

#include "engine/msg.h"
#include "engine/numparse.h"
#include "engine/settings.h"

namespace {

// A number after an option letter; anything else leaves *v as it was.
void option_int(const char *text, int *v)
{
    int n;
    if (parse_int(text, &n))
        *v = n;
}

}  // namespace

void view3d_options(Token *tokens, int count, View_options *o)
{
    *o = View_options{0, 0, 0, 1.0f};
    for (int i = 1; i < count; i++) {
        const char *t = tokens[i];
        // Only the first letter selects the option, in either case; the rest of the token is read
        // as its number, so "T1" sets v_tile to 1.
        switch (tolower((unsigned char)t[0])) {
        case 'p': option_int(t + 1, &nskip); break;
        case 'w': option_int(t + 1, &o->wait); break;
        case 's': option_int(t + 1, &shader); break;
        case 't': option_int(t + 1, &v_tile); break;
        case 'f': o->full = 1; break;
        case 'r': square_mode = 0; break;
        case 'q': square_mode = 1; break;
        default: break;
        }
    }
    // A wait counts only together with "f". Testing after the loop lets the two come in either
    // order: "w5 f" and "f w5" both keep 5, "w5" alone gives 0.
    if (!o->full || o->wait < 0)
        o->wait = 0;
    // The limits apply to the stored settings even when no option named them.
    if (nskip < 1)
        nskip = 1;
    shader = shader < SHADE_WIRE ? SHADE_WIRE : shader > SHADE_LIGHT ? SHADE_LIGHT : shader;
    if (graphmode > 2)
        graphmode = 2;
}

void show_options(Token *tokens, int count, View_options *o)
{
    *o = View_options{0, 0, 0, 0.0f};
    for (int i = 1; i < count; i++) {
        const char *t = tokens[i];
        switch (tolower((unsigned char)t[0])) {
        // Without a number sscanf stores nothing, so a bare "w" keeps the earlier value.
        case 'w': sscanf(t + 1, "%d", &o->wait); break;
        case 't': sscanf(t + 1, "%d", &v_tile); break;
        case '4': o->four = 1; break;
        case 'h': o->zoom = 0.5f; break;
        case 'o': o->zoom = 1.0f; break;
        case 'f': o->full = 1; break;
        case 'r': square_mode = 0; break;
        // Here "s" means square; in view3d_options that is "q", and "s" picks the shader.
        case 's': square_mode = 1; break;
        default: msg_printf("show: %s not understood.\n", t); break;
        }
    }
    // Zero marks that neither "h" nor "o" was given; of several, the last wins.
    if (o->zoom == 0.0f)
        o->zoom = 1.0f;
    graphmode = graphmode < 0 ? 0 : graphmode > 2 ? 2 : graphmode;
    if (o->wait < 0)
        o->wait = 0;
}

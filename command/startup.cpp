// Program start: options, banner, the script named on the command line,
// start values and the HF stack, up to the hand-over to the front end.
#include "command/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "command/script.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/settings.h"
#include "engine/settings_table.h"

// Turns the program's arguments into a screen mode, an optional open script and a heightfield
// stack, then tells the caller whether to go on. The arguments are read in full before a script is
// opened, so a bad option ends the start with the streams untouched. A script becomes the current
// input through in_stream and script_depth, which the script reader tests later, while script_file
// keeps a copy of its name.
char script_file[256];

void usage(const char *progname)
{
    printf("MOX %s, Build date: %s\n", mox_version, mox_build_date);
    printf("usage:\n\t %s  [-vN] [script_file]\n", progname);
    printf("-vN sets screen:\n\t-v0 : 640x480\n\t-v1 : 800x600\n\t-v2 : 1024x768 \n");
    printf("Use 'help' within MOX for more help.\n");
}

void banner() { printf("MOX %s, Build date: %s\n", mox_version, mox_build_date); }

static FILE *open_script(const char *name)
{
    struct stat st;
    // A name of 256 characters or more is refused because script_file holds only a cut copy of it.
    // Folders need their own test, since opening one for reading can succeed.
    if (strlen(name) >= sizeof script_file || stat(name, &st) != 0 || S_ISDIR(st.st_mode))
        return nullptr;
    return fopen(name, "r");
}

int program_start(int argc, char **argv)
{
    const char *prog = argc > 0 ? argv[0] : "mox";
    int have_script = 0;
    const char *script_arg = nullptr;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (a[0] == '-') {
            if (keyword_match(a, "-help", 2)) {
                usage(prog);
                return 0;
            }
            if (keyword_match(a, "-v", 1)) {
                int mode;
                // For "-v1" the scan starts at the 1. A lone "-" has just one character before its
                // terminator, so the offset drops to 1 to stay inside the string. Without a number
                // the current graphmode is set again.
                if (sscanf(a + (a[1] ? 2 : 1), "%d", &mode) == 1)
                    settings_set_mode(mode);
                else
                    settings_set_mode(graphmode);
                continue;
            }
            printf("MOX: option '%s' not understood.\n", a);
            printf("Type '%s -help' for options.\n", prog);
            return 1;
        }
        if (have_script) {
            printf("MOX: %s: only one script file allowed.\n", a);
            printf("Type '%s -help' for options.\n", prog);
            return 1;
        }
        have_script = 1;
        script_arg = a;
        snprintf(script_file, sizeof script_file, "%s", a);
    }

    banner();
    if (have_script) {
        // Saving the stream before the open lets the failure path below undo it with a single
        // stream_pop.
        stream_push();
        FILE *f = open_script(script_arg);
        if (!f) {
            printf("MOX error: unable to open cmd file %s\n", script_arg);
            stream_pop();
            return 1;
        }
        in_stream = f;
        script_depth = 1;
        printf("MOX: Will read command file %s\n", script_arg);
    }
    fflush(stdout);

    settings_defaults();
    if (stack_init((int)setting_find("stacksize")->start)) {
        printf("Could not initialize stack.\n");
        return 1;
    }
    return -1;
}

// mox-cmd: the headless test runner.  Command lines come on standard input
// and take the same Enter road as the workbench's command line; after each
// line the idle step runs (open scripts are read on).  Every message that
// passes through msg_printf is copied to standard output, unaltered.
//
//   mox-cmd [-vN] [--key N[:c]]... [script_file]
//
// --key N:c puts the key c (default blank) in the keyboard buffer once N
// input lines have been read (0: before the first line).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sys/stat.h>

#include "command/enter.h"
#include "command/script.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/msg.h"
#include "engine/palette.h"
#include "engine/settings.h"

namespace {

struct Pending_key { long after_line; int key; };
std::deque<Pending_key> keys;
long lines_read;

void tap(const char *text)
{
    fputs(text, stdout);
    fflush(stdout);
}

int runner_key_hit()
{
    return !keys.empty() && keys.front().after_line <= lines_read;
}

int runner_key_read()
{
    if (!runner_key_hit())
        return 0;
    int k = keys.front().key;
    keys.pop_front();
    return k;
}

void idle_steps()
{
    // The workbench sends idle messages without end; a few thousand steps
    // is far more than any test script nests.
    for (int i = 0; i < 10000 && script_depth > 0; i++)
        script_run();
}

}  // namespace

int main(int argc, char **argv)
{
    const char *script = nullptr;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (strncmp(a, "-v", 2) == 0 || strncmp(a, "-V", 2) == 0) {
            int mode;
            if (sscanf(a + 2, "%d", &mode) == 1)
                settings_set_mode(mode);
        } else if (strcmp(a, "--key") == 0 && i + 1 < argc) {
            const char *spec = argv[++i];
            Pending_key k = {strtol(spec, nullptr, 10), ' '};
            const char *colon = strchr(spec, ':');
            if (colon && colon[1])
                k.key = (unsigned char)colon[1];
            keys.push_back(k);
        } else if (!script) {
            script = a;
        } else {
            fprintf(stderr, "mox-cmd: only one script file allowed\n");
            return 2;
        }
    }

    settings_defaults();
    // The palette the workbench starts with (grey ramps at level 118), so
    // that a GIF written here has the workbench's colour table.
    palette_start_grey();
    if (stack_init(4)) {
        fprintf(stderr, "mox-cmd: could not initialize stack\n");
        return 1;
    }
    hooks.msg_tap = tap;
    hooks.key_hit = runner_key_hit;
    hooks.key_read = runner_key_read;

    if (script) {
        struct stat st;
        FILE *f = stat(script, &st) == 0 && !S_ISDIR(st.st_mode) ? fopen(script, "r") : nullptr;
        if (!f) {
            fprintf(stderr, "mox-cmd: unable to open cmd file %s\n", script);
            return 1;
        }
        stream_push();
        in_stream = f;
        script_depth = 1;
        idle_steps();
    }

    static char line[8192];
    while (fgets(line, sizeof line, stdin)) {
        size_t n = strlen(line);
        while (n && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = '\0';
        lines_read++;
        enter_line(line);
        idle_steps();
    }
    idle_steps();
    return 0;
}

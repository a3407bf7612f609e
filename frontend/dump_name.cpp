// The dump-name chooser: see dump_name.h.
#include "frontend/dump_name.h"

#include <cstdio>
#include <cstring>

#include "engine/msg.h"
#include "formats/file_name.h"

// Picks the file name for a screen dump and reports its extension. A given name is used as it is,
// with the type appended when it has no extension; otherwise numbered names are tried until the
// exists callback finds one free. Returns 0 on success, or 1 after a message.
char dumptype[4] = "pcx";

int dump_name_choose(const char *given, const char *root, const char *type,
                     int (*exists)(const char *path), char *out, char *ext)
{
    out[0] = ext[0] = '\0';
    if (given) {
        size_t n = strlen(given);
        if (n >= DUMP_NAME_SIZE) {
            msg_printf("Dump name is longer than %d characters.\n", DUMP_NAME_SIZE - 1);
            return 1;
        }
        memcpy(out, given, n + 1);
        if (!*path_extension(out)) {
            // Drops a trailing dot so "shot." becomes "shot.pcx" and not "shot..pcx".
            if (n && out[n - 1] == '.')
                out[--n] = '\0';
            if (n + 1 + strlen(type) >= DUMP_NAME_SIZE) {
                msg_printf("Dump name is longer than %d characters.\n", DUMP_NAME_SIZE - 1);
                return 1;
            }
            snprintf(out + n, DUMP_NAME_SIZE - n, ".%s", type);
        }
    } else {
        int k = 0;
        for (;; k++) {
            // Tested before the name is built, so DUMP_NUMBER_MAX itself is still tried.
            if (k > DUMP_NUMBER_MAX) {
                msg_printf("No free dump name: %s%.3d.%s to %s%d.%s all exist.\n", root, 0, type,
                           root, DUMP_NUMBER_MAX, type);
                out[0] = '\0';
                return 1;
            }
            // Pads to three digits: root "dump" and type "pcx" start at dump000.pcx.
            snprintf(out, DUMP_NAME_SIZE, "%s%.3d.%s", root, k, type);
            if (!exists(out))
                break;
        }
    }
    const char *e = path_extension(out);
    // Bounds the strcpy below: ext has room for DUMP_EXT_SIZE characters, terminator included.
    if (strlen(e) >= DUMP_EXT_SIZE) {
        msg_printf("Dump name extension %s is longer than %d characters.\n", e,
                   DUMP_EXT_SIZE - 1);
        out[0] = '\0';
        return 1;
    }
    strcpy(ext, e);
    return 0;
}

// Names of view dumps: a name given to "dump" (with the dump type added
// when it has no extension), or the first free numbered name of the root
// and the type.  No screen is needed to choose one.
#ifndef MOX_FRONTEND_DUMP_NAME_H
#define MOX_FRONTEND_DUMP_NAME_H

#include <cstddef>

// The extension of numbered dumps and of names given without one: "pcx",
// "gif", "tga" or "bmp".
extern char dumptype[4];

enum {
    DUMP_NAME_SIZE = 256,     // a chosen name, terminator included
    DUMP_EXT_SIZE = 8,        // its extension, terminator included
    DUMP_NUMBER_MAX = 99999   // numbered names stop here
};

// Chooses the file name into out (DUMP_NAME_SIZE bytes) and its extension
// into ext (DUMP_EXT_SIZE bytes).  given is null for a numbered name.
// 0 when a name was chosen; 1 when none can be, after saying why.
int dump_name_choose(const char *given, const char *root, const char *type,
                     int (*exists)(const char *path), char *out, char *ext);

#endif

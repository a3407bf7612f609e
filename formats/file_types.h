// The file-type table and the "load" and "save" commands that dispatch
// through it.  A new file type is one row in file_types.cpp: its extension,
// the name its messages use, its reader and its writer.
#ifndef MOX_FORMATS_FILE_TYPES_H
#define MOX_FORMATS_FILE_TYPES_H

struct HF;

enum {
    FT_LISTED = 1,      // "gls" and "gdir" list files of this type
    FT_COMPLEX = 2,     // the writer keeps both planes of a complex heightfield
    FT_FULL_RANGE = 4,  // the writer keeps values outside 0..1 (and NaN)
};

struct File_type {
    const char *ext;                            // ".png": four characters, any case
    const char *name;                           // "PNG file", as in "Writing PNG file..."
    int (*read)(HF *out, const char *path);     // null: files of this type are not loaded
    int (*write)(HF hf, const char *path);      // null: not saved
    int flags;
    void (*say_writing)(HF hf);                 // null: "Writing <name>...\n"
};

extern const File_type file_types[];
extern const int file_types_count;

// The row of the path's extension (its last four characters), or null.
const File_type *file_type_for(const char *path);

int load_cmd(const char *name);
int save_cmd(const char *name);

#endif

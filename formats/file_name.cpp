// Path components for the file-type layer and the format readers.
#include "formats/file_name.h"

#include <cstring>

// Finds the pieces of a path as pointers into the original string, and copies only when a split is
// asked for. The extension and the split both search from the file part, so a dot in a folder name
// is not taken for an extension.
const char *path_file_part(const char *path)
{
    const char *file = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':' || *p == '#')
            file = p + 1;
    return file;
}

const char *path_extension(const char *path)
{
    const char *file = path_file_part(path);
    const char *dot = strrchr(file, '.');
    return dot ? dot + 1 : file + strlen(file);
}

static void copy_span(char *out, size_t size, const char *from, size_t len)
{
    if (!out || size == 0)
        return;
    // One byte is kept for the terminator: a buffer of 4 turns "image" into "ima".
    if (len > size - 1)
        len = size - 1;
    memcpy(out, from, len);
    out[len] = '\0';
}

void path_split(const char *path, char *folder, size_t folder_size, char *name,
                size_t name_size, char *ext, size_t ext_size)
{
    const char *file = path_file_part(path);
    const char *dot = strrchr(file, '.');
    const char *end = file + strlen(file);
    copy_span(folder, folder_size, path, (size_t)(file - path));
    copy_span(name, name_size, file, (size_t)((dot ? dot : end) - file));
    copy_span(ext, ext_size, dot ? dot + 1 : end, dot ? (size_t)(end - dot - 1) : 0);
}

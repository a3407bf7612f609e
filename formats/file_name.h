// Splitting a path into its folder, file part and extension.  The file
// part begins after the last "/", "\\", ":" or "#" (the separators of every
// platform the program's paths come from); the extension is the text after
// the last "." of the file part, empty when there is none.
#ifndef MOX_FORMATS_FILE_NAME_H
#define MOX_FORMATS_FILE_NAME_H

#include <cstddef>

const char *path_file_part(const char *path);
const char *path_extension(const char *path);  // without the "."

// Copies the three components into the buffers (each cut to its size); the
// folder keeps its final separator, the name excludes the extension and
// its ".".  Any buffer may be null.
void path_split(const char *path, char *folder, size_t folder_size, char *name,
                size_t name_size, char *ext, size_t ext_size);

#endif

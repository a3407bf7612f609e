// Writing an export under the user's name only once it is complete: the
// text goes to a temporary file beside the target, which replaces the
// target when every write and the close succeeded.  A target that is not
// a regular file (a device, a pipe) is written in place.
#ifndef MOX_FORMATS_EXPORT_FILE_H
#define MOX_FORMATS_EXPORT_FILE_H

#include <cstdio>

struct Export_file {
    FILE *f;
    char temp[512];   // empty when writing in place
    const char *path;
};

// 0 and an open stream, or 1 when the file cannot be created.
int export_open(Export_file *e, const char *path, const char *mode);
// Closes the stream; 0 when everything reached the file and it stands under
// its name, else 1 with the temporary file removed.
int export_commit(Export_file *e);
// Closes the stream and removes the temporary file.
void export_abort(Export_file *e);

#endif

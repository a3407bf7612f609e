// Temporary-file-then-rename writing of the exports.
#include "formats/export_file.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/file_io.h"

// Opens a temporary file in the target's own directory, where rename can later replace the target
// in one step. Only the path pointer is kept, so the string must stay valid until export_commit.
int export_open(Export_file *e, const char *path, const char *mode)
{
    e->f = nullptr;
    e->temp[0] = '\0';
    e->path = path;
    struct stat st;
    // The suffix takes seven characters and a zero byte, so a path over 503 characters is written
    // in place.
    if ((stat(path, &st) == 0 && !S_ISREG(st.st_mode)) ||
        strlen(path) + 8 >= sizeof e->temp) {
        e->f = fopen(path, mode);
        return e->f ? 0 : 1;
    }
    snprintf(e->temp, sizeof e->temp, "%s.XXXXXX", path);
    int fd = mkstemp(e->temp);
    if (fd < 0) {
        e->temp[0] = '\0';
        return 1;
    }
    // umask can only be read by setting it. mkstemp creates the file as 0600; a mask of 022 makes
    // it 0644.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    e->f = fdopen(fd, mode);
    if (!e->f) {
        close(fd);
        unlink(e->temp);
        e->temp[0] = '\0';
        return 1;
    }
    return 0;
}

int export_commit(Export_file *e)
{
    int bad = close_written(e->f);
    e->f = nullptr;
    if (!e->temp[0])
        return bad;
    if (!bad && rename(e->temp, e->path) == 0)
        return 0;
    unlink(e->temp);
    return 1;
}

void export_abort(Export_file *e)
{
    if (e->f)
        fclose(e->f);
    e->f = nullptr;
    if (e->temp[0])
        unlink(e->temp);
}

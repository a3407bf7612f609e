// Directory listings, file deletion and the stopwatch.  Only directory
// calls and unlink: no shell is ever started.
#include "command/filesys.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/msg.h"
#include "engine/settings.h"
#include "formats/file_types.h"

namespace {

int plain_entry(const char *name) { return name[0] != '.'; }

// Two passes: the first finds the column width, the second prints the
// names in directory order, wrapping before the 70th column.
int list_entries(const char *dir, int (*keep)(const char *))
{
    DIR *d = opendir(dir);
    if (!d) {
        msg_printf("Unable to open directory %s\n", dir);
        return 0;
    }
    size_t w = 0;
    while (struct dirent *e = readdir(d)) {
        size_t n = strlen(e->d_name);
        if (keep(e->d_name) && n > w)
            w = n;
    }
    closedir(d);
    w += 2;
    if (w > 79)
        w = 79;

    d = opendir(dir);
    if (!d)
        return 0;
    size_t p = 0;
    while (struct dirent *e = readdir(d)) {
        if (!keep(e->d_name))
            continue;
        p += strlen(e->d_name) + 1;
        if (w + p > 70) {
            msg_printf("%s \n", e->d_name);
            p = 0;
        } else {
            size_t pad = (w - p % w) % w;
            msg_printf("%s %*s", e->d_name, (int)pad, "");
            p += pad;
        }
    }
    closedir(d);
    if (p != 0)
        msg_printf("\n");
    msg_printf("\n");
    return 0;
}

}  // namespace

int is_hf_file(const char *name)
{
    if (strlen(name) <= 4)
        return 0;
    const File_type *t = file_type_for(name);
    return t && (t->flags & FT_LISTED);
}

int list_dir(const char *dir) { return list_entries(dir, plain_entry); }

int list_hf_files(const char *dir) { return list_entries(dir, is_hf_file); }

// Files only: a folder (even an empty one) is never removed.
int rm_file(const char *path)
{
    struct stat st;
    if (lstat(path, &st) != 0 || S_ISDIR(st.st_mode) || unlink(path) != 0) {
        msg_printf("Failed to delete %s\n", path);
        return 1;
    }
    return 0;
}

int tick()
{
    tick_time = time(nullptr);
    return 0;
}

int tock()
{
    msg_printf("%ld seconds.\n", (long)(time(nullptr) - tick_time));
    return 0;
}

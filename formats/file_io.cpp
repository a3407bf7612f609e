// Shared stdio helpers of the format units.
#include "formats/file_io.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/hf.h"
#include "engine/msg.h"

// Measures by seeking to the end and back: offset 10 of a 100-byte file gives 90. A position
// already past the end gives -1, never a negative count.
long long file_bytes_left(FILE *f)
{
    long here = ftell(f);
    if (here < 0 || fseek(f, 0, SEEK_END) != 0)
        return -1;
    long end = ftell(f);
    if (fseek(f, here, SEEK_SET) != 0 || end < here)
        return -1;
    return (long long)end - here;
}

int close_written(FILE *f)
{
    // ferror reports an earlier failed fwrite that a flush succeeding now would hide, so callers
    // such as write_rows need not check each write. The stream is closed whatever the result.
    int bad = fflush(f) != 0 || ferror(f);
    if (fclose(f) != 0)
        bad = 1;
    return bad;
}

FILE *open_or_say(const char *path, const char *mode, const char *say)
{
    FILE *f = fopen(path, mode);
    if (!f)
        msg_printf(say, path);
    return f;
}

namespace {

// Makes a new file beside target under a name of its own; -1 when none
// can be made there.  *temp is the malloc'd name.
int make_temp(const char *target, const struct stat *old, char **temp)
{
    size_t len = strlen(target) + 32;
    char *name = (char *)malloc(len);
    if (!name)
        return -1;
    static unsigned serial;
    for (int tries = 0; tries < 100; tries++) {
        // O_EXCL makes open fail on a name already taken instead of truncating that file. serial
        // then moves on to the next name; an error other than EEXIST would recur, so it ends the
        // search.
        snprintf(name, len, "%s.tmp%ld-%u", target, (long)getpid(), serial++);
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            // open applies the umask to 0666, so the replaced file's own permission bits are set
            // explicitly.
            if (old)
                (void)fchmod(fd, old->st_mode & 07777);
            *temp = name;
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    free(name);
    return -1;
}

}  // namespace

int save_open(Save_file *s, const char *path, const char *mode)
{
    s->f = nullptr;
    s->temp = s->target = nullptr;
    struct stat st;
    int exists = stat(path, &st) == 0;
    if (!exists || S_ISREG(st.st_mode)) {
        // A link to a file is followed, so that the link stays a link.
        struct stat lst;
        if (exists && lstat(path, &lst) == 0 && S_ISLNK(lst.st_mode))
            s->target = realpath(path, nullptr);
        else
            s->target = strdup(path);
        int fd = s->target ? make_temp(s->target, exists ? &st : nullptr, &s->temp) : -1;
        if (fd >= 0 && (s->f = fdopen(fd, mode)) != nullptr)
            return 0;
        // An open descriptor here means fdopen failed. The pointers end up null on this path
        // because save_close takes a null temp to mean writing in place.
        if (fd >= 0) {
            close(fd);
            unlink(s->temp);
        }
        free(s->temp);
        free(s->target);
        s->temp = s->target = nullptr;
    }
    // Not a file, or no room for a second name beside it: written in place.
    s->f = fopen(path, mode);
    return s->f ? 0 : 1;
}

int save_close(Save_file *s, int keep)
{
    // With keep 0 the result is 1 even when the close works. A target written in place has no
    // temporary file to drop, so it keeps whatever was already written.
    int bad = !keep;
    if (s->f && close_written(s->f))
        bad = 1;
    s->f = nullptr;
    if (s->temp) {
        // unlink may change errno, so the value is saved first and the caller still sees why the
        // close or the rename failed.
        int saved = errno;
        if (bad || rename(s->temp, s->target) != 0) {
            saved = errno;
            unlink(s->temp);
            bad = 1;
        }
        errno = saved;
    }
    free(s->temp);
    free(s->target);
    s->temp = s->target = nullptr;
    return bad;
}

int save_open_or_say(Save_file *s, const char *path, const char *mode, const char *say)
{
    if (save_open(s, path, mode) == 0)
        return 0;
    msg_printf(say, path);
    return 1;
}

int save_close_or_say(Save_file *s, const char *path, const char *say)
{
    if (!save_close(s, 1))
        return 0;
    msg_printf(say, path);
    return 1;
}

int too_large_for(HF hf, const char *path, const char *format, int max_w, int max_h)
{
    if (hf.xsize <= max_w && hf.ysize <= max_h)
        return 0;
    msg_printf("Error: %s: %s files hold at most %d x %d samples.\n", path, format, max_w,
               max_h);
    return 1;
}

// row_bytes must cover all that encode writes for hf.xsize samples. fwrite results are not tested
// in the loop: the stream's error flag stays set until save_close_or_say reads it, and the
// temporary file is then dropped.
int write_rows(Save_file *s, HF hf, size_t row_bytes,
               void (*encode)(const float *row, unsigned char *out, int n), const char *path,
               const char *cant_write)
{
    unsigned char *buf = (unsigned char *)malloc(row_bytes);
    if (!buf) {
        save_close(s, 0);
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    for (int y = 0; y < hf.ysize; y++) {
        // The cast makes the row offset a size_t product, which a large heightfield could overflow
        // as int.
        encode(hf.data + (size_t)y * hf.xsize, buf, hf.xsize);
        fwrite(buf, 1, row_bytes, s->f);
    }
    free(buf);
    return save_close_or_say(s, path, cant_write);
}

int read_opened(HF *out, const char *path, const char *cant_open,
                int (*body)(FILE *f, HF *out, const char *path))
{
    FILE *f = open_or_say(path, "rb", cant_open);
    if (!f)
        return 1;
    // body must leave f open, since it is closed here whether body succeeds or fails.
    int rc = body(f, out, path);
    fclose(f);
    return rc;
}

unsigned char *file_slurp(const char *path, size_t *len)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    long long size = file_bytes_left(f);
    unsigned char *buf = nullptr;
    // The bound leaves room for the extra zero byte without the size wrapping. An empty file still
    // gets a one-byte block, so it returns non-null with *len 0; on failure *len is not touched.
    if (size >= 0 && (unsigned long long)size < (size_t)-2)
        buf = (unsigned char *)malloc((size_t)size + 1);
    if (buf && fread(buf, 1, (size_t)size, f) != (size_t)size) {
        free(buf);
        buf = nullptr;
    }
    fclose(f);
    if (buf) {
        buf[size] = 0;
        *len = (size_t)size;
    }
    return buf;
}

size_t count_non_finite(const float *p, size_t n)
{
    size_t bad = 0;
    for (size_t i = 0; i < n; i++)
        bad += !std::isfinite(p[i]);
    return bad;
}

float code16_to_unit(long n, double maxval)
{
    // For n = 1 the nearest float to 1/65535, times 65535, is just under 1 and would truncate to
    // 0. One float step up brings the product just over 1, so the code stays 1. n = 65535 gives
    // exactly 1.0 and is not moved.
    float v = (float)(n / maxval);
    if (maxval == 65535.0 && (long double)v * 65535.0L < (long double)n)
        v = nextafterf(v, 2.0f);
    return v;
}

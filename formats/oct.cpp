// Octave text matrices: a "# name/type/rows/columns" header and rows of
// numbers, or a plain table of numbers whose first row gives the width.
// The file is read a window of whole lines at a time, so that its text is
// never held whole beside the samples it makes (it takes three to four
// times their bytes); a line may still be of any length, since the window
// grows to hold one, and going back to the start of a line is a pointer,
// not a seek.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "formats/file_io.h"
#include "formats/hf_files.h"

namespace {

struct Oct_state {
    char name[20];
    long long rows, cols;   // declared (or counted) sizes, 0 until known
    int have_rows, have_cols;
    size_t stored;          // samples stored so far
    HF hf;
    const char *end;        // end of the text at hand: whole lines
    long long after;        // bytes of the file after that text
    int in_numbers;         // the header's count of numbers is being read
    const char *resume;     // where the text at hand was left for more
    int wider;              // a row went on past the text at hand
};

// parse_oct and data_line: the text at hand ends before the heightfield
// is made; s->resume says where the next window goes on.
enum { MORE_TEXT = 3 };

const char *skip_blanks(const char *p, const char *stop)
{
    while (p < stop && *p != '\n' && isspace((unsigned char)*p))
        p++;
    return p;
}

// Reads one number the way "%e" does: white space (line ends included)
// first.  Returns 0 when none can be read.
int next_number(const char **pp, const char *end, float *v)
{
    const char *p = *pp;
    while (p < end && isspace((unsigned char)*p))
        p++;
    if (p >= end)
        return 0;
    char *stop;
    *v = strtof(p, &stop);
    if (stop == p)
        return 0;
    *pp = stop;
    return 1;
}

void print_line(const char *prefix, const char *p, const char *eol)
{
    const char *e = eol;
    while (e > p && (e[-1] == '\r' || e[-1] == '\n'))
        e--;
    msg_printf("%s%.*s\n", prefix, (int)(e - p), p);
}

// Sizes given in the header must make a heightfield that the rest of the
// file can fill (every number needs a character and a separator).
int sizes_ok(long long cols, long long rows)
{
    if (cols < 1 || rows < 1 || !hf_size_ok(cols, rows, 1)) {
        msg_printf("Error: bad matrix size in [.oct] file.\n");
        return 0;
    }
    return 1;
}

// A new heightfield of cols x rows that keeps the samples stored so far.
int make_hf(Oct_state *s, long long cols, long long rows)
{
    HF hf;
    if (hf_new(&hf, (int)cols, (int)rows, s->name))
        return 1;
    if (s->hf.data) {
        size_t n = (size_t)cols * rows;
        size_t keep = s->stored < n ? s->stored : n;
        memcpy(hf.data, s->hf.data, keep * sizeof(float));
        s->stored = keep;
        hf_free(&s->hf);
    }
    s->hf = hf;
    return 0;
}

int grow_one_row(Oct_state *s)
{
    HF *hf = &s->hf;
    if (!hf_size_ok(hf->xsize, (long long)hf->ysize + 1, 1))
        return 1;
    size_t n = (size_t)hf->xsize * (hf->ysize + 1);
    float *d = (float *)realloc(hf->data, n * sizeof(float));
    if (!d)
        return 1;
    memset(d + (size_t)hf->xsize * hf->ysize, 0, (size_t)hf->xsize * sizeof(float));
    hf->data = d;
    hf->ysize++;
    return 0;
}

void header_word(const char *p, const char *eol, char *out)
{
    p = skip_blanks(p, eol);
    int n = 0;
    while (p < eol && !isspace((unsigned char)*p)) {
        if (n < 19)
            out[n++] = *p;
        p++;
    }
    out[n] = '\0';
}

long long header_int(const char *p)
{
    errno = 0;
    long long v = strtoll(p, nullptr, 10);
    return errno ? -1 : v;
}

int keyword(const char **pp, const char *eol, const char *kw)
{
    size_t n = strlen(kw);
    if ((size_t)(eol - *pp) >= n && strncmp(*pp, kw, n) == 0) {
        *pp += n;
        return 1;
    }
    return 0;
}

// A data line begins with a digit or a sign, or with a word that is a
// non-finite number as the writer and Octave write them ("inf", "nan",
// "Inf", "NaN", in any case).
int begins_data(const char *q, const char *eol)
{
    if (isdigit((unsigned char)*q) || *q == '+' || *q == '-')
        return 1;
    const int c = tolower((unsigned char)*q);
    if (c != 'i' && c != 'n')
        return 0;
    char *stop;
    strtof(q, &stop);
    return stop > q && (stop == eol || isspace((unsigned char)*stop));
}

// Whether only blanks are left of the text at hand and more of the file
// follows.
int text_ends(const char *p, const Oct_state *s)
{
    while (p < s->end && isspace((unsigned char)*p))
        p++;
    return p >= s->end && s->after > 0;
}

// The numbers the header counts, over as many lines as they take: 2 when
// the heightfield is full, 1 on a word that is no number or at the end of
// the file, MORE_TEXT when the text at hand ends first.
int read_numbers(Oct_state *s, const char *p)
{
    const size_t n = (size_t)s->hf.xsize * s->hf.ysize;
    while (s->stored < n) {
        if (!next_number(&p, s->end, &s->hf.data[s->stored])) {
            if (text_ends(p, s)) {
                s->in_numbers = 1;
                s->resume = s->end;
                return MORE_TEXT;
            }
            msg_printf("Unexpected end of file encountered when reading [.oct].\n");
            return 1;
        }
        s->stored++;
    }
    return 2;
}

// 0: go on with the next line; 1: failed; 2: the heightfield is complete;
// MORE_TEXT: the text at hand ended first.
int data_line(Oct_state *s, const char *line, const char *eol, const char **next)
{
    if (s->have_rows && s->have_cols) {
        // The sizes are checked before their product is formed: a header
        // met after the first rows may declare any count.
        if (!sizes_ok(s->cols, s->rows))
            return 1;
        const size_t want = (size_t)s->cols * (size_t)s->rows;
        if (!s->hf.data || (size_t)s->hf.xsize * s->hf.ysize != want) {
            // Each number takes at least a character and a separator.
            size_t room = (size_t)((s->end - line) + s->after) / 2 + 1;
            if (want > s->stored + room) {
                msg_printf("Unexpected end of file encountered when reading [.oct].\n");
                return 1;
            }
            if (make_hf(s, s->cols, s->rows))
                return 1;
        }
        return read_numbers(s, line);
    }
    if (s->have_cols) {
        if (!s->hf.data) {
            if (!sizes_ok(s->cols, 1) || make_hf(s, s->cols, 1))
                return 1;
        } else if (grow_one_row(s)) {
            msg_printf("Memory allocation error when reading [.oct] file \n");
            return 1;
        }
        const char *p = line;
        float *row = s->hf.data + (size_t)s->hf.xsize * (s->hf.ysize - 1);
        for (int x = 0; x < s->hf.xsize; x++)
            if (!next_number(&p, s->end, &row[x])) {
                // A row may go on over the lines after it: read the line
                // again with more text at hand.
                if (text_ends(p, s)) {
                    s->hf.ysize--;
                    s->resume = line;
                    s->wider = 1;
                    return MORE_TEXT;
                }
                msg_printf("Unexpected end of file encountered when reading [.oct].\n");
                return 1;
            }
        s->stored += (size_t)s->hf.xsize;
        *next = eol;
        return 0;
    }
    // No width yet: this first row gives it.  Each number is followed by
    // the rest of its word and the blanks after it.
    const char *p = line;
    size_t count = 0;
    size_t cap = 0;
    float *vals = nullptr;
    while (p < eol) {
        char *stop;
        float v = strtof(p, &stop);
        if (stop == p || stop > eol)
            break;
        if (count == cap) {
            cap = cap ? cap * 2 : 64;
            float *nv = (float *)realloc(vals, cap * sizeof(float));
            if (!nv) {
                free(vals);
                msg_printf("Memory allocation error when reading [.oct] file \n");
                return 1;
            }
            vals = nv;
        }
        vals[count++] = v;
        p = stop;
        while (p < eol && !isspace((unsigned char)*p))
            p++;
        p = skip_blanks(p, eol);
    }
    if (count == 0) {
        free(vals);
        msg_printf("Error reading:  No elements read in [.oct] file.\n");
        msg_printf("Do not understand the following:\n");
        print_line("", line, eol);
        return 1;
    }
    if (!sizes_ok((long long)count, 1) || make_hf(s, (long long)count, 1)) {
        free(vals);
        return 1;
    }
    memcpy(s->hf.data, vals, count * sizeof(float));
    free(vals);
    s->stored = count;
    s->cols = (long long)count;
    s->have_cols = 1;
    *next = eol;
    return 0;
}

int parse_oct(Oct_state *s, const char *text)
{
    const char *p = text;
    if (s->in_numbers) {
        s->in_numbers = 0;
        const int rc = read_numbers(s, p);
        return rc == 2 ? 0 : rc;
    }
    for (;;) {
        if (p >= s->end) {
            if (s->after > 0) {
                s->resume = s->end;
                return MORE_TEXT;
            }
            if (s->hf.data && s->stored)
                return 0;
            msg_printf("Unexpected end of file encountered while reading file.\n");
            return 1;
        }
        const char *nl = (const char *)memchr(p, '\n', (size_t)(s->end - p));
        const char *eol = nl ? nl : s->end;
        const char *next = nl ? nl + 1 : s->end;
        const char *q = skip_blanks(p, eol);
        if (q < eol && *q == '#') {
            q = skip_blanks(q + 1, eol);
            if (keyword(&q, eol, "name:")) {
                header_word(q, eol, s->name);
            } else if (keyword(&q, eol, "type:")) {
                char type[20];
                header_word(q, eol, type);
            } else if (keyword(&q, eol, "rows:")) {
                s->rows = header_int(q);
                s->have_rows = 1;
                if (s->rows < 1) {
                    msg_printf("Error: bad matrix size in [.oct] file.\n");
                    return 1;
                }
            } else if (keyword(&q, eol, "columns:")) {
                s->cols = header_int(q);
                s->have_cols = 1;
                if (s->cols < 1 || (s->hf.data && s->cols != s->hf.xsize)) {
                    msg_printf("Error: bad matrix size in [.oct] file.\n");
                    return 1;
                }
            }
        } else if (q < eol && begins_data(q, eol)) {
            int rc = data_line(s, q, eol, &next);
            if (rc == 1 || rc == MORE_TEXT)
                return rc;
            if (rc == 2)
                return 0;
            next = next < s->end && *next == '\n' ? next + 1 : next;
        } else {
            print_line("Do not understand the following:  ", q, eol);
        }
        p = next;
    }
}

// The text of an Octave file, read a window of whole lines at a time.
struct Oct_text {
    FILE *f;
    long long total;   // the file's bytes
    long long base;    // file offset of buf[0]
    char *buf;
    size_t have;       // bytes in buf
    size_t cap;
};

const size_t OCT_WINDOW = (size_t)1 << 22;

// A window that must hold more: twice as much, so that a line of any
// length is read in a number of steps that grows with its logarithm.
size_t wider_window(size_t have) { return have + (have > OCT_WINDOW ? have : OCT_WINDOW); }

// Reads on until buf holds at least want bytes and a whole line, or the
// rest of the file; returns the length of the whole lines at its start
// (all of it at the end of the file), -1 when memory fails or the file
// ends before its size.
long long oct_window(Oct_text *t, size_t want)
{
    for (;;) {
        if (t->cap < want + 1) {
            char *b = (char *)realloc(t->buf, want + 1);
            if (!b)
                return -1;
            t->buf = b;
            t->cap = want + 1;
        }
        const int at_end = t->base + (long long)t->have >= t->total;
        if (!at_end && t->have < want) {
            const size_t got = fread(t->buf + t->have, 1, want - t->have, t->f);
            if (got == 0)
                return -1;
            t->have += got;
            continue;
        }
        size_t lines = t->have;
        if (!at_end) {
            const char *nl = (const char *)memrchr(t->buf, '\n', lines);
            lines = nl ? (size_t)(nl - t->buf) + 1 : 0;
            if (lines == 0) {
                want = wider_window(t->have);
                continue;
            }
        }
        return (long long)lines;
    }
}

}  // namespace

int read_oct(HF *out, const char *path)
{
    Oct_text t = {fopen(path, "rb"), -1, 0, nullptr, 0, 0};
    if (t.f)
        t.total = file_bytes_left(t.f);
    if (t.total < 0) {
        if (t.f)
            fclose(t.f);
        msg_printf("Could not open [.oct] input file.\n");
        return 1;
    }
    Oct_state s;
    memset(&s, 0, sizeof s);
    size_t want = OCT_WINDOW;
    int rc;
    do {
        const long long lines = oct_window(&t, want);
        if (lines < 0) {
            msg_printf("Could not open [.oct] input file.\n");
            rc = 1;
            break;
        }
        // The text at hand ends in a terminator, put over the first byte
        // that follows it for the parse.
        const char kept = t.buf[lines];
        t.buf[lines] = '\0';
        s.end = t.buf + lines;
        s.after = t.total - (t.base + lines);
        s.wider = 0;
        rc = parse_oct(&s, t.buf);
        t.buf[lines] = kept;
        if (rc == MORE_TEXT) {
            const size_t used = (size_t)(s.resume - t.buf);
            memmove(t.buf, t.buf + used, t.have - used);
            t.have -= used;
            t.base += (long long)used;
            want = s.wider ? wider_window(t.have) : OCT_WINDOW;
        }
    } while (rc == MORE_TEXT);
    fclose(t.f);
    free(t.buf);
    if (rc) {
        hf_free(&s.hf);
        return 1;
    }
    *out = s.hf;
    return 0;
}

int write_oct(HF hf, const char *path, const char *name)
{
    Save_file s;
    if (save_open_or_say(&s, path, "w", "Could not open output file %s\n"))
        return 1;
    FILE *f = s.f;
    fprintf(f, "# name: %s\n# type: matrix\n# rows: %d\n# columns: %d\n", name, hf.ysize,
            hf.xsize);
    const float *p = hf.data;
    for (int y = 0; y < hf.ysize; y++) {
        for (int x = 0; x < hf.xsize; x++)
            fprintf(f, "%e ", *p++);
        fputc('\n', f);
    }
    return save_close_or_say(&s, path, "Could not write output file %s\n");
}

// Octave text matrices: a "# name/type/rows/columns" header and rows of
// numbers, or a plain table of numbers whose first row gives the width.
// The file is read whole into memory, so lines may be of any length and
// going back to the start of a line is a pointer, not a seek.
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
    const char *end;        // end of the file's text
};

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

// 0: go on with the next line; 1: failed; 2: the heightfield is complete.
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
            size_t room = (size_t)(s->end - line) / 2 + 1;
            if (want > s->stored + room) {
                msg_printf("Unexpected end of file encountered when reading [.oct].\n");
                return 1;
            }
            if (make_hf(s, s->cols, s->rows))
                return 1;
        }
        size_t n = (size_t)s->hf.xsize * s->hf.ysize;
        const char *p = line;
        while (s->stored < n) {
            if (!next_number(&p, s->end, &s->hf.data[s->stored])) {
                msg_printf("Unexpected end of file encountered when reading [.oct].\n");
                return 1;
            }
            s->stored++;
        }
        return 2;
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
    for (;;) {
        if (p >= s->end) {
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
            if (rc == 1)
                return 1;
            if (rc == 2)
                return 0;
            next = next < s->end && *next == '\n' ? next + 1 : next;
        } else {
            print_line("Do not understand the following:  ", q, eol);
        }
        p = next;
    }
}

}  // namespace

int read_oct(HF *out, const char *path)
{
    size_t len;
    char *text = (char *)file_slurp(path, &len);
    if (!text) {
        msg_printf("Could not open [.oct] input file.\n");
        return 1;
    }
    Oct_state s;
    memset(&s, 0, sizeof s);
    s.end = text + len;
    int rc = parse_oct(&s, text);
    free(text);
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

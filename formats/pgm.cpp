// Portable grey maps: "P2" text with 16-bit samples and "P5" binary with
// 8-bit samples (or two bytes per sample when the maxval says so).  The
// reader is also the content test of the load layer: files that begin with
// "GI" go to the GIF reader and anything that is no PGM to the MAT reader.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "formats/file_io.h"
#include "formats/hf_files.h"

namespace {

// A white-space separated token of at most 511 characters; 0 at the end.
int read_token(FILE *f, char *tok)
{
    int c;
    do
        c = getc(f);
    while (c != EOF && isspace(c));
    if (c == EOF)
        return 0;
    int n = 0;
    while (c != EOF && !isspace(c)) {
        if (n < 511)
            tok[n++] = (char)c;
        c = getc(f);
    }
    tok[n] = '\0';
    if (c != EOF)
        ungetc(c, f);
    return 1;
}

// The decimal integer at the start of a token; 0 when there is none, and
// anything beyond the int range counts as too large.
long long token_size(const char *tok)
{
    char *end;
    long long v = strtoll(tok, &end, 10);
    return end == tok ? 0 : v;
}

// The samples of a P5 body: one byte each up to maxval 255, two
// big-endian bytes each above it.
void p5_samples(const unsigned char *buf, size_t count, int wide, double maxval, float *out)
{
    if (!wide) {
        for (size_t i = 0; i < count; i++)
            out[i] = (float)(buf[i] / 255.0);
        return;
    }
    for (size_t i = 0; i < count; i++)
        out[i] = code16_to_unit((buf[2 * i] << 8) | buf[2 * i + 1], maxval);
}

// The sample text of a P2 file, read through one block buffer instead of a
// character at a time.  Tokens split at white space as read_token splits
// them; a token of at most nine digits is its own integer (exactly what
// strtof makes of it), anything else goes through strtof as written.
struct Text_block {
    FILE *f;
    unsigned char buf[1 << 16];
    size_t pos = 0, len = 0;

    int next()
    {
        if (pos == len) {
            len = fread(buf, 1, sizeof buf, f);
            pos = 0;
            if (len == 0)
                return EOF;
        }
        return buf[pos++];
    }
};

inline int is_blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The value of a whole code: the 16-bit codes of the usual maxval from a
// table made once per file, the rest as the reader has always computed it.
struct Code_values {
    double maxval;
    float *table = nullptr;

    float of(float code) const
    {
        if (code >= 0.0f && code <= 65535.0f && code == floorf(code))
            return table ? table[(long)code] : code16_to_unit((long)code, maxval);
        return (float)((double)code / maxval);
    }
};

// Reads up to want samples into data (null: count them only); returns the
// number of tokens read.
size_t p2_samples(FILE *f, float *data, size_t want, double maxval)
{
    Text_block *in = new (std::nothrow) Text_block;
    if (!in)
        return 0;
    in->f = f;
    Code_values values;
    values.maxval = maxval;
    // Below this many samples the table costs more than it saves.
    if (data && want > (1u << 18)) {
        values.table = (float *)malloc(65536 * sizeof(float));
        for (long n = 0; values.table && n < 65536; n++)
            values.table[n] = code16_to_unit(n, maxval);
    }
    char tok[512];
    size_t done = 0;
    int c = in->next();
    while (done < want) {
        while (c != EOF && is_blank(c))
            c = in->next();
        if (c == EOF)
            break;
        int len = 0, digits = 0, plain = 1;
        unsigned long whole = 0;
        while (c != EOF && !is_blank(c)) {
            if (len < 511)
                tok[len++] = (char)c;
            const unsigned d = (unsigned)c - '0';
            plain &= d <= 9;
            if (++digits <= 9)
                whole = whole * 10 + d;
            c = in->next();
        }
        if (data) {
            float code;
            if (plain && digits <= 9) {
                code = (float)whole;
            } else {
                tok[len] = '\0';
                code = strtof(tok, nullptr);
            }
            data[done] = values.of(code);
        }
        done++;
    }
    free(values.table);
    delete in;
    return done;
}

int report_short(unsigned long have, unsigned long want)
{
    msg_printf("%lu elements read.\n", have);
    msg_printf("Warning: %lu points missing.\n", want - have);
    return 1;
}

int read_pgm_body(FILE *f, HF *out, const char *)
{
    unsigned char magic[2];
    if (fread(magic, 1, 2, f) != 2) {
        msg_printf("Could not read file\n");
        return 1;
    }
    if (magic[0] == 'G' && magic[1] == 'I')
        return 2;
    int p5 = magic[0] == 'P' && magic[1] == '5';
    if (!p5 && !(magic[0] == 'P' && magic[1] == '2'))
        return 3;

    char tok[512];
    int got = read_token(f, tok);
    while (got && tok[0] == '#') {
        int c;
        do
            c = getc(f);
        while (c != EOF && c != '\n');
        got = read_token(f, tok);
    }
    long long w = got ? token_size(tok) : 0;
    long long h = read_token(f, tok) ? token_size(tok) : 0;
    double maxval = read_token(f, tok) ? strtod(tok, nullptr) : 0.0;
    // A maxval of 0 would make every sample infinite or NaN, and a P5
    // sample holds at most two bytes.
    if (!(maxval > 0.0) || (p5 && maxval >= 65536.0) || w < 1 || h < 1) {
        msg_printf("Could not read file\n");
        return 1;
    }
    if (!hf_size_ok(w, h, 1)) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    size_t want = (size_t)w * (size_t)h;
    long long left;
    if (p5) {
        getc(f);  // the one white-space character after the maxval
        int wide = maxval > 255.0;
        size_t bytes = want * (wide ? 2 : 1);
        left = file_bytes_left(f);
        if (left >= 0 && (unsigned long long)left < bytes)
            return report_short((unsigned long)(left / (wide ? 2 : 1)), (unsigned long)want);
        HF hf;
        if (hf_new(&hf, (int)w, (int)h, "fname"))
            return 1;
        // Read in slices so the byte buffer stays small.
        const size_t SLICE = 1 << 16;
        unsigned char *buf = (unsigned char *)malloc(SLICE * 2);
        if (!buf) {
            hf_free(&hf);
            msg_printf("Error: out of memory.\n");
            return 1;
        }
        size_t done = 0;
        while (done < want) {
            size_t n = want - done < SLICE ? want - done : SLICE;
            size_t bytes_n = n * (wide ? 2 : 1);
            size_t r = fread(buf, 1, bytes_n, f);
            size_t complete = r / (wide ? 2 : 1);
            p5_samples(buf, complete, wide, maxval, hf.data + done);
            done += complete;
            if (r != bytes_n)
                break;
        }
        free(buf);
        if (done < want) {
            hf_free(&hf);
            return report_short((unsigned long)done, (unsigned long)want);
        }
        msg_printf("%lu elements read.\n", (unsigned long)done);
        *out = hf;
        return 0;
    }

    // Every P2 sample takes at least one digit and one separator.
    left = file_bytes_left(f);
    HF hf;
    memset(&hf, 0, sizeof hf);
    int room = left < 0 || (unsigned long long)left / 2 + 1 >= want;
    if (room && hf_new(&hf, (int)w, (int)h, "fname"))
        return 1;
    size_t done = p2_samples(f, hf.data, want, maxval);
    if (done < want) {
        hf_free(&hf);
        return report_short((unsigned long)done, (unsigned long)want);
    }
    msg_printf("%lu elements read.\n", (unsigned long)done);
    *out = hf;
    return 0;
}

// Opens the file to be written and puts the header in; 0 when open.
int start_pgm(Save_file *s, HF hf, const char *path, const char *mode, char kind, int maxval)
{
    if (save_open_or_say(s, path, mode, "Could not open output file %s\n"))
        return 1;
    fprintf(s->f, "P%c\n%d %d\n%d\n", kind, hf.xsize, hf.ysize, maxval);
    return 0;
}

const char *const cant_write = "Could not write output file %s\n";

void p5_row(const float *p, unsigned char *out, int n)
{
    for (int x = 0; x < n; x++)
        out[x] = byte_code(p[x]);
}

}  // namespace

int read_pgm(HF *out, const char *path)
{
    int rc = read_opened(out, path, "Could not open input file\n", read_pgm_body);
    if (rc == 2)
        return read_gif(out, path);
    if (rc == 3)
        return read_mat(out, path);
    return rc;
}

int write_pgm_ascii(HF hf, const char *path)
{
    Save_file s;
    if (start_pgm(&s, hf, path, "w", '2', 65535))
        return 1;
    const float *p = hf.data;
    char line[11 * 12 + 2];
    for (int y = 0; y < hf.ysize; y++) {
        int k = 0, len = 0;
        for (int x = 0; x < hf.xsize; x++) {
            int n = to_int_trunc((long double)finite_or_zero(*p++) * 65535.0L);
            len += snprintf(line + len, sizeof line - len, "%d ", n);
            if (++k == 11 || x == hf.xsize - 1) {
                line[len++] = '\n';
                fwrite(line, 1, (size_t)len, s.f);
                k = len = 0;
            }
        }
    }
    return save_close_or_say(&s, path, cant_write);
}

int write_pgm_bin(HF hf, const char *path)
{
    Save_file s;
    if (start_pgm(&s, hf, path, "wb", '5', 255))
        return 1;
    return write_rows(&s, hf, (size_t)hf.xsize, p5_row, path, cant_write);
}

// Fixtures of the format tests: a scratch folder that goes away with its
// record, and every heightfield writer under one signature.
#ifndef MOX_TESTS_FORMAT_FIXTURES_H
#define MOX_TESTS_FORMAT_FIXTURES_H

#include <dirent.h>
#include <string.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hf.h"
#include "formats/hf_files.h"

// Gives the format tests a temporary folder, a generated field, a file reader and a table of
// writers that share one signature. A test builds a field with ramp, passes it with a path from
// Scratch to an entry of the table, and can compare the resulting files through slurp. The record
// that ramp returns belongs to the caller, who frees it with hf_free. A Scratch must outlive the
// use of its files, as its destructor removes the folder.
struct Scratch {
    char dir[64];
    Scratch()
    {
        strcpy(dir, "/tmp/mox-fmt-XXXXXX");
        // mkdtemp fills in the X's in place, so dir has to be a writable array; an empty dir marks
        // the failure, and tests assert dir[0] before going on.
        if (!mkdtemp(dir))
            dir[0] = '\0';
    }
    ~Scratch()
    {
        std::string cmd = std::string("rm -rf ") + dir;
        if (system(cmd.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", dir);
    }
    std::string path(const char *name) const { return std::string(dir) + "/" + name; }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        DIR *d = opendir(dir);
        // A folder that did not open makes the condition null at once, so the list comes back
        // empty.
        while (struct dirent *e = d ? readdir(d) : nullptr)
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                out.push_back(e->d_name);
        if (d)
            closedir(d);
        return out;
    }
};

// Samples rising from 0 to 1 through the rows.
inline HF ramp(int w, int h)
{
    HF hf;
    memset(&hf, 0, sizeof hf);
    if (hf_new(&hf, w, h, "ramp"))
        abort();
    // The divisor is the last index, so the ends are exact: 4 x 4 gives 0, 1/15 and so on up to 1.
    // It takes at least two samples.
    for (int i = 0; i < w * h; i++)
        hf.data[i] = (float)i / (float)(w * h - 1);
    hf_minmax_of(&hf);
    return hf;
}

// The whole file; empty when it cannot be read.
inline std::string slurp(const std::string &p)
{
    std::string s;
    FILE *f = fopen(p.c_str(), "rb");
    if (!f)
        return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

typedef int (*Writer)(HF, const char *);
// write_oct and write_mat take a third argument, so these wrappers supply it to fit Writer.
inline int oct_writer(HF hf, const char *p) { return write_oct(hf, p, "topo"); }
inline int mat_writer(HF hf, const char *p) { return write_mat(hf, p, "topo"); }

struct Named_writer {
    const char *name;
    Writer write;
};
// The names are also keys: a test skips "oct" and "mat" by comparing them.
const Named_writer writers[] = {
    {"pgm", write_pgm_ascii}, {"pg8", write_pgm_bin}, {"oct", oct_writer},
    {"mat", mat_writer},      {"tga", write_tga},     {"png", write_png},
    {"gif", write_gif},       {"pot", write_pot},
};

#endif

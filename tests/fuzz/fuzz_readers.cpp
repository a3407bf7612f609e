// libFuzzer target for the heightfield file readers.  Each build picks one
// reader with -DFUZZ_READER (see build.sh); the input bytes are written to
// a file of the reader's extension and loaded through the reader itself.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "formats/hf_files.h"

#ifndef FUZZ_READER
#define FUZZ_READER 0
#endif

namespace {

const struct { const char *ext; int (*read)(HF *, const char *); } readers[] = {
    {"pgm", read_pgm}, {"mat", read_mat}, {"oct", read_oct}, {"tga", read_tga},
    {"png", read_png}, {"gif", read_gif}, {"pot", read_pot}, {"bmp", read_bmp},
    {"pcx", read_pcx},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path;
    if (path.empty())
        path = "/tmp/mox-fuzz-" + std::to_string(getpid()) + "." + readers[FUZZ_READER].ext;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    HF hf;
    memset(&hf, 0, sizeof hf);
    if (readers[FUZZ_READER].read(&hf, path.c_str()) == 0) {
        // A loaded heightfield is whole: touch every sample.
        volatile float sum = 0;
        size_t n = (size_t)hf.xsize * hf.ysize * (hf.complex ? 2 : 1);
        for (size_t i = 0; i < n; i++)
            sum = sum + hf.data[i];
        hf_free(&hf);
    }
    return 0;
}

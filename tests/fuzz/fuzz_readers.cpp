// libFuzzer target for the heightfield file readers.  Each target is built
// with -DFUZZ_READER=read_<format> (tests/fuzz/CMakeLists.txt) and loads
// every input through that reader.  The input never touches the disk: it
// is written into one anonymous memory file (memfd) that the reader opens
// by its /proc/self/fd path, as it would open any file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "formats/hf_files.h"

#ifndef FUZZ_READER
#error "build with -DFUZZ_READER=read_<format>"
#endif

namespace {

int memory_file = -1;
char memory_path[64];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    memory_file = memfd_create("mox-fuzz", 0);
    if (memory_file < 0) {
        perror("memfd_create");
        return 1;
    }
    snprintf(memory_path, sizeof memory_path, "/proc/self/fd/%d", memory_file);
    hooks_reset();
    hooks.msg_tap = [](const char *) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (memory_file < 0 || ftruncate(memory_file, 0) != 0 ||
        pwrite(memory_file, data, size, 0) != (ssize_t)size)
        return 0;
    HF hf;
    memset(&hf, 0, sizeof hf);
    if (FUZZ_READER(&hf, memory_path) == 0) {
        // A loaded heightfield is whole: touch every sample.
        volatile float sum = 0;
        size_t n = (size_t)hf.xsize * hf.ysize * (hf.complex ? 2 : 1);
        for (size_t i = 0; i < n; i++)
            sum = sum + hf.data[i];
        hf_free(&hf);
    }
    return 0;
}

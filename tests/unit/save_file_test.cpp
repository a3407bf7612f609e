// Saving: a save that fails part-way leaves the file that was there before
// as it was, with no stray file beside it; links and permissions survive a
// save; devices are written in place.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hf.h"
#include "engine/hooks.h"
#include "formats/file_io.h"
#include "formats/hf_files.h"
#include "tests/unit/format_fixtures.h"

namespace {

std::string said;
void tap(const char *text) { said += text; }

// Samples that no format compresses much.
HF noise(int w, int h)
{
    HF hf = ramp(w, h);
    unsigned s = 12345;
    for (int i = 0; i < w * h; i++) {
        s = s * 1103515245u + 12345u;
        hf.data[i] = (float)((s >> 8) & 0xFFFF) / 65535.0f;
    }
    hf_minmax_of(&hf);
    return hf;
}

// Runs the writer with files limited to limit bytes, as on a full disk.
int write_limited(Writer w, HF hf, const char *path, rlim_t limit)
{
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit lim = old;
    lim.rlim_cur = limit;
    void (*was)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &lim);
    int rc = w(hf, path);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, was);
    return rc;
}

}  // namespace

TEST(SaveFile, FailedSaveKeepsTheOldFile)
{
    hooks_reset();
    hooks.msg_tap = tap;
    HF small = noise(4, 4), big = noise(300, 200);
    for (const auto &w : writers) {
        SCOPED_TRACE(w.name);
        Scratch d;
        std::string path = d.path("t.out");
        ASSERT_EQ(w.write(small, path.c_str()), 0);
        std::string before = slurp(path);
        said.clear();
        EXPECT_EQ(write_limited(w.write, big, path.c_str(), 4096), 1);
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_EQ(slurp(path), before);
        EXPECT_EQ(d.names(), std::vector<std::string>{"t.out"});
        // And a save that goes through replaces it.
        ASSERT_EQ(w.write(big, path.c_str()), 0);
        EXPECT_GT(slurp(path).size(), 4096u);
        EXPECT_EQ(d.names(), std::vector<std::string>{"t.out"});
    }
    hf_free(&small);
    hf_free(&big);
    hooks_reset();
}

TEST(SaveFile, LinksPermissionsAndDevices)
{
    hooks_reset();
    hooks.msg_tap = tap;
    HF hf = noise(8, 8);
    Scratch d;
    std::string file = d.path("real.pgm"), link = d.path("link.pgm");
    ASSERT_EQ(write_pgm_ascii(hf, file.c_str()), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.pgm", link.c_str()), 0);
    HF other = noise(3, 2);
    ASSERT_EQ(write_pgm_ascii(other, link.c_str()), 0);
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(slurp(file).substr(0, 7), "P2\n3 2\n");
    EXPECT_EQ(d.names().size(), 2u);
    // A device is written where it is.
    EXPECT_EQ(write_pgm_ascii(hf, "/dev/null"), 0);
    Save_file s;
    ASSERT_EQ(save_open(&s, "/dev/null", "w"), 0);
    EXPECT_EQ(s.temp, nullptr);
    EXPECT_EQ(save_close(&s, 1), 0);
    hf_free(&hf);
    hf_free(&other);
    hooks_reset();
}

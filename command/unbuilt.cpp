// Operations of later stages of building.  Each answers NOT_BUILT, which
// the dispatcher reports as "<word>: not built yet"; a stage that builds
// an operation deletes its stub here.
#include "engine/hooks.h"
#include "engine/hf.h"

#include "command/filesys.h"
#include "command/housekeeping.h"
#include "command/log.h"
#include "command/loops.h"
#include "command/macros.h"
#include "command/script.h"
#include "command/terrain_cmds.h"
#include "command/view_cmds.h"
#include "engine/arith.h"
#include "engine/basin.h"
#include "engine/complex_ops.h"
#include "engine/craters.h"
#include "engine/fft.h"
#include "engine/filters.h"
#include "engine/generators.h"
#include "engine/histogram.h"
#include "engine/local_ops.h"
#include "engine/noise.h"
#include "engine/resize.h"
#include "engine/spectral.h"
#include "engine/textpic.h"
#include "engine/tile.h"
#include "engine/warps.h"
#include "formats/exports.h"
#include "formats/file_types.h"

// ---- Engine I: tile test, simple generators, arithmetic, craters, histograms
int hf_tiles(const HF *, int) { return NOT_BUILT; }
int tile_check(int) { return NOT_BUILT; }
int gen_random(int, int) { return NOT_BUILT; }
int hf_zero(int, int) { return NOT_BUILT; }
int hf_const(int, int, double) { return NOT_BUILT; }
int hf_delta(int, int, int, int, double) { return NOT_BUILT; }
int add_gauss(double, double, double, double) { return NOT_BUILT; }
int add_ring(double, double, double, double, double) { return NOT_BUILT; }
int yslope(double, double, double) { return NOT_BUILT; }
int smooth_hf(double) { return NOT_BUILT; }
int flattop(double, double, double) { return NOT_BUILT; }
int normalize(double, double) { return NOT_BUILT; }
int negate() { return NOT_BUILT; }
int diff(const char *) { return NOT_BUILT; }
int oneop(const char *, double, double) { return NOT_BUILT; }
int composit(const char *, int, int, double) { return NOT_BUILT; }
int c_composit(const char *, int, int) { return NOT_BUILT; }
int gen_craters(int, double, double, double) { return NOT_BUILT; }
int equalize(double) { return NOT_BUILT; }
int hshift(double) { return NOT_BUILT; }
int show_histogram(Token *, int) { return NOT_BUILT; }

// ---- Engine II: Fourier transform, complex operations, spectral synthesis, filters, noise
int hf_fft(int, int) { return NOT_BUILT; }
int cswap() { return NOT_BUILT; }
int c_join() { return NOT_BUILT; }
int csplit() { return NOT_BUILT; }
int cdiff() { return NOT_BUILT; }
int cint() { return NOT_BUILT; }
int cmag() { return NOT_BUILT; }
int convert(int) { return NOT_BUILT; }
int gen_fsynth(int, double) { return NOT_BUILT; }
int spectral_fill(int, int, double) { return NOT_BUILT; }
int h_fourfilt(double, double, const char *) { return NOT_BUILT; }
int h_realfilt(double, double, const char *) { return NOT_BUILT; }
int gen_hmf(int, double, double, double, double, double, double) { return NOT_BUILT; }
int gen_rmf(int, double, double, double, double, double, double, int) { return NOT_BUILT; }
int gen_turbulence(int, double, double, double) { return NOT_BUILT; }

// ---- Engine III: resizing, basins, composite terrain commands, local operators, warps
int rescale(int, int) { return NOT_BUILT; }
int clip(int, int, int, int) { return NOT_BUILT; }
int half() { return NOT_BUILT; }
int h_double(double, double) { return NOT_BUILT; }
int join(int) { return NOT_BUILT; }
int fillb(int) { return NOT_BUILT; }
int find_ua() { return NOT_BUILT; }
int rotate(int) { return NOT_BUILT; }
int peak(double, double) { return NOT_BUILT; }
int translate(double, double, double, double) { return NOT_BUILT; }
int trans(int, int) { return NOT_BUILT; }
int blocken(int) { return NOT_BUILT; }
int slope(const char *, double, int) { return NOT_BUILT; }
int reflect(char) { return NOT_BUILT; }
int zedge(double, double) { return NOT_BUILT; }
int nsmooth(int, double, double) { return NOT_BUILT; }
int twist_bloom(int, double, double, double) { return NOT_BUILT; }
int cwarp(double) { return NOT_BUILT; }
int sample(int, Token *) { return NOT_BUILT; }
int cmd_plasma(int, Token *) { return NOT_BUILT; }
int cmd_erode(int, Token *) { return NOT_BUILT; }

// ---- File formats
int load_cmd(const char *) { return NOT_BUILT; }
int save_cmd(const char *) { return NOT_BUILT; }

// ---- Command language: macros, loops, scripts, log, housekeeping, file system
int set_macro(const char *, const char *) { return NOT_BUILT; }
int unset_macro(const char *) { return NOT_BUILT; }
int list_macros() { return NOT_BUILT; }
int for_loop(double, double, double, const char *) { return NOT_BUILT; }
int script_run() { return NOT_BUILT; }
int startlog(const char *) { return NOT_BUILT; }
int stoplog() { return NOT_BUILT; }
int cmd_cd(int, Token *) { return NOT_BUILT; }
int cmd_cdup(int, Token *) { return NOT_BUILT; }
int cmd_sleep(int, Token *) { return NOT_BUILT; }
int cmd_run(int, Token *) { return NOT_BUILT; }
int cmd_quit(int, Token *) { return NOT_BUILT; }
int list_dir(const char *) { return NOT_BUILT; }
int list_hf_files(const char *) { return NOT_BUILT; }
int rm_file(const char *) { return NOT_BUILT; }
int tick() { return NOT_BUILT; }
int tock() { return NOT_BUILT; }

// ---- Views, text picture, exports and the speaker
int cmd_eye(int, Token *) { return NOT_BUILT; }
int cmd_lookat(int, Token *) { return NOT_BUILT; }
int cmd_light(int, Token *) { return NOT_BUILT; }
int cmd_fov(int, Token *) { return NOT_BUILT; }
int cmd_forward(int, Token *) { return NOT_BUILT; }
int cmd_back(int, Token *) { return NOT_BUILT; }
int cmd_up(int, Token *) { return NOT_BUILT; }
int cmd_down(int, Token *) { return NOT_BUILT; }
int cmd_right(int, Token *) { return NOT_BUILT; }
int cmd_left(int, Token *) { return NOT_BUILT; }
int tshow(int, int) { return NOT_BUILT; }
int save_orb(const char *) { return NOT_BUILT; }
int savepov(const char *) { return NOT_BUILT; }
int speaker_beep() { return NOT_BUILT; }

// ---- Command language state (scripts, log, macros)
FILE *in_stream;
int script_depth;
int script_stop;
int logging;
char log_menu_label[16] = "Start Lo&g";
void log_line(const char *) {}
void log_close() {}
int stream_push() { return 0; }
int stream_pop() { return 0; }
int run_macro(const char *) { return -1; }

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
#include "formats/hf_files.h"

// ---- File formats
int write_raw(HF, const char *) { return NOT_BUILT; }

// ---- Views, text picture and exports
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

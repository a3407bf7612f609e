// Operations of later stages of building.  Each answers NOT_BUILT, which
// the dispatcher reports as "<word>: not built yet"; a stage that builds
// an operation deletes its stub here.
#include "command/view_cmds.h"
#include "engine/hf.h"
#include "engine/hooks.h"
#include "formats/exports.h"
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
int save_orb(const char *) { return NOT_BUILT; }
int savepov(const char *) { return NOT_BUILT; }

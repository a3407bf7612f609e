// Operations of later stages of building.  Each answers NOT_BUILT, which
// the dispatcher reports as "<word>: not built yet"; a stage that builds
// an operation deletes its stub here.
#include "engine/hf.h"
#include "engine/hooks.h"
#include "engine/textpic.h"
#include "formats/hf_files.h"

// ---- Text picture
int tshow(int, int) { return NOT_BUILT; }

// Stands in front of <png.h> for the units of engine/ and command/, which
// never use the graphics or image libraries (what they need from the front
// end goes through engine/hooks.h).  Any other target gets the real header.
#ifdef MOX_LAYER_NO_LIBS
#error "engine/ and command/ never include <png.h>: use the hook table (engine/hooks.h) or put the code in formats/ or frontend/"
#else
#include_next <png.h>
#endif

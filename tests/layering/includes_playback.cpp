// Compiled with the include roots a language server source sees: the playback layer above it
// must not be among them.
#include "playback/demo_run.h"

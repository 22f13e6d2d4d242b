// Built as a source of the studio's model: the panels above it must not be reachable.
#include "studio_view/studio.h"

// Compiled with the include roots a bitmap source sees: the graph layer below is there.
#include "graph/operator.h"

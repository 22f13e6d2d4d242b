// Built as a source of the studio's panels: the model below them is there.
#include "studio/edit_session.h"

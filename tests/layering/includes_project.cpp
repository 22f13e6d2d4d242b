// Compiled with the include roots a language server source sees: the project library is there.
#include "project/text_format/source_numbers.h"

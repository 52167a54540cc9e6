// Moved: the board level builder is tests/support/board_level.h.
#include "../support/board_level.h"

// Moved: the hook recorder is tests/support/recorder.h.
#include "../../support/recorder.h"

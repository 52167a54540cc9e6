// Moved: the content probe is tests/support/content_probe.h.
#include "../../support/content_probe.h"

// The leak check's exit hook for the window's tests; see virtual_display.h.
#include "virtual_display.h"

// Read by LeakSanitizer before its check at exit; without a sanitizer nothing calls it.
extern "C" int __lsan_is_turned_off() { return testing_support::displayWasHeld ? 1 : 0; }

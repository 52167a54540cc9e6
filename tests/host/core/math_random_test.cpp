#include "host/core/world.h"

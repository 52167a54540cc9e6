// Registration of the Animator component.
#include "host/animation/animation.h"

#include "host/animation/animator.h"
#include "host/core/fields.h"

namespace host::animation {

void registerComponents() {
    registry().add<Animator>("Animator");
}

}  // namespace host::animation

// WASDMovement: moves its entity over the horizontal plane while W, A, S or D is held; a keyboard aid with no
// touch counterpart.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"

namespace game {

class WASDMovement : public host::Component {
public:
    /// World units per second.
    float speed = 20;

    static void declare(host::Fields<WASDMovement>& f);
    /// Takes the letters for itself: in its scene they no longer steer the ghost.
    void onCreate() override;
    /// W and S move along +z and -z, D and A along +x and -x; opposite keys cancel, y never changes.
    void onFrame() override;
};

}  // namespace game

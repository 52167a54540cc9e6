// SpecialStickmenCatcher: a trigger volume that removes the whole hierarchy of whatever enters it on layer 16.
#pragma once

#include "host/core/component.h"

namespace game {

class SpecialStickmenCatcher : public host::Component {
public:
    /// Layer of the entities a catcher removes; set only by authored templates.
    static constexpr int kCaughtLayer = 16;

    /// Destroys the root of other's hierarchy when other's entity is on the caught layer.
    void onOverlapBegin(host::Collider& other) override;
};

}  // namespace game

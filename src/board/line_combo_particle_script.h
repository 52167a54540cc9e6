// LineComboParticleScript: the streak effect that flies along a completed row, line or diagonal and removes
// itself one second after it arrives.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/task.h"

namespace game {

class LineComboParticleScript : public host::Component {
public:
    /// Flight speed, world units per second; set by the wall.
    float Speed = 0;
    /// Unit flight direction; the zero vector means the streak does not move. Set by the wall.
    host::Vec3 Dir{0, 0, 0};
    /// End point in world space; the zero vector means no end point unless set with SetEndPos.
    host::Vec3 EndPos{0, 0, 0};

    /// Sets EndPos and marks it as a real end point, so an end point at the world origin is honoured.
    void SetEndPos(host::Vec3 endPos);
    /// True once the streak has arrived (it no longer moves and its removal is pending).
    bool arrived() const { return !allowMovement; }

    void onFrame() override;

    static void declare(host::Fields<LineComboParticleScript>& f);

private:
    /// Removes the streak's entity one second after its arrival.
    host::Task WaitForDestroy();
    bool hasEndPos() const;

    bool allowMovement = true;
    bool endPosSet = false;
};

}  // namespace game

// LineComboParticleScript: streak flight, arrival and delayed removal; see line_combo_particle_script.h.
#include "board/line_combo_particle_script.h"

#include <glm/geometric.hpp>

#include "host/core/entity.h"
#include "host/core/scene.h"

namespace game {

void LineComboParticleScript::SetEndPos(host::Vec3 endPos) {
    EndPos = endPos;
    endPosSet = true;
}

bool LineComboParticleScript::hasEndPos() const {
    return endPosSet || !host::approximatelyEqual(EndPos, host::Vec3{0, 0, 0});
}

void LineComboParticleScript::onFrame() {
    host::Entity& self = entity();
    if (allowMovement && !host::approximatelyEqual(Dir, host::Vec3{0, 0, 0})) {
        const host::Vec3 from = self.position();
        const host::Vec3 step = Dir * delta() * Speed;
        host::Vec3 to = from + step;
        // A streak fast enough to skip past its end point in one frame would otherwise fly on for ever: it stops
        // at the point of this frame's path nearest the end point when that point is within arrival range.
        const float stepSquared = glm::dot(step, step);
        if (hasEndPos() && stepSquared > 0 && host::distance(to, EndPos) >= 1.0f) {
            const float t = glm::clamp(glm::dot(EndPos - from, step) / stepSquared, 0.0f, 1.0f);
            const host::Vec3 nearest = from + step * t;
            if (host::distance(nearest, EndPos) < 1.0f) to = nearest;
        }
        self.translate(to - from, host::Space::World);
    }
    if (hasEndPos() && host::distance(self.position(), EndPos) < 1.0f) {
        if (allowMovement) startTask(WaitForDestroy());
        allowMovement = false;
    }
}

host::Task LineComboParticleScript::WaitForDestroy() {
    co_await wait(1.0f);
    scene().destroy(entity());
}

void LineComboParticleScript::declare(host::Fields<LineComboParticleScript>& f) {
    HOST_FIELD(f, Speed);
    HOST_FIELD(f, Dir);
    HOST_FIELD(f, EndPos);
}

}  // namespace game

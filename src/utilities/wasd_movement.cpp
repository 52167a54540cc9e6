// WASDMovement: the movement step; see wasd_movement.h.
#include "utilities/wasd_movement.h"

#include "host/core/entity.h"
#include "host/core/input.h"
#include "host/core/scene.h"

namespace game {

void WASDMovement::declare(host::Fields<WASDMovement>& f) { HOST_FIELD(f, speed); }

void WASDMovement::onCreate() { scene().system<host::LetterKeysTaken>(); }

void WASDMovement::onFrame() {
    // At the default speed of 20, a frame of 0.05 seconds gives a step of 1 unit, so the pace
    // doesn't depend on the frame rate.
    const float d = speed * delta();
    const host::InputState& keys = input();
    host::Vec3 p = entity().position();
    // Each axis gets the full step, so W and D together move the entity about 1.41 times as far.
    if (keys.keyHeld(host::Key::W)) p.z += d;
    if (keys.keyHeld(host::Key::S)) p.z -= d;
    if (keys.keyHeld(host::Key::D)) p.x += d;
    if (keys.keyHeld(host::Key::A)) p.x -= d;
    entity().setPosition(p);
}

}  // namespace game

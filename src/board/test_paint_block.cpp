// TestPaintBlock: joystick and W, A, S, D movement in the wall's plane and the side switch; see test_paint_block.h.
#include "board/test_paint_block.h"

#include "host/core/entity.h"
#include "host/core/input.h"
#include "host/render/renderer.h"

namespace game {

void TestPaintBlock::onFirstFrame() { applySide(); }

void TestPaintBlock::onFrame() {
    const host::InputState& in = input();
    // The joystick axes (on-screen stick, arrow keys, gamepad) and W, A, S, D steer the block alike.
    host::Vec2 axes = in.joystick;
    if (in.keyHeld(host::Key::W)) axes.y += 1;
    if (in.keyHeld(host::Key::S)) axes.y -= 1;
    if (in.keyHeld(host::Key::D)) axes.x += 1;
    if (in.keyHeld(host::Key::A)) axes.x -= 1;
    axes = glm::clamp(axes, host::Vec2(-1), host::Vec2(1));
    entity().translate(host::Vec3(axes.x, axes.y, 0) * (Speed * delta()), host::Space::World);
    if (in.keyPressed(host::Key::Space)) {
        Friendly = !Friendly;
        applySide();
    }
}

void TestPaintBlock::applySide() {
    struct Walk {
        static void tag(host::Entity& e, const char* t) {
            e.setTag(t);
            for (auto& c : e.children()) tag(*c, t);
        }
    };
    Walk::tag(entity(), Friendly ? "Friendly" : "Enemy");
    const std::shared_ptr<host::Material>& look = Friendly ? FriendlyLook : EnemyLook;
    if (look)
        for (host::Ref<host::Renderer>& r : entity().getComponentsInChildren<host::Renderer>()) r->setMaterial(look);
}

void TestPaintBlock::declare(host::Fields<TestPaintBlock>& f) {
    HOST_FIELD(f, Speed, host::atLeast(0));
    HOST_FIELD(f, Friendly);
    HOST_FIELD(f, FriendlyLook, host::optional);
    HOST_FIELD(f, EnemyLook, host::optional);
}

}  // namespace game

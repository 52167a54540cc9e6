// TestPaintBlock: keyboard movement in the wall's plane and the side switch; see test_paint_block.h.
#include "board/test_paint_block.h"

#include "host/core/entity.h"
#include "host/core/input.h"
#include "host/render/renderer.h"

namespace game {

void TestPaintBlock::onFirstFrame() { applySide(); }

void TestPaintBlock::onFrame() {
    const host::InputState& in = input();
    const float d = Speed * delta();
    host::Vec3 step{0, 0, 0};
    if (in.keyHeld(host::Key::W)) step.y += d;
    if (in.keyHeld(host::Key::S)) step.y -= d;
    if (in.keyHeld(host::Key::D)) step.x += d;
    if (in.keyHeld(host::Key::A)) step.x -= d;
    entity().translate(step, host::Space::World);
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
    f.field("Speed", &TestPaintBlock::Speed, host::atLeast(0))
        .field("Friendly", &TestPaintBlock::Friendly)
        .field("FriendlyLook", &TestPaintBlock::FriendlyLook, host::optional)
        .field("EnemyLook", &TestPaintBlock::EnemyLook, host::optional);
}

}  // namespace game

// Registration of the board components; see register.h.
#include "board/register.h"

#include "board/board_shape.h"
#include "board/cell.h"
#include "board/line_combo_particle_script.h"
#include "board/multiplier.h"
#include "board/test_paint_block.h"
#include "board/wall.h"
#include "host/core/fields.h"

namespace game {

void registerBoardComponents() {
    host::Registry& r = host::registry();
    r.add<Wall>("Wall");
    r.add<Cell>("Cell");
    r.add<LineComboParticleScript>("LineComboParticleScript");
    r.add<Multiplier>("Multiplier");
    r.add<TestPaintBlock>("TestPaintBlock");
    // A board that breaks its shape rule never starts: the loader reports each broken rule at its field.
    r.addSceneCheck("board shape", [](const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
        for (const BoardShapeError& e : checkBoardShape(scene)) issues.push_back({e.component, e.field, e.what});
    });
}

}  // namespace game

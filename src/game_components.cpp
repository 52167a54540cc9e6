// Registers every component type and asset kind that content may name; see game_components.h.
#include "game_components.h"

#include "board/register.h"
#include "host/animation/animation.h"
#include "host/physics/physics_world.h"
#include "host/render/register.h"
#include "host/ui/register.h"
#include "level/register.h"
#include "shapes/register.h"
#include "stickmen/register.h"
#include "turrets/register.h"
#include "utilities/register.h"

namespace game {

// Host modules go first, then the game's. Each module lists its own types in its register
// function, so a new type is added there and only a new module needs a call here. The board's call
// also installs its scene checks.
void registerAllComponents() {
    host::physics::registerComponents();
    host::render::registerComponents();
    host::ui::registerComponents();
    host::animation::registerComponents();
    registerLevelComponents();
    registerBoardComponents();
    registerShapesComponents();
    registerStickmenComponents();
    registerTurretsComponents();
    registerUtilitiesComponents();
}

}  // namespace game

// Cell: set-up, painting in both modes, blanking and the multiplier badge; see cell.h.
#include "board/cell.h"

#include "board/board_listeners.h"
#include "board/trace_events.h"
#include "board/wall.h"
#include "host/animation/animator.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/physics/collider.h"
#include "host/render/mesh_filter.h"
#include "host/render/particle_effect.h"
#include "host/render/renderer.h"
#include "level/level_manager.h"

namespace game {

namespace {
const host::Quat kNoRotation{1, 0, 0, 0};
/// Where a knocked-off dummy appears, relative to its cell: below and in front of the wall.
const host::Vec3 kDummyOffset{0, -1.25f, 3};
}  // namespace

// ---- Set-up ----

void Cell::onCreate() {
    // The order matters here: TurnOffMulti() uses the wall, the badge's mesh filter and the
    // curtain, and CellStickmanSetUP() uses the wall, so these references are filled in first. The
    // badge and the curtain are found by position, as children 0 and 1 of the cell; reordering the
    // children breaks this.
    host::Entity& self = entity();
    rend = self.getComponent<host::Renderer>();
    // Remembered before any paint, since ChangeToDefaultMaterial() restores this one when the cell
    // is blanked.
    defaultMaterial = rend->sharedMaterial();
    levelManager = scene().mainCamera()->getComponent<LevelManager>();
    wall = self.getComponentInParent<Wall>();
    host::Ref<host::Entity> badge = self.child(0);
    multiplierMeshFilter = badge->getComponent<host::MeshFilter>();
    multiplierAnimator = badge->getComponent<host::Animator>();
    multiplierCurtain = self.child(1);
    multiplierCurtain->setActive(false);
    TurnOffMulti();
    CellStickmanSetUP();
}

void Cell::CellStickmanSetUP() {
    host::Entity& self = entity();
    // The figure is spawned once and kept hidden. Painting in tic-tac-toe mode then only shows it
    // and changes its material, and blanking hides it again.
    cellStickman = scene().spawn(wall->CellStickman, self.position(), kNoRotation);
    cellStickman->setPosition(self.position() + wall->CellStickmanOffset);
    cellStickman->setRotation(host::eulerDegrees(0, 180, 0));
    cellStickman->setActive(false);
}

// ---- Blanking and multipliers ----

void Cell::ChangeToDefaultMaterial() {
    rend->setMaterial(defaultMaterial);
    // friendly keeps its old value, which means nothing while colored is false; test colored
    // first, as the painting code does. A multiplier on the cell is not touched.
    colored = false;
    cellStickman->setActive(false);
}

void Cell::TurnOnMulti() {
    multiplierCurtain->setActive(true);
    multi = true;
    multiplyAmount = random().range(2, 10);
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::multiplier_placed>().field("cell", boardIndex()).field("amount", multiplyAmount);
    // Entry 0 is the plain badge, so multiplier 2 uses entry 1 and multiplier 9 uses entry 8.
    const std::size_t meshIndex = static_cast<std::size_t>(multiplyAmount - 1);
    // The board's shape check guarantees nine badge meshes; a short list leaves the badge as it was.
    if (meshIndex < wall->MultiplierMeshes.size()) multiplierMeshFilter->mesh = wall->MultiplierMeshes[meshIndex];
    multiplierAnimator->setTrigger("TurnOn");
}

void Cell::TurnOffMulti() {
    // multiplyAmount keeps its last value; only the flag, the badge mesh and the curtain go back.
    multi = false;
    if (!wall->MultiplierMeshes.empty()) multiplierMeshFilter->mesh = wall->MultiplierMeshes[0];
    multiplierCurtain->setActive(false);
}

// ---- Painting ----

void Cell::onOverlapBegin(host::Collider& other) {
    host::Entity& otherEntity = other.entity();
    // The wall's mode decides which tags count: "Friendly" and "Enemy" in classic mode,
    // "Fshootable" and "Eshootable" in tic-tac-toe. Colliders with other tags leave the cell as it
    // is.
    if (!wall->TicTacToe) {
        paintClassic(otherEntity);
        return;
    }
    if (otherEntity.compareTag("Fshootable"))
        paintTicTacToe(other, true);
    else if (otherEntity.compareTag("Eshootable"))
        paintTicTacToe(other, false);
}

void Cell::paintClassic(const host::Entity& other) {
    const bool byFriendly = other.compareTag("Friendly");
    if (!byFriendly && !other.compareTag("Enemy")) return;
    const LevelManager& level = *levelManager;
    rend->setMaterial(byFriendly ? level.FriendlyMaterial : level.EnemyMaterial);
    // Traced before colored and friendly are overwritten, because the event also reports what the
    // cell was.
    if (world().trace().enabled())
        tracePaint(byFriendly, other.getComponentInParent<PaintingBlock>() ? "block" : "shape", colored, friendly);
    // Only a change of owner counts as a flip. A first paint or a repaint by the same side shows
    // no particles; when blue takes a red cell, the particles get red's material, the side that
    // lost it.
    const bool flips = colored && friendly != byFriendly;
    if (flips) spawnColorFlip(byFriendly ? level.EnemyMaterial : level.FriendlyMaterial);
    colored = true;
    friendly = byFriendly;
    // Asked for last, so a picker that looks at the board already finds this cell painted red.
    if (!byFriendly) requestEnemyTarget();
}

void Cell::spawnColorFlip(const std::shared_ptr<host::Material>& lostMaterial) {
    host::Ref<host::Entity> effect = scene().spawn(wall->ColorChangeParticles, entity().position(), kNoRotation);
    if (host::Ref<host::ParticleEffect> particles = effect->getComponentInChildren<host::ParticleEffect>())
        particles->setMaterial(lostMaterial);
}

void Cell::paintTicTacToe(host::Collider& other, bool shooterFriendly) {
    const LevelManager& level = *levelManager;
    cellStickman->setActive(true);
    if (host::Ref<host::Renderer> figure = cellStickman->getComponentInChildren<host::Renderer>())
        figure->setMaterial(shooterFriendly ? level.FriendlyMaterial : level.EnemyMaterial);

    // A shot destroyed earlier in this frame is still here until the frame ends and still counts; the cooldown
    // is what keeps its other bones from repainting this cell.
    host::Ref<CellShot> shot = other.entity().getComponentInParent<CellShot>();
    if (shot) {
        // The velocity is read before the shot is destroyed, and only its direction is passed on
        // to the dummy.
        const host::Vec3 direction = host::normalize(shot->shotVelocity());
        scene().destroy(shot->entity());
        // This runs before the new owner is stored, since the old one decides whose dummy falls.
        // Say a blue shot hits a red cell: the first bone knocks off a red dummy and turns the
        // cell blue. A second bone in the same frame finds the cell already blue and
        // allowColorChange false, so it does nothing more. In a later frame another blue shot
        // would knock off a blue dummy.
        if (colored) {
            if (friendly != shooterFriendly)
                knockOffDummy(friendly, direction);
            else if (allowColorChange)
                knockOffDummy(shooterFriendly, direction);
        }
        if (allowColorChange) {
            if (world().trace().enabled()) tracePaint(shooterFriendly, "shot", colored, friendly);
            colored = true;
            friendly = shooterFriendly;
            startTask(ColorChangeCooldown());
        }
    }
    if (!shooterFriendly) requestEnemyTarget();
}

void Cell::knockOffDummy(bool dummyFriendly, host::Vec3 direction) {
    const host::Vec3 here = entity().position();
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::dummy>().field("cell", boardIndex()).field("side", dummyFriendly ? "friendly" : "enemy");
    const host::TemplateRef& dummyTemplate =
        dummyFriendly ? wall->FriendlyReplacedDummyStickman : wall->EnemyReplacedDummyStickman;
    // Without a template for this side no dummy appears, but the change particles below still do.
    if (dummyTemplate) {
        host::Ref<host::Entity> dummy = scene().spawn(dummyTemplate, here + kDummyOffset, kNoRotation);
        if (host::Ref<KnockedOffDummy> ragdoll = dummy->getComponent<KnockedOffDummy>()) ragdoll->throwAlong(direction);
    }
    scene().spawn(wall->StickmanChangeParticles, here + wall->StickmanChangeParticlesOffset, kNoRotation);
}

host::Task Cell::ColorChangeCooldown() {
    // From here until the end of the frame the cell accepts no further change of owner, however
    // many bones touch it; the next frame's shots count again.
    allowColorChange = false;
    co_await endOfFrame();
    allowColorChange = true;
}

void Cell::requestEnemyTarget() {
    // A red marker that a second player steers (a Ghost) picks nothing.
    if (host::Ref<EnemyTargetPicker> marker = levelManager->EnemyGhost->getComponent<EnemyTargetPicker>())
        marker->PickTargetMethod();
}

// Searches the level's list for this very entity, so the cost grows with the board. The result is
// -1 when there is no level manager or the cell is not listed, and the trace events then carry
// that -1.
int Cell::boardIndex() const {
    const LevelManager* level = levelManager.get();
    if (!level) return -1;
    const host::Entity* self = &entity();
    for (std::size_t i = 0; i < level->CellTransfoms.size(); ++i)
        if (level->CellTransfoms[i].get() == self) return static_cast<int>(i);
    return -1;
}

// Callers pass the cell's state from before the paint. wasColored is tested first because
// wasFriendly says nothing about a blank cell.
void Cell::tracePaint(bool byFriendly, const char* by, bool wasColored, bool wasFriendly) {
    world()
        .trace()
        .event<events::paint>()
        .field("cell", boardIndex())
        .field("side", byFriendly ? "friendly" : "enemy")
        .field("by", by)
        .field("was", !wasColored   ? "blank"
                      : wasFriendly ? "friendly"
                                    : "enemy");
}

}  // namespace game

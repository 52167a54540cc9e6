// Bot: reading the level, choosing the cell and steering the ghost with the joystick axes; see bot.h.
#include "autoplay/bot.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "board/cell.h"
#include "board/wall.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/physics/box_collider.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_layer.h"
#include "level/level_manager.h"
#include "level/ui_manager.h"
#include "shapes/ghost.h"
#include "shapes/shape.h"
#include "shapes/shape_spawner.h"
#include "turrets/turret.h"

namespace game::autoplay {

namespace {
/// A held cell gives way at a second look only to one better by this much (a fraction of one blue cell's worth).
constexpr double kSwitchMargin = 2;
/// Value lost per wall unit the ghost has to travel: breaks ties towards the nearer cell.
constexpr double kTravelCost = 0.05;
/// In restricted movement the bot lets go this near its cell: the pull to the nearest target does the rest.
constexpr float kLetGo = 0.4f;
/// In free movement it stops pushing this near its aim point.
constexpr float kStopAt = 0.02f;

host::Vec2 xy(host::Vec3 v) { return {v.x, v.y}; }
}  // namespace

SkillModel SkillModel::of(float skill) {
    const float s = std::clamp(skill, 0.0f, 1.0f), clumsy = 1 - s;
    SkillModel m;
    m.reaction = 0.1f + 1.4f * clumsy;
    m.replanEvery = 0.25f + 1.25f * clumsy;
    m.mistakeChance = 0.85f * clumsy;
    m.aimNoise = 0.6f * clumsy;
    return m;
}

Bot::Bot(float skill, bool idle, bool red) : skill_(SkillModel::of(skill)), idle_(idle), red_(red) {}

void Bot::resetForScene() {
    level_ = Level{};
    layout_.clear();
    layoutSince_ = lastLook_ = 0;
    decided_ = sticky_ = wasInFlight_ = false;
    target_ = -1;
    candidates_.clear();
    aimOffset_ = {0, 0};
    screenSince_.reset();
}

namespace {
/// The world box of a box collider (its entity turned by quarter turns or not at all).
Box worldBox(const host::BoxCollider& c) {
    const host::Entity& e = c.entity();
    const glm::mat3 turn = glm::mat3_cast(e.rotation());
    const host::Vec3 half = c.size * 0.5f * e.lossyScale();
    const glm::mat3 reach(glm::abs(turn[0]), glm::abs(turn[1]), glm::abs(turn[2]));
    return {e.transformPoint(c.center), reach * half};
}
}  // namespace

bool Bot::findLevel(host::World& world) {
    host::Ref<host::Entity> camera = world.scene().mainCamera();
    if (!camera) return false;
    if (camera != camera_) {
        camera_ = camera;
        resetForScene();
    }
    if (!level_.board.groups.empty() && level_.manager && level_.ghost && level_.wall) return true;
    level_.manager = camera->getComponent<LevelManager>();
    level_.spawner = camera->getComponent<ShapeSpawner>();
    if (!level_.manager || !level_.spawner) return false;
    const host::Ref<host::Entity>& marker = red_ ? level_.manager->EnemyGhost : level_.manager->Ghost;
    if (!marker || !level_.manager->Wall) return false;
    level_.ghost = marker->getComponent<Ghost>();
    level_.wall = level_.manager->Wall->getComponent<Wall>();
    if (!level_.wall) return false;
    const Wall& wall = *level_.wall;
    const int n = wall.NumberOfRows;
    if (!level_.ghost || n <= 0 || static_cast<int>(wall.Cells.size()) < n * n)
        return false;  // built on its first frame
    std::unordered_map<const Cell*, int> index;
    for (int i = 0; i < n * n; ++i)
        if (const Cell* c = wall.Cells[static_cast<std::size_t>(i)].get()) index[c] = i;
    Board board = Board::square(n);
    board.groups.clear();
    for (const auto* groups : {&wall.lines(), &wall.rows(), &wall.diagonals()})
        for (const CellGroup& g : *groups) {
            std::vector<int> cells;
            for (const host::Ref<Cell>& c : g)
                if (auto it = index.find(c.get()); it != index.end()) cells.push_back(it->second);
            if (!cells.empty()) board.groups.push_back(std::move(cells));
        }
    level_.board = std::move(board);
    level_.ticTacToe = wall.TicTacToe || level_.ghost->TicTacToeMode;
    auto at = [&](int i) { return wall.Cells[static_cast<std::size_t>(i)]->entity().position(); };
    if (n > 1) {
        level_.rowStep = at(1) - at(0);
        level_.lineStep = at(n) - at(0);
    }

    // The flight model: the spawn point, the first shape template's motion and block size, the cells' triggers.
    FlightModel& m = level_.flight;
    const ShapeSpawner& spawner = *level_.spawner;
    if (const host::Entity* point = (red_ ? spawner.EnemyShapeSpawnPoint : spawner.FriendlyShapeSpawnPoint).get())
        m.spawn = point->position();
    if (!spawner.Shapes.empty() && spawner.Shapes.front() && spawner.Shapes.front()->root) {
        const host::Entity& root = *spawner.Shapes.front()->root;
        if (const Shape* shape = root.getComponent<Shape>().get()) {
            m.speed = shape->Speed;
            m.startScale = shape->StartingScale.x;
            m.growth = shape->ScaleIncreaseSpeed;
        }
        for (const auto& child : root.children())
            if (const host::BoxCollider* box = child->getComponent<host::BoxCollider>().get()) {
                m.blockHalf = box->size.x * 0.5f * child->localScale().x;
                break;
            }
    }
    m.cells.clear();
    m.cellPositions.clear();
    for (int i = 0; i < n * n; ++i) {
        const host::Entity& cell = wall.Cells[static_cast<std::size_t>(i)]->entity();
        m.cellPositions.push_back(cell.position());
        const host::BoxCollider* box = cell.getComponent<host::BoxCollider>().get();
        m.cells.push_back(box ? worldBox(*box) : Box{cell.position(), host::Vec3(0.5f, 0.5f, 0.1f)});
    }
    return true;
}

std::vector<BlockOffset> Bot::ghostLayout() const {
    if (level_.ticTacToe) return {BlockOffset{}};
    const Ghost& ghost = *level_.ghost;
    const host::Vec2 here = xy(ghost.entity().position());
    const host::Vec2 u = xy(level_.rowStep), v = xy(level_.lineStep);
    const float det = u.x * v.y - u.y * v.x;
    std::vector<BlockOffset> blocks;
    for (const host::Ref<host::Entity>& part : ghost.GhostParts) {
        if (!part) continue;
        const host::Vec2 d = xy(part->position()) - here;
        BlockOffset b;
        if (std::abs(det) > 1e-6f) {
            b.row = static_cast<int>(std::lround((d.x * v.y - d.y * v.x) / det));
            b.line = static_cast<int>(std::lround((u.x * d.y - u.y * d.x) / det));
        }
        if (std::find(blocks.begin(), blocks.end(), b) == blocks.end()) blocks.push_back(b);
    }
    if (blocks.empty()) blocks.push_back({});
    std::sort(blocks.begin(), blocks.end(), [](const BlockOffset& a, const BlockOffset& b) {
        return a.line != b.line ? a.line < b.line : a.row < b.row;
    });
    return blocks;
}

void Bot::readPaint() {
    const Wall& wall = *level_.wall;
    Board& b = level_.board;
    for (std::size_t i = 0; i < b.paint.size(); ++i) {
        const Cell* c = wall.Cells[i].get();
        // The planner's own side is "Friendly": for the red bot that is red paint.
        b.paint[i] = !c || !c->colored ? Paint::Blank : c->friendly != red_ ? Paint::Friendly : Paint::Enemy;
        b.stickmen[i] = c && c->multi ? std::max(1, static_cast<int>(c->multiplyAmount)) : 1;
    }
}

int Bot::shotCell(host::Vec3 ghostAt) const {
    const FlightModel& m = level_.flight;
    host::Vec3 hit = ghostAt;
    // A shot flies straight from the muzzle through the ghost, on to the wall.
    const Turret* turret = (red_ ? level_.spawner->EnemyTurret : level_.spawner->FriendlyTurret).get();
    if (turret && turret->ShootPoint) {
        const host::Vec3 from = turret->ShootPoint->position();
        const float wallZ = m.cellPositions.front().z;
        if (std::abs(ghostAt.z - from.z) > 1e-4f)
            hit = from + (ghostAt - from) * ((wallZ - from.z) / (ghostAt.z - from.z));
    }
    int best = 0;
    for (int c = 1; c < static_cast<int>(m.cellPositions.size()); ++c)
        if (glm::length(xy(m.cellPositions[static_cast<std::size_t>(c)]) - xy(hit)) <
            glm::length(xy(m.cellPositions[static_cast<std::size_t>(best)]) - xy(hit)))
            best = c;
    return best;
}

void Bot::findCandidates(host::World& world) {
    candidates_.clear();
    const Ghost& ghost = *level_.ghost;
    FlightModel& m = level_.flight;
    m.frame = world.time().unscaledDelta > 0 ? world.time().unscaledDelta : 1.0f / 60.0f;
    m.fullScale = ghost.entity().localScale().x;
    const host::Vec3 ghostPos = ghost.entity().position();
    m.ghostTriggers.clear();
    for (const host::Ref<host::BoxCollider>& c : ghost.entity().getComponentsInChildren<host::BoxCollider>())
        if (c->isTrigger()) {
            Box b = worldBox(*c);
            b.center -= ghostPos;
            m.ghostTriggers.push_back(b);
        }
    std::vector<host::Vec3> blocks;
    for (const BlockOffset& b : layout_)
        blocks.push_back(static_cast<float>(b.row) * level_.rowStep + static_cast<float>(b.line) * level_.lineStep);
    for (int c = 0; c < static_cast<int>(m.cellPositions.size()); ++c) {
        const host::Vec3 cell = m.cellPositions[static_cast<std::size_t>(c)];
        Candidate at{{cell.x, cell.y, ghostPos.z}, c, {}};
        if (level_.ticTacToe) {
            at.painted = {shotCell(at.ghostAt)};
            candidates_.push_back(std::move(at));
            continue;
        }
        const Landing landing = simulateLanding(m, at.ghostAt, blocks);
        at.painted = landing.painted;
        candidates_.push_back(at);
        // Moving freely, the ghost can also wait off the cell so the shape arrives right over it.
        if (ghost.FreeMovement && landing.cell >= 0) {
            Candidate shifted{
                at.ghostAt + host::Vec3(cell.x - landing.arrival.x, cell.y - landing.arrival.y, 0), -1, {}};
            shifted.painted = simulateLanding(m, shifted.ghostAt, blocks).painted;
            candidates_.push_back(std::move(shifted));
        }
    }
}

void Bot::choose(host::World& world, bool fresh) {
    if (fresh) findCandidates(world);
    if (candidates_.empty()) {
        target_ = -1;
        return;
    }
    readPaint();
    std::vector<std::vector<int>> painted;
    for (const Candidate& c : candidates_) painted.push_back(c.painted);
    const std::vector<double> values = placementValues(level_.board, painted);
    const host::Vec2 here = xy(level_.ghost->entity().position());
    auto worth = [&](int i) {
        const host::Vec2 at = xy(candidates_[static_cast<std::size_t>(i)].ghostAt);
        return values[static_cast<std::size_t>(i)] - kTravelCost * glm::length(at - here);
    };
    int best = 0;
    for (int i = 1; i < static_cast<int>(values.size()); ++i)
        if (worth(i) > worth(best)) best = i;
    if (fresh) {
        sticky_ = false;
        aimOffset_ = {0, 0};
        // The draws come from the game's generator only when the bot is less than perfect.
        if (skill_.mistakeChance > 0 && world.random().range(0.0f, 1.0f) < skill_.mistakeChance) {
            best = world.random().range(0, static_cast<int>(values.size()));
            sticky_ = true;
        }
        if (skill_.aimNoise > 0)
            aimOffset_ = {world.random().range(-skill_.aimNoise, skill_.aimNoise),
                          world.random().range(-skill_.aimNoise, skill_.aimNoise)};
        target_ = best;
    } else if (target_ < 0 || worth(best) > worth(target_) + kSwitchMargin) {
        target_ = best;
    }
}

host::Vec2 Bot::steer() const {
    const Ghost& ghost = *level_.ghost;
    const Candidate& goal = candidates_[static_cast<std::size_t>(target_)];
    const host::Vec2 here = xy(ghost.entity().position());
    if (!ghost.FreeMovement) {
        const host::Vec2 cell = xy(goal.ghostAt);
        const host::Ref<host::Entity>& nearest = ghost.nearestTarget();
        if (glm::length(cell - here) < kLetGo || (nearest && glm::length(xy(nearest->position()) - cell) < 0.01f))
            return {0, 0};
        return glm::normalize(cell - here);
    }
    const host::Vec2 d = xy(goal.ghostAt) + aimOffset_ - here;
    const float gap = glm::length(d);
    if (gap < kStopAt) return {0, 0};
    // Close in by about half the gap per physics step, so it settles instead of swinging past.
    const float full = std::max(ghost.Speed * 0.04f, 1e-3f);
    return d / gap * std::min(1.0f, gap / full);
}

const host::UiButton* Bot::screenButton() const {
    const LevelManager* level = level_.manager.get();
    const UiManager* ui = level ? level->UI.get() : nullptr;
    if (!ui) return nullptr;
    for (const host::Ref<host::Entity>* screen : {&ui->StartScreen, &ui->WinScreen, &ui->LoseScreen})
        if (const host::Entity* e = screen->get(); e && e->activeInHierarchy())
            if (host::Ref<host::UiButton> b = e->getComponentInChildren<host::UiButton>(); b && b->interactable)
                return b.get();
    return nullptr;
}

void Bot::setAxes(host::World& world, host::Vec2 axes, std::vector<host::app::InputEvent>& events) {
    if (axes == axes_) return;
    axes_ = axes;
    host::app::InputEvent& e = events.emplace_back();
    e.frame = world.time().frameCount;
    e.kind = red_ ? host::app::InputKind::Axes2 : host::app::InputKind::Axes;
    e.value = axes;
}

void Bot::poll(host::World& world, const host::app::InputFeed& feed, std::vector<host::app::InputEvent>& events) {
    const long frame = world.time().frameCount;
    auto key = [&](host::app::InputKind kind) {
        host::app::InputEvent& e = events.emplace_back();
        e.frame = frame;
        e.kind = kind;
        e.key = host::Key::Enter;
    };
    if (enterDown_) {
        key(host::app::InputKind::KeyUp);
        enterDown_ = false;
    }
    const bool found = findLevel(world);
    const float now = world.time().time;
    if (red_) {
        // The screens are the first player's; the red bot only steers, once its level runs.
        if (!found || !level_.manager->LevelStarted || level_.manager->LevelEnded || idle_ || feed.paused()) {
            setAxes(world, {0, 0}, events);
            return;
        }
        steerForShape(world, events);
        return;
    }
    // A waiting screen (play, next level, retry): press its button with Return once the bot has "read" it; a
    // screen whose button Return does not press is clicked by name.
    // The level's own screens say cheaply whether one is up; only then is the UI asked which button Return takes.
    const host::UiButton* shown = screenButton();
    const bool returnWaits = (shown || !level_.manager) && host::ui::returnButton(world.scene(), feed.windowSize());
    if (returnWaits) shown = nullptr;
    if (returnWaits || shown) {
        setAxes(world, {0, 0}, events);
        if (!screenSince_) screenSince_ = now;
        if (now - *screenSince_ >= skill_.reaction && !feed.paused()) {
            if (shown) {
                host::app::InputEvent& e = events.emplace_back();
                e.frame = frame;
                e.kind = host::app::InputKind::Button;
                e.name = shown->entity().name();
            } else {
                key(host::app::InputKind::KeyDown);
                enterDown_ = true;
            }
            screenSince_.reset();
        }
        return;
    }
    screenSince_.reset();
    if (!found) return;
    const LevelManager& level = *level_.manager;
    if (idle_ || !level.LevelStarted || level.LevelEnded) {
        setAxes(world, {0, 0}, events);
        return;
    }
    steerForShape(world, events);
}

void Bot::steerForShape(host::World& world, std::vector<host::app::InputEvent>& events) {
    const float now = world.time().time;

    // A new shape (the ghost shows another layout, or the last one landed and the same came again) is a fresh
    // choice once the bot has reacted; until then, and while its shape flies, it holds what it has.
    std::vector<BlockOffset> layout = ghostLayout();
    bool inFlight = false;
    if (level_.spawner && !level_.ticTacToe)
        if (const host::Entity* shape = level_.spawner->lastLaunched(!red_).get())
            if (const Shape* s = shape->getComponent<Shape>().get()) inFlight = !s->Arrived;
    if (layout != layout_ || (wasInFlight_ && !inFlight)) {
        layout_ = std::move(layout);
        layoutSince_ = now;
        decided_ = false;
    }
    wasInFlight_ = inFlight;
    if (!decided_ && now - layoutSince_ >= skill_.reaction) {
        choose(world, true);
        decided_ = true;
        lastLook_ = now;
    } else if (decided_ && !sticky_ && !inFlight && now - lastLook_ >= skill_.replanEvery) {
        choose(world, false);
        lastLook_ = now;
    }
    setAxes(world, target_ >= 0 ? steer() : host::Vec2{0, 0}, events);
}

}  // namespace game::autoplay

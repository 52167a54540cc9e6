// The scene utilities' content rules; see content_checks.h.
#include "utilities/content_checks.h"

#include <functional>
#include <string>

#include "host/core/entity.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "host/render/mesh_filter.h"
#include "host/render/renderer.h"
#include "utilities/projectile.h"
#include "utilities/projectile_launcher.h"
#include "utilities/tile_me.h"

namespace game {

namespace {

/// The first T on e or its active descendants, depth first, by the active flags as authored (a loaded scene
/// has not started, so activeInHierarchy says nothing yet).
template <class T>
T* firstOnSelfOrActiveDescendant(const host::Entity& e) {
    // The starting entity counts even if its own active flag is off. The flag is tested on
    // children only, and an inactive child hides its whole subtree.
    if (T* c = e.find<T>()) return c;
    for (const auto& child : e.children())
        if (child->activeSelf())
            if (T* c = firstOnSelfOrActiveDescendant<T>(*child)) return c;
    return nullptr;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The renderer and mesh tests are independent, so a tile that lacks both gets two issues in one
// run.
void checkTileMe(TileMe& tile, std::vector<host::SceneIssue>& issues) {
    const host::Entity& e = tile.entity();
    const std::string where = " on " + quoted(e.name()) + " or an active descendant";
    const host::Renderer* renderer = firstOnSelfOrActiveDescendant<host::Renderer>(e);
    if (!renderer) {
        issues.push_back({host::Ref<host::Component>(tile), "mat", "a renderer" + where + ", found none"});
    } else if (host::MaterialRef m = renderer->sharedMaterial(); !m || m->texture(host::Material::kMainTex).empty()) {
        // m is still in scope in this branch and may be null, so its path is read only behind the
        // null test.
        issues.push_back({host::Ref<host::Component>(tile), "mat",
                          std::string("a material with a texture \"") + host::Material::kMainTex +
                              "\" on the renderer of " + quoted(renderer->entity().name()) + ", got " +
                              (m ? quoted(m->path) + " without one" : std::string("no material"))});
    }
    if (!firstOnSelfOrActiveDescendant<host::MeshFilter>(e))
        issues.push_back({host::Ref<host::Component>(tile), "mesh", "a mesh filter" + where + ", found none"});
}

/// What `root` lacks to fly as `type`, as "what was expected, what was found"; empty when nothing.
std::string projectileShortfall(const host::Entity& root, TurretType type) {
    // Components on root itself count, not those of its descendants, and one trigger among several
    // colliders is enough. The tests stop at the first shortfall, so a Catapult projectile lacking
    // both trigger and body is reported for the trigger alone.
    bool trigger = false;
    for (const auto& c : root.components())
        if (auto* collider = dynamic_cast<const host::Collider*>(c.get()); collider && collider->isTrigger())
            trigger = true;
    if (!trigger) return "a trigger collider on " + quoted(root.name()) + " for the knock-back, found none";
    // Single and Dual move by changing the entity's pose in Projectile::onFrame, so they need no
    // Rigidbody.
    if (type != TurretType::Catapult) return {};
    const host::Rigidbody* body = root.find<host::Rigidbody>();
    const std::string wanted = "a Rigidbody on " + quoted(root.name()) + " that gravity moves for the Catapult flight";
    if (!body) return wanted + ", found none";
    if (body->isKinematic()) return wanted + ", found a kinematic one";
    // CalculateCatapult adds upward speed for gravity to use up: with gravity y at -9.81 and a
    // target at equal height it is 4.905, and without gravity the body would keep rising.
    if (!body->useGravity()) return wanted + ", found one with useGravity false";
    return {};
}

void checkLauncher(ProjectileLauncher& launcher, std::vector<host::SceneIssue>& issues) {
    if (!launcher.ProjectileTemplate || !launcher.ProjectileTemplate->root) return;  // a required field: reported
    const host::Entity& root = *launcher.ProjectileTemplate->root;
    // Judged by the launcher's FlightType, not the template's own type, because Launch overwrites
    // the type after spawning. A template saved as Single but fired as Catapult still needs a
    // Rigidbody.
    std::string shortfall = root.find<Projectile>() ? projectileShortfall(root, launcher.FlightType)
                                                    : "a Projectile on " + quoted(root.name()) + ", found none";
    if (shortfall.empty()) return;
    // One template can pass for one launcher and fail for another, so the message gives the flight
    // type as well as the path.
    issues.push_back({host::Ref<host::Component>(launcher), "ProjectileTemplate",
                      shortfall + " (in " + quoted(launcher.ProjectileTemplate->path) + ", fired as " +
                          turretTypeName(launcher.FlightType) + ")"});
}

}  // namespace

void checkUtilitiesContent(const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
    for (host::Component* c : scene.components()) {
        if (auto* tile = dynamic_cast<TileMe*>(c)) checkTileMe(*tile, issues);
        if (auto* launcher = dynamic_cast<ProjectileLauncher*>(c)) checkLauncher(*launcher, issues);
        if (auto* projectile = dynamic_cast<Projectile*>(c)) {
            // A projectile already in the scene is held to the type it was authored with.
            std::string shortfall = projectileShortfall(projectile->entity(), projectile->type);
            if (!shortfall.empty()) issues.push_back({host::Ref<host::Component>(*projectile), "type", shortfall});
        }
    }
}

}  // namespace game

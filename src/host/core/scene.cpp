// Scene: building, spawning, the hook passes of the frame and deferred removal; see scene.h.
#include "host/core/scene.h"

#include <algorithm>
#include <new>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "host/core/world.h"

namespace host {

// Builds and copies entity trees, runs component hooks through the frame and frees destroyed
// entities at one point. Entities are owned through roots_ and their parents' children_, while
// components_ holds raw pointers in creation order, with droppedHooks_ parallel to it. A component
// goes through createComponent into pendingFirstFrame_ and is ticked only after runFirstFrameHooks
// has set its started_. destroy just marks and queues; processRemovals detaches, clears the raw
// pointers and frees. Hooks run inside invoke, so an exception ends in the hookFailures_ counters
// and the pass goes on.
Scene::Scene(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Scene::~Scene() {
    reportRepeats(nullptr);
    // Tasks first (they belong to components), then the entities, then the systems the components used.
    tasks_.clear();
    while (!roots_.empty()) roots_.pop_back();
    components_.clear();
    frameHooks_.clear();
    physicsHooks_.clear();
    systemOrder_.clear();
    systems_.clear();
}

Entity& Scene::createEntity(std::string name, Entity* parent) {
    auto owned = std::make_unique<Entity>(std::move(name));
    Entity& e = *owned;
    e.scene_ = this;
    e.parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(owned));
    else
        roots_.push_back(std::move(owned));
    e.refreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    ++entityCount_;
    return e;
}

namespace {

using AnchorMap = std::unordered_map<detail::Anchor*, detail::Anchor*>;

std::unique_ptr<Entity> cloneTree(const Entity& src, AnchorMap& map, std::vector<Component*>& copies) {
    auto e = std::make_unique<Entity>(src.name());
    e->setTag(src.tag());
    e->setLayer(src.layer());
    e->setLocalPosition(src.localPosition());
    e->setLocalRotation(src.localRotation());
    e->setLocalScale(src.localScale());
    if (!src.activeSelf()) e->setActive(false);
    // Only what a Ref holds needs an anchor in the copy: the template keeps the anchors of objects that Refs
    // (a content check's, a loader's) once held, with no Ref left to remap.
    if (detail::Anchor* a = detail::existingAnchorOf(src); a && a->refs > 1) map[a] = detail::anchorOf(*e);
    for (auto& c : src.components()) {
        const TypeInfo* type = registry().find(c->type());
        if (!type)
            throw std::logic_error("component type '" + c->typeName() + "' is not registered, so '" + src.name() +
                                   "' cannot be copied");
        Component& copy = e->addComponent(type->clone(*c));
        if (detail::Anchor* a = detail::existingAnchorOf(*c); a && a->refs > 1) map[a] = detail::anchorOf(copy);
        copies.push_back(&copy);
    }
    for (auto& ch : src.children()) {
        Scene::adoptDetached(cloneTree(*ch, map, copies), *e);
    }
    return e;
}

// Redirects just the references whose target was copied too. A component's reference to its own
// child moves to the child's copy, while one to an entity outside the prototype is not in map and
// keeps its target.
void remap(const std::vector<Component*>& copies, const AnchorMap& map) {
    for (Component* c : copies) {
        const TypeInfo* type = registry().find(c->type());
        for (auto& f : type->fields)
            if (f.visitRefs)
                f.visitRefs(*c, [&](RefBase& r) {
                    auto it = map.find(r.anchor());
                    if (it != map.end()) r.resetAnchor(it->second);
                });
    }
}

}  // namespace

Entity& Scene::adoptDetached(std::unique_ptr<Entity> child, Entity& parent) {
    Entity& c = *child;
    c.parent_ = &parent;
    parent.children_.push_back(std::move(child));
    c.refreshActiveInHierarchy(parent.activeInHierarchy_);
    return c;
}

std::unique_ptr<Entity> Scene::cloneDetached(const Entity& prototype) {
    AnchorMap map;
    std::vector<Component*> copies;
    auto root = cloneTree(prototype, map, copies);
    remap(copies, map);
    return root;
}

Ref<Entity> Scene::spawn(const TemplateRef& tmpl, Vec3 position, Quat rotation, Entity* parent) {
    if (!tmpl || !tmpl->root) throw MissingReference("spawn of an absent template");
    return spawn(*tmpl->root, position, rotation, parent);
}

// The copy is finished before the scene is touched, so a clone that throws leaves the scene as it
// was. Creation hooks come last, so an onCreate finds its entity placed and under its parent.
Ref<Entity> Scene::spawn(const Entity& prototype, Vec3 position, Quat rotation, Entity* parent) {
    std::unique_ptr<Entity> owned = cloneDetached(prototype);
    Entity& e = *owned;
    e.parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(owned));
    else
        roots_.push_back(std::move(owned));
    e.setPosition(position);
    e.setRotation(rotation);
    e.refreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    // New components are appended, so the copy's own start at this index: with 40 registered
    // before, a copy with three takes 40 to 42. The loop below rereads the size to cover
    // components that an onCreate adds, and created_ skips those already run.
    std::size_t firstNew = components_.size();
    entityCount_ += e.attachTo(this);
    // Every creation hook of the copy runs inside this call.
    if (started_)
        for (std::size_t i = firstNew; i < components_.size(); ++i)
            if (Component* c = components_[i]; c && c->owner_->activeInHierarchy_ && !c->created_) createComponent(*c);
    return Ref<Entity>(e);
}

namespace {
bool listedType(const std::vector<const std::type_info*>& types, const Component& c) {
    return std::binary_search(types.begin(), types.end(), &typeid(c), std::less<const std::type_info*>());
}
}  // namespace

void Scene::registerComponent(Component& c) {
    components_.push_back(&c);
    if (!listedType(noFrameHookTypes_, c)) frameHooks_.push_back(&c);
    if (!listedType(noPhysicsTickHookTypes_, c)) physicsHooks_.push_back(&c);
}

void Scene::noteHooklessType(std::vector<const std::type_info*>& types, const Component& c) {
    const std::type_info* type = &typeid(c);
    auto at = std::lower_bound(types.begin(), types.end(), type, std::less<const std::type_info*>());
    if (at != types.end() && *at == type) return;
    types.insert(at, type);
    hooklessTypesGrew_ = true;
}

void Scene::createComponent(Component& c) {
    // Set before the hook runs: an onCreate that leads back here, say by activating its entity,
    // must not create the component twice.
    c.created_ = true;
    invoke(c, "onCreate", [&] { c.onCreate(); });
    if (!c.queuedFirstFrame_) {
        c.queuedFirstFrame_ = true;
        pendingFirstFrame_.push_back(&c);
    }
}

void Scene::start() {
    // Set first, so entities that an onCreate activates or spawns take the running-scene path. The
    // loop goes by index and rereads the size because hooks may append to components_; inactive
    // ones are left to onBecameActive.
    started_ = true;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && !c->created_ && c->owner_->activeInHierarchy_) createComponent(*c);
}

void Scene::onBecameActive(Entity& e) {
    if (!started_) return;
    // Components that never ran onCreate (created inactive) run it now, in hierarchy order.
    struct Walk {
        static void run(Scene& s, Entity& x) {
            if (!x.activeInHierarchy_) return;
            for (auto& c : x.components_)
                if (!c->created_) s.createComponent(*c);
            for (auto& ch : x.children_) run(s, *ch);
        }
    };
    Walk::run(*this, e);
}

void Scene::runFirstFrameHooks() {
    bool kept = false;
    for (std::size_t i = 0; i < pendingFirstFrame_.size(); ++i) {
        Component* c = pendingFirstFrame_[i];
        if (!c) continue;
        if (!c->owner_->activeInHierarchy_) {
            kept = true;  // starts when it becomes active
            continue;
        }
        pendingFirstFrame_[i] = nullptr;
        c->started_ = true;
        invoke(*c, "onFirstFrame", [&] { c->onFirstFrame(); });
    }
    if (kept) {
        std::erase(pendingFirstFrame_, nullptr);
    } else {
        pendingFirstFrame_.clear();
        // A crowd's spawn wave leaves room for every component it made (8 bytes each, half a KiB a stickman);
        // the few a level makes a frame never grow it this far.
        if (pendingFirstFrame_.capacity() > 1024) pendingFirstFrame_.shrink_to_fit();
    }
}

void Scene::runPhysicsStep(float fixedDelta) {
    // Components made by a hook join the list's end and tick from the next step on.
    std::size_t n = physicsHooks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = physicsHooks_[i];
        if (c && c->started_ && c->owner_->activeInHierarchy_) {
            invoke(*c, "onPhysicsTick", [&] { c->onPhysicsTick(); });
            if (c->noPhysicsTickHook_) {
                physicsHooks_[i] = nullptr, compactHooks_ = true;
                noteHooklessType(noPhysicsTickHookTypes_, *c);
            }
        }
    }
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->physicsStep(fixedDelta);
    if (compactHooks_) compactHookLists();
}

void Scene::runFrameTicks() {
    runFirstFrameHooks();
    std::size_t n = frameHooks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = frameHooks_[i];
        if (c && c->started_ && c->owner_->activeInHierarchy_) {
            invoke(*c, "onFrame", [&] { c->onFrame(); });
            if (c->noFrameHook_) {
                frameHooks_[i] = nullptr, compactHooks_ = true;
                noteHooklessType(noFrameHookTypes_, *c);
            }
        }
    }
    if (compactHooks_) compactHookLists();
}

void Scene::compactHookLists() {
    // Every component joins both lists and most leave after their first tick: a list down to a quarter of its
    // room gives the rest back (a crowd's lists would otherwise keep 16 bytes a component).
    // A class newly seen without a hook takes its waiting components (not yet started) out with it.
    const bool byType = hooklessTypesGrew_;
    hooklessTypesGrew_ = false;
    for (auto [list, typesOfList] :
         {std::pair{&frameHooks_, &noFrameHookTypes_}, {&physicsHooks_, &noPhysicsTickHookTypes_}}) {
        const auto* types = typesOfList;  // clang before 16 cannot capture a structured binding
        if (byType)
            std::erase_if(*list, [types](const Component* c) { return !c || listedType(*types, *c); });
        else
            std::erase(*list, nullptr);
        if (list->capacity() > 64 && list->size() < list->capacity() / 4) list->shrink_to_fit();
    }
    compactHooks_ = false;
}

// Frees nothing, so pointers held by a running pass stay valid until processRemovals. A repeated
// request and an entity of another scene are ignored.
void Scene::destroy(Entity& entity) {
    // One under a destroyed parent is still recorded, so that it goes even if it leaves that parent.
    if (entity.scene_ != this || entity.destroyRequested_) return;
    entity.destroyRequested_ = true;
    entity.refreshDestroyed(true);
    pendingDestroy_.push_back(&entity);
}

std::unique_ptr<Entity> Scene::detach(Entity& e) {
    auto& list = e.parent_ ? e.parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &e) {
            std::unique_ptr<Entity> owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    throw std::logic_error("entity '" + e.name() + "' is not where its parent says");
}

void Scene::processRemovals() {
    while (!pendingDestroy_.empty()) {
        std::vector<Entity*> batch;
        batch.swap(pendingDestroy_);
        // Only the topmost of each destroyed subtree is detached; its descendants go with it.
        std::vector<Component*> dying;
        PooledVector<std::unique_ptr<Entity>> doomed;
        struct Gather {
            static std::size_t run(Entity& x, std::vector<Component*>& out) {
                std::size_t n = 1;
                x.destroyRequested_ = true;  // a destructor that destroys it again must not queue it twice
                for (auto& c : x.components_) {
                    c->removing_ = true;
                    out.push_back(c.get());
                }
                for (auto& ch : x.children_) n += run(*ch, out);
                return n;
            }
        };
        std::unordered_set<Entity*> inBatch(batch.begin(), batch.end());
        for (Entity* e : batch) {
            bool ancestorGoes = false;
            for (Entity* p = e->parent_; p; p = p->parent_)
                if (inBatch.count(p)) ancestorGoes = true;
            if (ancestorGoes) continue;
            entityCount_ -= Gather::run(*e, dying);
            doomed.push_back(detach(*e));
        }
        if (!hookFailures_.empty()) {
            std::unordered_set<std::uint64_t> ids;
            for (Component* c : dying) ids.insert(c->id());
            reportRepeats(&ids);
        }
        // The lists drop the batch's components before any destructor runs. The address range is checked first,
        // so most of the scene's components are passed over without being read.
        const auto [lowest, highest] = std::minmax_element(dying.begin(), dying.end(), std::less<Component*>());
        auto gone = [&, lo = dying.empty() ? nullptr : *lowest, hi = dying.empty() ? nullptr : *highest](Component* c) {
            return !c || (lo && !std::less<Component*>()(c, lo) && !std::less<Component*>()(hi, c) && c->removing_);
        };
        // The component list holds each of them once and a batch is mostly of the latest made, so its first one is
        // looked for from the back (until all are found) and the list is compacted from there on only.
        std::size_t first = components_.size();
        for (std::size_t found = 0; first > 0 && found < dying.size();)
            if (gone(components_[--first])) ++found;
        components_.erase(
            std::remove_if(components_.begin() + static_cast<std::ptrdiff_t>(first), components_.end(), gone),
            components_.end());
        for (auto* list : {&frameHooks_, &physicsHooks_, &pendingFirstFrame_}) std::erase_if(*list, gone);
        compactPending_ = true;
        doomed.clear();  // destructors may destroy more entities; the loop takes them too
    }
    if (compactPending_) {
        compactPending_ = false;
        tasks_.dropOrphans();
    }
}

namespace {

// "T.Field" for the declared reference field of c that the failed dereference found absent; "T.A or T.B" when
// several absent fields hold that type. Fields whose target was removed come before ones never set.
std::string describeMissing(Component& c, const MissingReference& e) {
    const TypeInfo* type = e.target() ? registry().find(c.type()) : nullptr;
    if (!type) return std::string("missing reference: ") + e.what();
    std::vector<std::string> removed, unset;
    std::string targetName;
    for (const FieldInfo& f : type->fields) {
        if (!f.refTarget || !f.visitRefs || *f.refTarget != *e.target()) continue;
        std::size_t index = 0;
        f.visitRefs(c, [&](RefBase& r) {
            // A reference that still has an anchor was set once and lost its target; one without
            // an anchor was never set.
            if (!r.present()) {
                std::string name = type->name + "." + f.name + (f.list ? "[" + std::to_string(index) + "]" : "");
                (r.anchor() ? removed : unset).push_back(std::move(name));
                targetName = f.targetName;
            }
            ++index;
        });
    }
    const std::vector<std::string>& names = removed.empty() ? unset : removed;
    if (names.empty()) return std::string("missing reference: ") + e.what();
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : " or ") + n;
    return "missing reference " + joined +
           (removed.empty() ? " (never set)" : " (the " + targetName + " it pointed at was removed)");
}

std::string describeFailure(Component& c, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const MissingReference& e) {
        return describeMissing(c, e);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

std::string timesText(long n) { return n == 1 ? "1 more time" : std::to_string(n) + " more times"; }

}  // namespace

void Scene::reportHookFailure(Component& c, const char* hook, std::exception_ptr error) {
    // Running out of memory is no one component's fault, and going on would only fail again: it ends the run
    // with the program's one message.
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
    }
    std::string entityName = c.owner_ ? c.owner_->name() : std::string("?");
    std::string label = c.typeName() + "." + hook + " on entity '" + entityName + "'";
    if (Scene* scene = c.owner_ ? c.owner_->scene_ : nullptr)
        scene->countHookFailure(c, hook, std::move(label), error);
    else
        logError(label + ": " + describeFailure(c, error));
}

// Keyed by component id and hook, so two hooks of one component count apart. With both clocks in
// step, a first failure at 10.0 is logged in full; if it then fails every 0.5 seconds, the tenth
// repeat, at 15.0, logs "failed 10 more times" and the count restarts.
void Scene::countHookFailure(Component& c, const char* hook, std::string label, std::exception_ptr error) {
    const Time& t = world_.time();
    auto [it, first] = hookFailures_.try_emplace({c.id(), hook});
    HookFailures& f = it->second;
    if (first) {
        f.label = std::move(label);
        f.reportedAtGameTime = t.time;
        f.reportedAtRealTime = t.realTime;
        logError(f.label + ": " + describeFailure(c, error));
        return;
    }
    ++f.unreported;
    if (t.time - f.reportedAtGameTime >= kRepeatReportSeconds ||
        t.realTime - f.reportedAtRealTime >= kRepeatReportSeconds) {
        logError(f.label + " failed " + timesText(f.unreported));
        f.unreported = 0;
        f.reportedAtGameTime = t.time;
        f.reportedAtRealTime = t.realTime;
    }
}

// Matching entries are erased even with nothing to report; erase returns the next iterator, so
// that branch has no increment.
void Scene::reportRepeats(const std::unordered_set<std::uint64_t>* componentIds) {
    for (auto it = hookFailures_.begin(); it != hookFailures_.end();) {
        if (componentIds && !componentIds->count(it->first.first)) {
            ++it;
            continue;
        }
        if (it->second.unreported > 0) logError(it->second.label + " failed " + timesText(it->second.unreported));
        it = hookFailures_.erase(it);
    }
}

// For "Wall/Cells" the root Wall is matched here and "Cells" goes to Entity::findPath. The first
// root of that name decides: a later root with the same name is not tried.
Entity* Scene::findPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name() == first) return slash == std::string_view::npos ? r.get() : r->findPath(path.substr(slash + 1));
    return nullptr;
}

}  // namespace host

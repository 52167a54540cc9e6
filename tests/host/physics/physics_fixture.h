// The physics test fixture: a one-step-per-frame TestWorld with a fresh scene, builders for bodies and
// colliders, and an event recorder that writes every event as one line, so tests assert whole sequences.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/world.h"
#include "host/physics/physics.h"

namespace host::physics_test {

/// Writes "<step> <entity> <event> <other>" for every event it hears.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    bool destroyOnBegin = false;
    /// Called after an overlap-begin is written down (to spawn or change things inside a physics event).
    std::function<void(Recorder&, Collider&)> afterBegin;
    Contact last;
    std::string line(const char* what, const std::string& other) const {
        return std::to_string(scene().findSystem<PhysicsWorld>()->stepCount()) + " " + entity().name() + " " + what +
               " " + other;
    }
    void onOverlapBegin(Collider& other) override {
        log->push_back(line("begin", other.entity().name()));
        if (destroyOnBegin) scene().destroy(entity());
        if (afterBegin) afterBegin(*this, other);
    }
    void onOverlapStay(Collider& other) override { log->push_back(line("stay", other.entity().name())); }
    void onCollisionBegin(const Contact& c) override {
        last = c;
        log->push_back(line("hit", c.otherParty->name()));
    }
};

struct PhysicsTest : ::testing::Test {
    // One physics step per frame.
    TestWorld world{0.02f};
    Scene* scene = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        physics::registerComponents();
        scene = &world.resetScene("physics");
    }

    Entity& make(const std::string& name, Vec3 at, Entity* parent = nullptr) {
        Entity& e = scene->createEntity(name, parent);
        e.setLocalPosition(at);  // relative to the parent, when there is one
        return e;
    }
    Recorder& record(Entity& e) {
        auto& r = e.addComponent<Recorder>();
        r.log = &log;
        return r;
    }
    BoxCollider& box(Entity& e, Vec3 size, bool trigger = false) {
        auto& c = e.addComponent<BoxCollider>();
        c.size = size;
        c.setTrigger(trigger);
        return c;
    }
    Rigidbody& body(Entity& e, bool kinematic = false, bool gravity = true, float mass = 1) {
        auto& b = e.addComponent<Rigidbody>();
        b.setKinematic(kinematic);
        b.setUseGravity(gravity);
        b.setMass(mass);
        return b;
    }
    Entity& ground() {
        Entity& g = make("Ground", {0, -0.5f, 0});
        box(g, {20, 1, 20});
        return g;
    }
    /// Counts lines of the log containing text.
    int count(const std::string& text) const {
        int n = 0;
        for (auto& l : log) n += l.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace host::physics_test

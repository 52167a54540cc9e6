// A frame driver for the app tests: input events queued by the test go through the real input feed each frame,
// as the window does with what it polled; nothing is drawn.
#pragma once

#include <vector>

#include "host/app/input_script.h"
#include "host/core/world.h"

namespace apptest {

class EventDriver : public host::FrameDriver {
public:
    void pollInput(host::World& world) override {
        feed.apply(world, queue);
        queue.clear();
    }
    void render(host::World&) override {}
    host::app::InputFeed feed;
    std::vector<host::app::InputEvent> queue;
};

}  // namespace apptest

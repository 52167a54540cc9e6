// Test support: a component that writes every hook it receives into a shared journal (frame-order tests).
#pragma once

#include <string>
#include <vector>

#include "host/core/world.h"

namespace testing_support {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
};

class Recorder : public host::Component {
public:
    Journal* journal = nullptr;  // owned by the test, outlives the world
    std::string label = "r";
    void onCreate() override { log("create"); }
    void onFirstFrame() override { log("first"); }
    void onFrame() override { log("frame"); }
    void onPhysicsTick() override { log("physics"); }
    void log(const std::string& what) const {
        if (journal) journal->add(label + ":" + what);
    }
};

}  // namespace testing_support

// The headless start-up benchmark's minimal program: parses with yaml-cpp the YAML files the game reads to open a
// level (the build list, materials, physics, the scene and, followed from any value naming one, every template
// and animation file the scene uses, once each), then marks its "first frame" and exits. No entity is built.
//   startup_minimal_yaml CONTENT_DIR SCENE        (SCENE as in build.yaml: scenes/level-1)
#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

std::filesystem::path content;
std::set<std::string> loaded;

void walk(const YAML::Node& node);

/// Parses the file `name` (a content path without ".yaml") once; `follow`: and the files its values name.
void load(const std::string& name, bool follow = true) {
    const std::filesystem::path file = content / (name + ".yaml");
    std::error_code ec;
    if (!loaded.insert(name).second || !std::filesystem::is_regular_file(file, ec)) return;
    const YAML::Node doc = YAML::LoadFile(file.string());
    if (follow) walk(doc);
}

void walk(const YAML::Node& node) {
    if (node.IsScalar()) {
        const std::string& value = node.Scalar();
        if (value.find('/') != std::string::npos) load(value);  // "templates/cell", "animations/stickman"
    } else if (node.IsSequence()) {
        for (const YAML::Node& item : node) walk(item);
    } else if (node.IsMap()) {
        for (const auto& entry : node) walk(entry.second);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_minimal_yaml CONTENT_DIR SCENE\n");
        return 2;
    }
    content = argv[1];
    load("build", false);  // the build list names every level; the game opens one
    for (const std::string& file : std::vector<std::string>{"materials", "physics", argv[2]}) load(file);
    const char mark[] = "{\"event\":\"first_frame\"}\n";
    return write(3, mark, sizeof mark - 1) < 0;
}

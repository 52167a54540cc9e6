// Every field every registered component declares can be written in content: for each type, one scene gives
// each of its fields a value of its kind (within its bounds, a reference to an entity that has what it needs, an
// asset of the shipped content) and the loader takes every one of them. The scene's own rules may still refuse
// what the values mean; a value the loader cannot read, or a field it does not know, fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "game_components.h"
#include "host/content/content.h"
#include "host/content/library.h"
#include "host/core/fields.h"
#include "host/core/world.h"

namespace {

using host::FieldInfo;
using host::FieldKind;

double numberFor(const FieldInfo& f) {
    double v = 1;
    if (f.options.min) v = std::ceil(*f.options.min) + (f.options.minExclusive ? 1 : 0);
    if (f.options.max && v > *f.options.max) v = *f.options.max;
    return v;
}

/// A value of the field's kind, as content writes it; `holders` gets the component types references need.
std::string valueFor(const FieldInfo& f, std::set<std::string>& holders) {
    switch (f.kind) {
        case FieldKind::Bool:
            return "true";
        case FieldKind::Int:
            return std::to_string(static_cast<int>(numberFor(f)));
        case FieldKind::Float: {
            std::ostringstream out;
            out << numberFor(f);
            return out.str();
        }
        case FieldKind::Vec3:
            return "[1, 1, 1]";
        case FieldKind::Color:
            return "[1, 1, 1, 1]";
        case FieldKind::String:
            return "probe";
        case FieldKind::Enum:
            return f.enumValues.empty() ? "?" : f.enumValues.front().first;
        case FieldKind::EntityRef:
            return "Target";
        case FieldKind::ComponentRef: {
            // A base class content never names is held by a registered type that derives from it.
            const std::string holder = f.targetName == "Renderer" ? "MeshRenderer" : f.targetName;
            holders.insert(holder);
            return "Holder " + holder;
        }
        case FieldKind::Asset:
            if (f.targetName == "material") return "materials/friendly";
            if (f.targetName == "mesh") return "mesh/cube";
            if (f.targetName == "animation") return "animations/badge";
            if (f.targetName == "template") return "templates/cell";
            return "?";
    }
    return "?";
}

}  // namespace

TEST(EveryField, EachDeclaredFieldOfEachRegisteredComponentLoadsFromContent) {
    game::registerAllComponents();
    const std::vector<std::string> types = host::registry().names();
    ASSERT_GE(types.size(), 40u);
    int fields = 0;
    for (const std::string& type : types) {
        const host::TypeInfo& info = *host::registry().find(type);
        std::set<std::string> holders;
        std::string probe = "      " + type + ":\n";
        for (const FieldInfo& f : info.fields) {
            const std::string value = valueFor(f, holders);
            probe += "        " + f.name + ": " + (f.list ? "[" + value + "]" : value) + "\n";
            ++fields;
        }
        if (info.fields.empty()) probe = "      " + type + ": {}\n";
        std::string scene = "entities:\n  - name: Target\n";
        for (const std::string& h : holders)
            scene += "  - name: Holder " + h + "\n    components:\n      " + h + ": {}\n";
        scene += "  - name: Probe\n    components:\n" + probe;

        host::TestWorld world;
        host::content::Library library(WALLCLASH_CONTENT_DIR);
        host::content::Errors errors;
        host::content::loadSceneText(scene, "probe.yaml", world.scene(), errors, library);
        for (const host::content::LoadError& e : errors) {
            const bool aboutProbe =
                e.subject.rfind(type + ".", 0) == 0 && e.line > static_cast<int>(holders.size()) * 3 + 2;
            const bool unread = e.message.find(", got ") != std::string::npos ||
                                e.message.find("unknown field") != std::string::npos ||
                                (e.message.find("entity 'Holder ") != std::string::npos &&
                                 e.message.find("component") != std::string::npos);
            EXPECT_FALSE(aboutProbe && unread) << e.text() << "\n" << scene;
        }
    }
    EXPECT_GE(fields, 200) << "the walk reached the fields";
    const host::TypeInfo* input = host::registry().find("PlayerInput");
    ASSERT_NE(input, nullptr);
    EXPECT_NE(input->field("Joystick"), nullptr) << "the player's input names its joystick in content";
}

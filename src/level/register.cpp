// Registration of the level-flow components.
#include "level/register.h"

#include <cstdio>
#include <string>

#include "host/core/fields.h"
#include "host/render/material.h"
#include "level/level_button.h"
#include "level/level_manager.h"
#include "level/settings_menu.h"
#include "level/side_palette.h"
#include "level/trace_events.h"
#include "level/ui_manager.h"

namespace game {

namespace {
std::string colourText(host::Color c) {
    auto num = [](float v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
        std::string s = buf;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return "[" + num(c.r) + ", " + num(c.g) + ", " + num(c.b) + "]";
}

/// The two palettes pair up one for one, and every listed material starts in one of them (the library keeps
/// materials between scenes, so a later scene may find them in the colour-blind one).
void checkPalette(const SidePalette& p, std::vector<host::SceneIssue>& issues) {
    if (p.StandardColours.size() != p.ColourBlindColours.size())
        issues.push_back(host::SceneIssue::about(
            p, "ColourBlindColours",
            "one colour-blind colour for each of the " + std::to_string(p.StandardColours.size()) +
                " standard colours, got " + std::to_string(p.ColourBlindColours.size())));
    for (const std::shared_ptr<host::Material>& m : p.Materials)
        if (m && !p.isSideColour(m->color()))
            issues.push_back(host::SceneIssue::about(
                p, "Materials",
                "'" + m->path + "' is " + colourText(m->color()) +
                    ", which is no side colour of either palette: add it to StandardColours and "
                    "ColourBlindColours, or take the material out"));
}
}  // namespace

void registerLevelComponents() {
    for (const host::TraceEventType* e : events::kLevelEvents) host::traceEvents().add(*e);
    // UiManager first: LevelManager's UI field names its type.
    host::registry().add<UiManager>("UiManager");
    host::registry().add<LevelManager>("LevelManager");
    // SidePalette before SettingsMenu: the menu's Palette field names its type.
    host::registry().add<SidePalette>("SidePalette");
    host::registry().add<SettingsMenu>("SettingsMenu");
    host::registry().add<LevelButton>("LevelButton");
    host::registry().addComponentCheck<SidePalette>("side palette", checkPalette);
}

}  // namespace game

// Registration of the level-flow components.
#include "level/register.h"

#include "host/core/fields.h"
#include "level/level_manager.h"
#include "level/settings_menu.h"
#include "level/side_palette.h"
#include "level/ui_manager.h"

namespace game {

void registerLevelComponents() {
    // UiManager first: LevelManager's UI field names its type.
    host::registry().add<UiManager>("UiManager");
    host::registry().add<LevelManager>("LevelManager");
    // SidePalette before SettingsMenu: the menu's Palette field names its type.
    host::registry().add<SidePalette>("SidePalette");
    host::registry().add<SettingsMenu>("SettingsMenu");
}

}  // namespace game

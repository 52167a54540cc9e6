// SettingsMenu: reading and writing the player's settings and showing them; see settings_menu.h.
#include "level/settings_menu.h"

#include <algorithm>

#include "host/core/settings.h"
#include "host/core/world.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_text.h"
#include "level/side_palette.h"

namespace game {

// Steps or flips the player's settings and shows them in the menu's texts. Each button method
// works out a new value from the stored one, writes it to the settings store and ends in
// refresh(), which rereads all four values and touches the texts when one of them differs from
// what was last shown. The store holds the truth and shown_ is a cache for display, so a change
// made elsewhere appears on the next frame.
void SettingsMenu::declare(host::Fields<SettingsMenu>& f) {
    HOST_FIELD(f, VolumeText);
    HOST_FIELD(f, VolumeFill, host::optional);
    HOST_FIELD(f, EffectsText);
    HOST_FIELD(f, PaletteText);
    HOST_FIELD(f, FullscreenText);
    HOST_FIELD(f, Palette, host::optional);
    HOST_FIELD(f, VolumeStep, host::between(1, 100));
    HOST_FIELD(f, StandardPaletteName);
    HOST_FIELD(f, ColourBlindPaletteName);
    f.method("VolumeDown", &SettingsMenu::VolumeDown)
        .method("VolumeUp", &SettingsMenu::VolumeUp)
        .method("ToggleEffects", &SettingsMenu::ToggleEffects)
        .method("TogglePalette", &SettingsMenu::TogglePalette)
        .method("ToggleFullscreen", &SettingsMenu::ToggleFullscreen);
}

int SettingsMenu::volume() const {
    return std::clamp(world().settings().getInt(kMasterVolumeKey, kDefaultVolume), 0, 100);
}
bool SettingsMenu::effects() const { return world().settings().getInt(kSoundEffectsKey, 1) != 0; }
int SettingsMenu::palette() const { return SidePalette::stored(*this); }
bool SettingsMenu::fullscreen() const { return world().settings().getInt(host::kFullscreenKey, 0) != 0; }

void SettingsMenu::setVolume(int v) {
    v = std::clamp(v, 0, 100);
    // At either end a press writes nothing: from 95 a step of 10 asks for 105 and stores 100, and
    // the next press is held to 100 again and skipped. The key test is needed because volume()
    // reports kDefaultVolume for a missing key, so equality alone does not prove that a value is
    // stored.
    if (v != volume() || !world().settings().hasKey(kMasterVolumeKey)) world().settings().setInt(kMasterVolumeKey, v);
    refresh();
}

void SettingsMenu::VolumeDown() { setVolume(volume() - VolumeStep); }
void SettingsMenu::VolumeUp() { setVolume(volume() + VolumeStep); }

void SettingsMenu::ToggleEffects() {
    world().settings().setInt(kSoundEffectsKey, effects() ? 0 : 1);
    refresh();
}

void SettingsMenu::TogglePalette() {
    const int next = palette() == SidePalette::kColourBlind ? SidePalette::kStandard : SidePalette::kColourBlind;
    world().settings().setInt(SidePalette::kPaletteKey, next);
    if (Palette) Palette->Apply(next);
    refresh();
}

void SettingsMenu::ToggleFullscreen() {
    world().settings().setInt(host::kFullscreenKey, fullscreen() ? 0 : 1);
    refresh();
}

void SettingsMenu::refresh() {
    // The two bools become 0 or 1 and the volume is at least 0, so the initial -1 entries of
    // shown_ match nothing and the first call fills every text.
    const int now[4] = {volume(), effects(), palette(), fullscreen()};
    if (std::equal(now, now + 4, shown_)) return;
    std::copy(now, now + 4, shown_);
    VolumeText->setText(std::to_string(now[0]));
    if (VolumeFill) VolumeFill->setFillAmount(static_cast<float>(now[0]) / 100.f);
    EffectsText->setText(now[1] ? "ON" : "OFF");
    PaletteText->setText(now[2] == SidePalette::kColourBlind ? ColourBlindPaletteName : StandardPaletteName);
    FullscreenText->setText(now[3] ? "ON" : "OFF");
}

void SettingsMenu::onCreate() { refresh(); }
void SettingsMenu::onFrame() { refresh(); }

}  // namespace game

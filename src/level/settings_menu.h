// SettingsMenu: the settings screen's controls: master volume (0..100 in steps), sound effects on or off, the
// side palette and fullscreen. Each control writes the settings store at once; the audio reads "MasterVolume"
// and "SoundEffects" every frame, the window follows host::kFullscreenKey, SidePalette recolours the level.
// Sits on the settings screen's entity; its buttons call the methods below.
#pragma once

#include <string>

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/ref.h"

namespace host {
class UiImage;
class UiText;
}  // namespace host

namespace game {

class SidePalette;

class SettingsMenu : public host::Component {
public:
    /// Settings key of the master volume, 0..100.
    static constexpr const char* kMasterVolumeKey = "MasterVolume";
    static constexpr int kDefaultVolume = 80;
    /// Settings key of the sound effects switch, 0 or 1.
    static constexpr const char* kSoundEffectsKey = "SoundEffects";

    /// Shows the volume as a number.
    host::Ref<host::UiText> VolumeText;
    /// Filled to the volume's share of 100; optional.
    host::Ref<host::UiImage> VolumeFill;
    /// Shows "ON" or "OFF".
    host::Ref<host::UiText> EffectsText;
    /// Shows the palette's name.
    host::Ref<host::UiText> PaletteText;
    /// Shows "ON" or "OFF".
    host::Ref<host::UiText> FullscreenText;
    /// Recolours the level when the palette changes; optional (a menu outside a level only stores the choice).
    host::Ref<SidePalette> Palette;
    /// Volume change per press of - or +.
    int VolumeStep = 10;
    /// The palettes' names as shown.
    std::string StandardPaletteName = "BLUE / RED";
    std::string ColourBlindPaletteName = "BLUE / ORANGE";

    void VolumeDown();
    void VolumeUp();
    void ToggleEffects();
    void TogglePalette();
    void ToggleFullscreen();

    /// The stored volume, held within 0..100 (kDefaultVolume when none is stored).
    int volume() const;
    bool effects() const;
    int palette() const;
    bool fullscreen() const;

    /// Shows the stored values.
    void onCreate() override;
    /// Shows them again when the store changed (F11 flips fullscreen while the screen is up).
    void onFrame() override;

    static void declare(host::Fields<SettingsMenu>& f);

private:
    void setVolume(int v);
    void refresh();
    int shown_[4] = {-1, -1, -1, -1};  // volume, effects, palette, fullscreen as last shown
};

}  // namespace game

// SidePalette: the two sides' colours, standard (blue and red) or safe for red-green colour blindness (blue and
// orange). Switching recolours the shared side materials, so every renderer that uses one follows (stickmen and
// streaks spawned later too), and every UI image and text of the scene whose colour is a side colour. Sits on the
// main camera's entity and applies the stored choice when the scene is created.
#pragma once

#include <memory>
#include <vector>

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {
class Material;
}

namespace game {

class SidePalette : public host::Component {
public:
    /// Settings key of the chosen palette: kStandard or kColourBlind.
    static constexpr const char* kPaletteKey = "SidePalette";
    static constexpr int kStandard = 0;
    static constexpr int kColourBlind = 1;

    /// The shared materials that carry a side colour (the sides', streaks, markers, turret domes, lasers).
    std::vector<std::shared_ptr<host::Material>> Materials;
    /// Every side colour of the standard palette, the materials' and the UI's; red, green and blue are compared,
    /// alpha is each user's own.
    std::vector<host::Color> StandardColours;
    /// The same colours in the colour-blind palette, one for one.
    std::vector<host::Color> ColourBlindColours;

    /// Recolours the materials and the scene's UI to `palette` (kStandard or kColourBlind); traced.
    void Apply(int palette);
    /// The palette applied last.
    int applied() const { return applied_; }
    /// The stored choice, kStandard when none or an unknown one is stored.
    static int stored(const host::Component& any);

    /// Whether c (red, green and blue) is a side colour of either palette.
    bool isSideColour(host::Color c) const;

    /// Applies the stored choice.
    void onCreate() override;

    static void declare(host::Fields<SidePalette>& f);

private:
    /// Writes the palette's colour for c into c when c is a side colour of either palette; true when it changed.
    bool recolour(host::Color& c, int palette) const;
    int applied_ = kStandard;
};

}  // namespace game

// SidePalette: recolouring the side materials and the UI by colour; see side_palette.h.
#include "level/side_palette.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/core/scene.h"
#include "host/core/settings.h"
#include "host/core/world.h"
#include "host/render/material.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_text.h"
#include "level/trace_events.h"

namespace game {

namespace {
/// Authored colours are written with two decimals; a looser match would take a nearby colour for a side colour.
bool sameRgb(host::Color a, host::Color b) {
    // The tolerance is under half the 0.01 step between authored values: 0.27 and 0.28 stay apart,
    // while float rounding still matches.
    return std::fabs(a.r - b.r) < 0.004f && std::fabs(a.g - b.g) < 0.004f && std::fabs(a.b - b.b) < 0.004f;
}
}  // namespace

void SidePalette::declare(host::Fields<SidePalette>& f) {
    HOST_FIELD(f, Materials, host::optional);
    HOST_FIELD(f, StandardColours);
    HOST_FIELD(f, ColourBlindColours);
}

int SidePalette::stored(const host::Component& any) {
    const int v = any.world().settings().getInt(kPaletteKey, kStandard);
    return v == kColourBlind ? kColourBlind : kStandard;
}

bool SidePalette::isSideColour(host::Color c) const {
    auto in = [&](const std::vector<host::Color>& list) {
        return std::any_of(list.begin(), list.end(), [&](host::Color x) { return sameRgb(c, x); });
    };
    // Both lists are searched in full, while recolour stops at the end of the shorter one.
    return in(StandardColours) || in(ColourBlindColours);
}

bool SidePalette::recolour(host::Color& c, int palette) const {
    const std::size_t n = std::min(StandardColours.size(), ColourBlindColours.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Matching either palette's entry lets a switch work in both directions and makes
        // repeating it harmless. The first matching pair decides, so the order of the lists
        // matters when a colour occurs twice.
        if (!sameRgb(c, StandardColours[i]) && !sameRgb(c, ColourBlindColours[i])) continue;
        const host::Color& to = palette == kColourBlind ? ColourBlindColours[i] : StandardColours[i];
        // Only red, green and blue are replaced; a half-transparent bar keeps its own alpha.
        const host::Color next{to.r, to.g, to.b, c.a};
        // A colour that is the same in both palettes reports no change, so its material is not set
        // again and the traced count stays true.
        if (next == c) return false;
        c = next;
        return true;
    }
    return false;
}

void SidePalette::Apply(int palette) {
    applied_ = palette == kColourBlind ? kColourBlind : kStandard;
    int changed = 0;
    for (const std::shared_ptr<host::Material>& m : Materials) {
        if (!m) continue;
        host::Color c = m->color();
        if (recolour(c, applied_)) {
            m->setColor(c);
            ++changed;
        }
    }
    // The UI's side colours (the turrets' and the shape timers' bars, the colour swatches) are plain colours.
    for (host::Component* comp : scene().components()) {
        // The bool result adds 0 or 1 to the count. For a text, the sum below runs both calls,
        // where a short-circuiting || would skip the outline once the text colour had changed.
        if (auto* image = dynamic_cast<host::UiImage*>(comp)) changed += recolour(image->color, applied_);
        if (auto* text = dynamic_cast<host::UiText*>(comp))
            changed += recolour(text->color, applied_) + recolour(text->outlineColor, applied_);
    }
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::palette>()
            .field("name", applied_ == kColourBlind ? "colour-blind" : "standard")
            .field("recoloured", changed);
}

// Needed even for the standard palette, because the shared materials may still carry the other
// palette's colours from an earlier scene.
void SidePalette::onCreate() { Apply(stored(*this)); }

}  // namespace game

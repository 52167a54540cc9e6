// The shipped sound files through the mix: every effect some rule starts, a storm of every rule stays below full
// scale, and a damage tick with nobody in the zone plays no hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "game_components.h"
#include "host/audio/mixer.h"
#include "host/content/sound_files.h"
#include "support/sound_world.h"

using namespace host;
using audio::Mixer;
using audio::SoundBook;
using testing_support::EventStorm;
using testing_support::SoundWorld;

namespace {

constexpr int kFullScale = 32767;

SoundBook shippedSounds() {
    game::registerAllComponents();  // the rules name the game's trace events
    SoundBook book;
    content::Errors errors;
    EXPECT_TRUE(content::loadSoundBook(WALLCLASH_CONTENT_DIR, book, errors));
    for (const content::LoadError& e : errors) ADD_FAILURE() << e.text();
    return book;
}

}  // namespace

TEST(ShippedSounds, EveryShippedEffectStartedManyTimesInOneFrameStaysBelowFullScale) {
    const SoundBook book = shippedSounds();
    ASSERT_GE(book.effects.size(), 13u);
    SoundWorld w(book);
    w.world.settings().setInt("MasterVolume", 100);
    w.storm.events = EventStorm::everyRule(book);
    w.storm.repeats = 20;
    w.storm.frames = 30;
    w.mixFrames(90);
    for (std::size_t i = 0; i < book.effects.size(); ++i)
        EXPECT_GT(w.player.starts(static_cast<int>(i)), 0) << "no rule started '" << book.effects[i].name << "'";
    EXPECT_EQ(w.samples.size(), 90u * 800u) << "a frame of 1/60 s is 800 samples at 48 kHz";
    EXPECT_LE(w.peak(), std::lround(Mixer::kCeiling * kFullScale));
    EXPECT_GT(w.peak(), kFullScale / 2) << "the storm is loud enough to need the limiter";
}

// A damage tick with nobody in the zone is no hit: the shipped rules play the turret's hit only for ticks that
// took hit points.
TEST(ShippedSounds, ATickWithoutAttackersIsSilentAndOneWithThemIsAHit) {
    const SoundBook book = shippedSounds();
    const auto hit = std::find_if(book.effects.begin(), book.effects.end(),
                                  [](const audio::SoundEffect& e) { return e.name == "turret_hit"; });
    ASSERT_NE(hit, book.effects.end());
    const int turretHit = static_cast<int>(hit - book.effects.begin());
    for (const auto& [count, starts] : {std::pair{"0", 0}, std::pair{"2", 1}}) {
        SCOPED_TRACE(count);
        SoundWorld w(book);
        w.storm.events = {{"damage_tick", {{"side", "enemy"}, {"count", count}, {"pulse", "false"}}}};
        w.mixFrames(2);
        EXPECT_EQ(w.player.starts(turretHit), starts);
    }
}

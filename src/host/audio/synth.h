// The sound generator: turns an effect's layers (oscillators, noise, envelopes, pitch sweeps) into mono samples.
// Made once at start-up; the same effect always gives the same samples (the noise has a fixed seed).
#pragma once

#include <vector>

#include "host/audio/sound_book.h"

namespace host::audio {

/// The effect's samples at `sampleRate` per second, -1..1, their peak scaled to the effect's volume.
std::vector<float> synthesize(const SoundEffect& effect, int sampleRate);

}  // namespace host::audio

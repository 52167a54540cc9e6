// The game's one seeded random generator. The same seed gives the same game.
#pragma once

#include <cstdint>

namespace host {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    /// Integer in [min, max): never yields max. Returns min when max <= min.
    int range(int min, int max);
    /// Float in [min, max]: both ends may come up.
    float range(float min, float max);
    /// Raw 64 random bits.
    std::uint64_t next();

private:
    std::uint64_t state_[4]{};
};

}  // namespace host

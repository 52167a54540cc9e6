// xoshiro256** seeded through splitmix64: small, fast, and the same on every platform (unlike <random>'s
// distributions, whose output differs between standard libraries).
#include "host/core/random.h"

namespace host {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    for (auto& s : state_) s = splitmix(seed);
}

std::uint64_t Random::next() {
    std::uint64_t* s = state_;
    std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw unbiased for spans that do not divide 2^64.
    std::uint64_t limit = ~0ull - (~0ull % span);
    std::uint64_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::range(float min, float max) {
    // 24 bits over [0, 2^24] inclusive, so both ends are reachable.
    std::uint64_t r = next() % ((1ull << 24) + 1);
    float t = static_cast<float>(r) / static_cast<float>(1 << 24);
    return min + (max - min) * t;
}

}  // namespace host

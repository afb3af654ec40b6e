#pragma once
// The game's seeded generator, a 48-bit linear congruential one, reproduced
// exactly where the game's own draws must come out the same: block
// variants, the sounds of an event, the copies of a dropped item, an
// entity's bob phase and the shaking hearts.

#include <cstdint>
#include <limits>

namespace client::render {

class GameRandom {
public:
    static constexpr std::uint64_t multiplier = 0x5DEECE66Dull;
    static constexpr std::uint64_t increment = 11;
    static constexpr std::uint64_t mask = (std::uint64_t{1} << 48) - 1;

    // The seed is scrambled as the game does; only its low 48 bits count.
    explicit GameRandom(std::int64_t seed)
        : state_((static_cast<std::uint64_t>(seed) ^ multiplier) & mask) {}

    // The next `bits` (1 to 32) high bits of the state.
    std::int32_t next(int bits) {
        state_ = (state_ * multiplier + increment) & mask;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(state_ >> (48 - bits)));
    }

    // 0 to bound - 1 without bias (0 for a bound of 0 or less).
    std::int32_t next_int(std::int32_t bound) {
        if (bound <= 0) return 0;
        if ((bound & -bound) == bound)
            return static_cast<std::int32_t>((std::int64_t{bound} * next(31)) >> 31);
        std::int32_t bits = 0, value = 0;
        // Draws that fall in the last, incomplete span of `bound` are redrawn.
        do {
            bits = next(31);
            value = bits % bound;
        } while (std::int64_t{bits} - value + (bound - 1) >
                 std::numeric_limits<std::int32_t>::max());
        return value;
    }

    // 0 to 1, in steps of 2^-24.
    float next_float() { return static_cast<float>(next(24)) / 16777216.0f; }

    // As `steps` draws would, at once (the affine step composed by squaring).
    void skip(std::uint64_t steps) {
        std::uint64_t mul = 1, add = 0, step_mul = multiplier, step_add = increment;
        for (; steps > 0; steps >>= 1) {
            if (steps & 1) {
                mul *= step_mul;
                add = add * step_mul + step_add;
            }
            step_add *= step_mul + 1;
            step_mul *= step_mul;
        }
        state_ = (state_ * mul + add) & mask;
    }

private:
    std::uint64_t state_;
};

}  // namespace client::render

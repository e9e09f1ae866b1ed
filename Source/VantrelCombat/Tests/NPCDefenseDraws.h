#pragma once
// Seeds for the shared generator that make its next draws known values, so a table can name the draw (0 to 32767,
// FRand = value / 32767) that a case turns on.
#include "Core/Random.h"

#include <cstdint>

namespace NPCDraws
{
constexpr uint32_t Multiplier = 214013u;
constexpr uint32_t Increment = 2531011u;

constexpr uint32_t Inverse(uint32_t A)
{
    uint32_t X = A;
    for (int I = 0; I < 5; ++I)
    {
        X *= 2u - A * X;
    }
    return X;
}

// The seed whose next state is State.
constexpr uint32_t SeedBefore(uint32_t State) { return (State - Increment) * Inverse(Multiplier); }

// Seeds the generator so that its next draw is First.
inline void SeedNextDraw(uint16_t First) { FMath::SRand(SeedBefore(uint32_t(First) << 16)); }

// Seeds the generator so that its next two draws are First and Second; false when no seed gives both.
inline bool SeedNextDraws(uint16_t First, uint16_t Second)
{
    for (uint32_t High = 0; High < 2; ++High)
    {
        for (uint32_t Low = 0; Low < 0x10000u; ++Low)
        {
            const uint32_t State = (High << 31) | (uint32_t(First) << 16) | Low;
            if (((State * Multiplier + Increment) >> 16 & 0x7fffu) == Second)
            {
                FMath::SRand(SeedBefore(State));
                return true;
            }
        }
    }
    return false;
}
} // namespace NPCDraws

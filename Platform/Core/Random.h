#pragma once
// The process-wide shared random generator that game code calls like the C runtime's rand():
// one generator for the process, values 0 to 32767, seedable. (Never the C library's rand(),
// whose range here differs from the original platform's.)
#include "Core/CoreTypes.h"

namespace FMath
{
constexpr int32 RandMax = 0x7fff;
// 0..32767.
int32 Rand();
void SRand(uint32 Seed);
// 0..1 inclusive, from Rand().
float FRand();
// Min..Max inclusive; Max below Min answers Min.
int32 RandRange(int32 Min, int32 Max);
float FRandRange(float Min, float Max);
// 0..A-1 (0 when A <= 0).
int32 RandHelper(int32 A);
bool RandBool();
} // namespace FMath

// A seeded random stream: the same seed gives the same sequence, independent of the shared generator and of
// every other stream. Copies continue independently from where the original stood. Each draw steps the state
// (state * 196314165 + 907633515, modulo 2^32) and reads the new state: a fraction is its top 23 bits over 2^23,
// an integer in [a, b] is a + floor(fraction * (b - a + 1)).
class FRandomStream
{
public:
    FRandomStream() = default;
    explicit FRandomStream(int32 InSeed) { Initialize(InSeed); }

    void Initialize(int32 InSeed)
    {
        InitialSeed = InSeed;
        State = uint32(InSeed);
    }
    // Back to the start of the sequence of the seed.
    void Reset() { State = uint32(InitialSeed); }
    int32 GetInitialSeed() const { return InitialSeed; }
    uint32 GetCurrentSeed() const { return State; }

    // The next 32 bits of the sequence.
    uint32 GetUnsignedInt();
    // 0 (inclusive) to 1 (exclusive).
    float GetFraction();
    // Min..Max inclusive, from one fraction (also when Max equals Min); Max below Min answers Min and draws nothing.
    int32 RandRange(int32 Min, int32 Max);
    float FRandRange(float Min, float Max) { return Min + (Max - Min) * GetFraction(); }

private:
    int32 InitialSeed = 0;
    uint32 State = 0;
};

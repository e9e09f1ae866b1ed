/*
 * Provides two 64-bit hashes of a byte range: XXH3 through the xxhash library, and CityHash64
 * written out here. CityHash64 picks a routine by length: up to 16, 32 or 64 bytes each have their
 * own, and longer input runs through a block loop. Its arithmetic relies on unsigned wraparound,
 * and its reads assemble bytes in little-endian order, so the result is the same on every machine.
 * Any change to a constant, shift or order of steps changes the hashes, and with them the keys
 * GetTypeHash gives GUIDs.
 */
#include "Core/Hash.h"

#include <xxhash.h>

#include <utility>

uint64 XXH3Hash64(const void* Data, size_t Size) { return XXH3_64bits(Data, Size); }

namespace
{
constexpr uint64 CityK0 = 0xc3a5c85c97cb3127ull;
constexpr uint64 CityK1 = 0xb492b66fbe98f273ull;
constexpr uint64 CityK2 = 0x9ae16a3b2f90404full;

// Starts from the highest byte so that P[0] ends lowest, and reads single bytes, so P needs no
// alignment.
uint64 Fetch64(const uint8* P)
{
    uint64 Value = 0;
    for (int Byte = 7; Byte >= 0; --Byte)
    {
        Value = (Value << 8) | P[Byte];
    }
    return Value;
}

uint32 Fetch32(const uint8* P) { return uint32(P[0]) | (uint32(P[1]) << 8) | (uint32(P[2]) << 16) | (uint32(P[3]) << 24); }

// A zero shift is handled apart because shifting a 64-bit value by 64 is undefined.
constexpr uint64 Rotate(uint64 Value, int Shift) { return Shift == 0 ? Value : (Value >> Shift) | (Value << (64 - Shift)); }
constexpr uint64 ShiftMix(uint64 Value) { return Value ^ (Value >> 47); }

constexpr uint64 ByteSwap64(uint64 Value)
{
    uint64 Result = 0;
    for (int Byte = 0; Byte < 8; ++Byte)
    {
        Result = (Result << 8) | ((Value >> (Byte * 8)) & 0xff);
    }
    return Result;
}

constexpr uint64 HashLen16(uint64 U, uint64 V, uint64 Mul)
{
    uint64 A = (U ^ V) * Mul;
    A ^= (A >> 47);
    uint64 B = (V ^ A) * Mul;
    B ^= (B >> 47);
    return B * Mul;
}

constexpr uint64 HashLen16(uint64 U, uint64 V) { return HashLen16(U, V, 0x9ddfea08eb382d69ull); }

uint64 HashLen0to16(const uint8* S, size_t Len)
{
    if (Len >= 8)
    {
        const uint64 Mul = CityK2 + Len * 2;
        const uint64 A = Fetch64(S) + CityK2;
        // The last eight bytes may overlap the first: at length 12 the reads cover bytes 0-7 and
        // 4-11, so none is missed and none past the end is touched.
        const uint64 B = Fetch64(S + Len - 8);
        const uint64 C = Rotate(B, 37) * Mul + A;
        const uint64 D = (Rotate(A, 25) + B) * Mul;
        return HashLen16(C, D, Mul);
    }
    if (Len >= 4)
    {
        const uint64 Mul = CityK2 + Len * 2;
        const uint64 A = Fetch32(S);
        return HashLen16(Len + (A << 3), Fetch32(S + Len - 4), Mul);
    }
    if (Len > 0)
    {
        // First, middle and last byte cover every input of one to three bytes; at length 1 all
        // three are S[0].
        const uint32 Y = uint32(S[0]) + (uint32(S[Len >> 1]) << 8);
        const uint32 Z = uint32(Len) + (uint32(S[Len - 1]) << 2);
        return ShiftMix(Y * CityK2 ^ Z * CityK0) * CityK2;
    }
    // Empty input gives a constant and Data is never read.
    return CityK2;
}

uint64 HashLen17to32(const uint8* S, size_t Len)
{
    const uint64 Mul = CityK2 + Len * 2;
    const uint64 A = Fetch64(S) * CityK1;
    const uint64 B = Fetch64(S + 8);
    const uint64 C = Fetch64(S + Len - 8) * Mul;
    // Needs at least 16 bytes: at length 17 the two tail reads start at 1 and 9, overlapping the
    // head reads at 0 and 8.
    const uint64 D = Fetch64(S + Len - 16) * CityK2;
    return HashLen16(Rotate(A + B, 43) + Rotate(C, 30) + D, A + Rotate(B + CityK2, 18) + C, Mul);
}

uint64 HashLen33to64(const uint8* S, size_t Len)
{
    const uint64 Mul = CityK2 + Len * 2;
    uint64 A = Fetch64(S) * CityK2;
    uint64 B = Fetch64(S + 8);
    const uint64 C = Fetch64(S + Len - 24);
    const uint64 D = Fetch64(S + Len - 32);
    const uint64 E = Fetch64(S + 16) * CityK2;
    const uint64 F = Fetch64(S + 24) * 9;
    const uint64 G = Fetch64(S + Len - 8);
    const uint64 H = Fetch64(S + Len - 16) * Mul;
    const uint64 U = Rotate(A + G, 43) + (Rotate(B, 30) + C) * 9;
    const uint64 V = ((A + G) ^ D) + F + 1;
    const uint64 W = ByteSwap64((U + V) * Mul) + H;
    const uint64 X = Rotate(E + F, 42) + C;
    const uint64 Y = (ByteSwap64((V + W) * Mul) + G) * Mul;
    const uint64 Z = E + F + C;
    // A is replaced first, from the old B; the next line then needs this new A.
    A = ByteSwap64((X + Z) * Mul + Y) + B;
    B = ShiftMix((Z + A) * Mul + D + H) * Mul;
    return B + X;
}

struct FCityPair
{
    uint64 First;
    uint64 Second;
};

FCityPair WeakHashLen32WithSeeds(uint64 W, uint64 X, uint64 Y, uint64 Z, uint64 A, uint64 B)
{
    A += W;
    B = Rotate(B + A + Z, 21);
    // Keeps A as it is after W but before X and Y, for the second half of the result.
    const uint64 C = A;
    A += X;
    A += Y;
    B += Rotate(A, 44);
    return {A + Z, B + C};
}

FCityPair WeakHashLen32WithSeeds(const uint8* S, uint64 A, uint64 B)
{
    return WeakHashLen32WithSeeds(Fetch64(S), Fetch64(S + 8), Fetch64(S + 16), Fetch64(S + 24), A, B);
}
} // namespace

uint64 CityHash64(const void* Data, size_t Len)
{
    const uint8* S = static_cast<const uint8*>(Data);
    if (Len <= 16)
    {
        return HashLen0to16(S, Len);
    }
    if (Len <= 32)
    {
        return HashLen17to32(S, Len);
    }
    if (Len <= 64)
    {
        return HashLen33to64(S, Len);
    }

    // Beyond 64 bytes: 56 bytes of state, seeded from the tail, mixed with each whole 64-byte block.
    uint64 X = Fetch64(S + Len - 40);
    uint64 Y = Fetch64(S + Len - 16) + Fetch64(S + Len - 56);
    uint64 Z = HashLen16(Fetch64(S + Len - 48) + Len, Fetch64(S + Len - 24));
    // V and W together take in the last 64 bytes. These seeds must be read before the loop, which
    // moves S forward.
    FCityPair V = WeakHashLen32WithSeeds(S + Len - 64, Len, Z);
    FCityPair W = WeakHashLen32WithSeeds(S + Len - 32, Y + CityK1, X);
    X = X * CityK1 + Fetch64(S);

    // Rounds down to whole blocks, leaving the last 1 to 64 bytes to the seeds: length 128 gives
    // 64, one pass, and length 129 gives 128, two. Length is over 64 here, so this is never zero
    // and the do loop ends exactly at zero.
    size_t Remaining = (Len - 1) & ~size_t(63);
    do
    {
        X = Rotate(X + Y + V.First + Fetch64(S + 8), 37) * CityK1;
        Y = Rotate(Y + V.Second + Fetch64(S + 48), 42) * CityK1;
        X ^= W.Second;
        Y += V.First + Fetch64(S + 40);
        Z = Rotate(Z + W.First, 33) * CityK1;
        // V must be renewed before W, as it uses the W of the previous round; both use X and Z
        // before the swap.
        V = WeakHashLen32WithSeeds(S, V.Second * CityK1, X + W.First);
        W = WeakHashLen32WithSeeds(S + 32, Z + W.Second, Y + Fetch64(S + 16));
        std::swap(Z, X);
        S += 64;
        Remaining -= 64;
    } while (Remaining != 0);
    return HashLen16(HashLen16(V.First, W.First) + ShiftMix(Y) * CityK1 + Z, HashLen16(V.Second, W.Second) + X);
}

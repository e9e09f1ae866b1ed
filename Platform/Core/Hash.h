#pragma once
// Combining 32-bit hashes, and the 64-bit hash of byte blocks.
#include "Core/CoreTypes.h"

// Mixes B into A; the order matters (HashCombineFast(A, B) != HashCombineFast(B, A) in general).
constexpr uint32 HashCombineFast(uint32 A, uint32 B) { return A ^ (B + 0x9E3779B9u + (A << 6) + (A >> 2)); }

// The slower, better-mixed combination (Jenkins' 96-bit mix of A, the golden ratio and C); order matters.
constexpr uint32 HashCombine(uint32 A, uint32 C)
{
    uint32 B = 0x9E3779B9u;
    A += B;
    A -= B; A -= C; A ^= (C >> 13);
    B -= C; B -= A; B ^= (A << 8);
    C -= A; C -= B; C ^= (B >> 13);
    A -= B; A -= C; A ^= (C >> 12);
    B -= C; B -= A; B ^= (A << 16);
    C -= A; C -= B; C ^= (B >> 5);
    A -= B; A -= C; A ^= (C >> 3);
    B -= C; B -= A; B ^= (A << 10);
    C -= A; C -= B; C ^= (B >> 15);
    return C;
}

// A 64-bit value folded to 32 bits the way hashed containers key them: low half + 23 × high half.
constexpr uint32 GetTypeHash64(uint64 Value) { return uint32(Value) + uint32(Value >> 32) * 23u; }

// XXH3-64 with seed 0 and the default secret.
uint64 XXH3Hash64(const void* Data, size_t Size);

// CityHash64 (version 1.1), the hash that identifiers stored in saves are keyed by; its low 32 bits are a GUID's
// hash there. Byte order of the input words is little-endian whatever the machine.
uint64 CityHash64(const void* Data, size_t Len);

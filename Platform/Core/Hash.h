#pragma once
// Combining 32-bit hashes.
#include "Core/CoreTypes.h"

// Mixes B into A; the order matters (HashCombineFast(A, B) != HashCombineFast(B, A) in general).
constexpr uint32 HashCombineFast(uint32 A, uint32 B) { return A ^ (B + 0x9E3779B9u + (A << 6) + (A >> 2)); }

#pragma once
// Recast and Detour are Y-up: the world's Z is their Y. For the sources that hand places to Recast or Detour.
#include "Core/Math.h"

namespace QS
{
inline void ToRecast(const FVector& V, float* Out)
{
    Out[0] = float(V.X);
    Out[1] = float(V.Z);
    Out[2] = float(V.Y);
}
inline FVector FromRecast(const float* V) { return FVector(V[0], V[2], V[1]); }
} // namespace QS

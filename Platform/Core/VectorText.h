#pragma once
// The engine's text forms of vectors and rotators as debug displays print them.
#include "Core/Math.h"
#include "Core/StringUtils.h"

// "X=%3.3f Y=%3.3f Z=%3.3f".
FString ToString(const FVector& V);
// "V(X=…, Y=…, Z=…)" with only the components above 1e-8 in magnitude ("%.2f"); "V(0)" when all are at most 1e-4.
FString ToCompactString(const FVector& V);
// "R(P=…, Y=…, R=…)" likewise after normalisation; "R(0)" when all are at most 1e-4.
FString ToCompactString(const FRotator& R);
// "the world's bounds of ±2,097,152" (FMath::WorldMax), for the refusals of what lies beyond them.
FString WorldBoundsText();
// "(1e+20, 0, 10) lies beyond the world's bounds of ±2,097,152": why a point given to a query is refused.
FString DescribeBeyondWorld(const FVector& Point);

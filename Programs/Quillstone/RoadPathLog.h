#pragma once
// -roadpath=X1,Y1,Z1,X2,Y2,Z2: the road path search between the two locations on the world's road network, printed
// with its status, its length and each point (its label, location and road flags).
#include "Core/CoreTypes.h"

class UWorld;

namespace QuillstoneRoadPathLog
{
// Nothing without the switch; a value that is not six finite numbers, or a point beyond the world's bounds, is
// refused with an error line.
void Run(const FString& CommandLine, UWorld* World);
} // namespace QuillstoneRoadPathLog

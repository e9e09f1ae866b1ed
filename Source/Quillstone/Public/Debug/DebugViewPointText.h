#pragma once
// Where the player stands and looks, for the debug timestamp overlay, so that a screenshot tells where it was taken.
#include "Core/CoreTypes.h"

class UObject;

namespace QuillstoneDebug
{
// "[X,Y,Z][Pitch,Yaw,Roll]" of the first player's pawn and control rotation, four decimals each; empty without a
// world, player controller or pawn, and for a pawn at the origin looking with no angle (taken modulo 360).
FString GetViewPointText(const UObject* WorldContextObject);
} // namespace QuillstoneDebug

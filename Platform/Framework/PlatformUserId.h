#pragma once
// The platform's user of a local player (one user per local player here).
#include "Core/CoreTypes.h"

struct FPlatformUserId
{
    int32 Id = 0;
    bool operator==(const FPlatformUserId&) const = default;
};

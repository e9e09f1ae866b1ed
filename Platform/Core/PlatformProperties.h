#pragma once
// What the running platform calls itself: "Linux" for this build. Tests may pretend to run elsewhere.
#include "Core/CoreTypes.h"

namespace FPlatformProperties
{
const FString& PlatformName();
// Until reset with an empty name; game thread only.
void SetPlatformNameForTests(const FString& Name);
} // namespace FPlatformProperties

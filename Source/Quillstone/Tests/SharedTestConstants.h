#pragma once
// Constants that several of the module's test sources use word for word: kept once here, so that the sources can be
// compiled together without two definitions of the same name meeting.
#include "Core/Math.h"

namespace SharedTestConstants
{
// One frame at 60 frames per second.
inline constexpr float Frame = 1.0f / 60.0f;
inline const FVector Up(0, 0, 1);
} // namespace SharedTestConstants

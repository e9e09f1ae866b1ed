#pragma once
#include "Core/Math.h"

#include <gmock/gmock.h>

// Vectors equal within a tolerance, printed on failure.
MATCHER_P2(VectorNear, Expected, Tolerance, "")
{
    return arg.Equals(Expected, Tolerance);
}

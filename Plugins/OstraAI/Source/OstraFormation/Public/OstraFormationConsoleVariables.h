#pragma once
// The formation module's switch, declared once here.
#include "Core/ConsoleManager.h"

extern TAutoConsoleVariable<float> CVarFormationSpeed;

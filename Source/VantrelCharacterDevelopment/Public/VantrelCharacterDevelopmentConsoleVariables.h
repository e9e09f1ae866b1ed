#pragma once
// Character-development switches, declared once here.
#include "Core/ConsoleManager.h"

extern TAutoConsoleVariable<int32> CVarPlayerLevelOverride;
extern TAutoConsoleVariable<bool> CVarUnlockMeleeActions;

#pragma once
// Combat switches, declared once here.
#include "Core/ConsoleManager.h"

// Copied by the combat subsystem when it initialises: a change takes effect in the next world.
extern TAutoConsoleVariable<bool> CVarCameraDisableOnLastOpponent;

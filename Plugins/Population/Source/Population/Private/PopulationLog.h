#pragma once
// What the population services report as they start.
#include "Core/Log.h"

QS_DECLARE_LOG_CATEGORY(LogPopulation);

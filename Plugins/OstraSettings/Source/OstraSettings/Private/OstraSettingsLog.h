#pragma once
// The settings module's log: the warnings of the entry checks, the settings save's refusals.
#include "Core/Log.h"

QS_DECLARE_LOG_CATEGORY(LogOstraSettings);

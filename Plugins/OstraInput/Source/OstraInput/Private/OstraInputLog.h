#pragma once
// The input module's log: refused tables, looping presets, dropped saved bindings.
#include "Core/Log.h"

QS_DECLARE_LOG_CATEGORY(LogOstraInput);

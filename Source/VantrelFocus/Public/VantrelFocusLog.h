#pragma once
// The focus module's log: the diagnostics of focus abilities, written only while their switch is on.
#include "Core/Log.h"

QS_DECLARE_LOG_CATEGORY(LogVantrelFocus);

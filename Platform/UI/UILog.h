#pragma once
// The widget layer's log: refused widget operations and widget documents, missing bound widgets.
#include "Core/Log.h"

QS_DECLARE_LOG_CATEGORY(LogUMG);

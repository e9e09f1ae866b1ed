#pragma once
// The inventory package's log category.
#include "Core/Log.h"

QS_DECLARE_LOG_CATEGORY(LogInventory);

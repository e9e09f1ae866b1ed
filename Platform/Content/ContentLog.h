#pragma once
// The log category of content loading: missing and broken documents are reported here.
#include "Core/Log.h"

QS_DECLARE_LOG_CATEGORY(LogContent);

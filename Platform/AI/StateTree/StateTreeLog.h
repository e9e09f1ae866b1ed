/*
 * Declares the log category under which state-tree code writes its messages.
 */
#pragma once
#include "Core/Log.h"

QS_DECLARE_LOG_CATEGORY(LogStateTree);

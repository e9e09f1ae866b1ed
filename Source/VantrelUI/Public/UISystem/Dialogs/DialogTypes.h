#pragma once
// The answers a dialog of the front end reports.
#include "Object/Object.h"

// Confirmed and Cancelled keep 0 and 1: callers read them as the two options of a confirmation.
QS_ENUM(EDialogResult, uint8, Confirmed = 0, Cancelled = 1, TimedClose = 2, Declined = 3, Unknown = 4)

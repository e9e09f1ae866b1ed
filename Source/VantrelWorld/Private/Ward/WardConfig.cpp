#include "Ward/WardConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWardConfig, "VantrelWorld")

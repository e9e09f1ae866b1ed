#include "Object/DeveloperSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDeveloperSettings, "DeveloperSettings", [](auto& C) { C.Abstract(); })

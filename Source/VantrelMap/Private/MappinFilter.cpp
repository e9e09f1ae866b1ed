#include "MappinFilter.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMappinFilter, "VantrelMap")

#include "VampireAttributeSet.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVampireAttributeSet, "VantrelStats")

#include "BloodBarComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBloodBarComponent, "VantrelStats")

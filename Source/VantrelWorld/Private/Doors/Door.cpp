#include "Doors/Door.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADoor, "VantrelWorld")

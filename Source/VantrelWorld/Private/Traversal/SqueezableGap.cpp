#include "Traversal/SqueezableGap.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ASqueezableGap, "VantrelWorld")

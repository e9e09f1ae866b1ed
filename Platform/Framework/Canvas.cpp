#include "Framework/Canvas.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UCanvas, "Engine")

bool FDebugDisplayInfo::IsDisplayOn(FName Category) const { return std::find(Categories.begin(), Categories.end(), Category) != Categories.end(); }

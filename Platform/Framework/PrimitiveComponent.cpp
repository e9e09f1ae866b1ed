#include "Framework/PrimitiveComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPrimitiveComponent, "Engine", [](auto& C) { QS_PROPERTY(C, bSelectable); })

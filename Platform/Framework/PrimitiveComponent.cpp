#include "Framework/PrimitiveComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPrimitiveComponent, "Engine", [](auto& C) { C.Property("bSelectable", &UPrimitiveComponent::bSelectable); })

#include "AI/Perception/PawnSensingComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPawnSensingComponent, "AIModule")

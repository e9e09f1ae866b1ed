#include "AI/AIController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AAIController, "AIModule")

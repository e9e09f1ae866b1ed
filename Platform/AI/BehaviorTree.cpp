#include "AI/BehaviorTree.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBehaviorTree, "AIModule")

#include "AI/StateTreeConditionBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FStateTreeConditionBase, "StateTreeModule")

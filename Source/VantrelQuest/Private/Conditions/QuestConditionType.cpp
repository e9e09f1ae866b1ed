#include "Conditions/QuestConditionType.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestConditionType, "VantrelQuest")

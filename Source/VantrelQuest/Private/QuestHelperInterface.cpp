#include "QuestHelperInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestHelperInterface, "VantrelQuest", [](auto& C) { C.Abstract(); })

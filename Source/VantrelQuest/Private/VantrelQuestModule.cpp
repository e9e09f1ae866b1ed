#include "QuestBlockSystemInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelQuest)
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestBlockSystemInterface, "VantrelQuest")

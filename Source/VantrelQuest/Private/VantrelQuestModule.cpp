#include "QuestBlockSystemInterface.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelQuest)
QS_IMPLEMENT_CLASS(UQuestBlockSystemInterface, "VantrelQuest", [](auto& C) { C.Abstract(); })

#include "QuestSketch.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, Quest)
QS_IMPLEMENT_CLASS(UQuestSketch, "Quest")

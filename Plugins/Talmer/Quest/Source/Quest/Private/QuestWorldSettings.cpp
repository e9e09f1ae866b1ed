#include "QuestWorldSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuestWorldSettings, "Quest", [](auto& C) {
    C.Property("Quest", &AQuestWorldSettings::Quest);
    C.Property("bAllowRunningQuestSketchOverride", &AQuestWorldSettings::bAllowRunningQuestSketchOverride);
})

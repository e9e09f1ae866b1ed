#include "QuestWorldSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuestWorldSettings, "Quest", [](auto& C) {
    QS_PROPERTY(C, Quest);
    QS_PROPERTY(C, bAllowRunningQuestSketchOverride);
})

/*
 * Registers the world's quest settings and picks its sketch class: the override if that is a
 * UQuestSketch class, else Quest.
 */
#include "QuestWorldSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuestWorldSettings, "Quest", [](auto& C) {
    C.Config("Game");
    QS_PROPERTY(C, Quest);
    QS_PROPERTY(C, bAllowRunningQuestSketchOverride);
})

TSubclassOf<UQuestSketch> AQuestWorldSettings::GetQuestSketch() const
{
    UClass* Override = OverrideQuestClass.Get();
    return Override && Override->IsChildOf(UQuestSketch::StaticClass()) ? OverrideQuestClass : Quest;
}

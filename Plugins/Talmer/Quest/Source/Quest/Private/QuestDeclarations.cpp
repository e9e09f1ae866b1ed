/*
 * Registers the quest module's settings, helper and objective types with the class system, and
 * implements the small Blueprint-facing calls. The library functions forward to the quest system
 * they are given and accept null, while EndScript records a script's final state and tells its
 * listener.
 */
#include "QuestBlueprintScript.h"
#include "QuestEditorUserSettings.h"
#include "_New/Tools/FailedNodesLogger.h"
#include "QuestImGuiHelper.h"
#include "QuestObjective.h"
#include "QuestOwnerInfo.h"
#include "QuestSettings.h"
#include "QuestSketch.h"
#include "QuestSystemBlueprintLibrary.h"
#include "QuestSystemInterface.h"
#include "Content/DataTable.h"
#include "Content/StringTable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestSettings, "Quest", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, QuestSpotSprite);
    QS_CONFIG_PROPERTY(C, QuestTriggerSprite);
    QS_CONFIG_PROPERTY(C, TriggerNoticeCollisionOffset);
    QS_CONFIG_PROPERTY(C, TimeTrackedObjective);
    QS_CONFIG_PROPERTY(C, DaysToPass);
    QS_CONFIG_PROPERTY(C, DebugCookQuestNodeCache);
    QS_CONFIG_PROPERTY(C, JournalCommonStringTable);
})
QS_IMPLEMENT_CLASS(UQuestEditorUserSettings, "Quest", [](auto& C) {
    // Uses the per-user editor config instead of "Game", which keeps one user's sketch override
    // out of the shared project settings.
    C.Config("EditorPerProjectUserSettings");
    QS_CONFIG_PROPERTY(C, EditorQuestSketchOverride);
})
QS_IMPLEMENT_CLASS(UQuestOwnerInfo, "Quest")
QS_IMPLEMENT_CLASS(UQuestImGuiHelper, "Quest")
QS_IMPLEMENT_CLASS(UQuestSystemBlueprintLibrary, "Quest")

void UQuestSystemBlueprintLibrary::StartSketch(UQuestSystemInterface* QuestSystemInterface, TSubclassOf<UQuestSketch> QuestClass, UObject* OwnerInfo)
{
    if (QuestSystemInterface)
    {
        QuestSystemInterface->StartSketch(QuestClass, OwnerInfo);
    }
}

UJournal* UQuestSystemBlueprintLibrary::GetJournal(UQuestSystemInterface* QuestSystemInterface)
{
    // Null in gives null out, so Blueprint callers have to check the result.
    return QuestSystemInterface ? QuestSystemInterface->GetJournal() : nullptr;
}

UFactsDB* UQuestSystemBlueprintLibrary::GetFactsDB(UQuestSystemInterface* QuestSystemInterface)
{
    return QuestSystemInterface ? QuestSystemInterface->GetFactsDB() : nullptr;
}
QS_IMPLEMENT_STRUCT(FObjective, "Quest", [](auto& S) {
    QS_PROPERTY(S, Text);
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, ActiveObjectiveDescription);
    QS_PROPERTY(S, bPushTimeToSpecificHour);
    QS_PROPERTY(S, CompletedObjectiveTimeProgression);
    QS_PROPERTY(S, TimeProgressionTargetHour);
    QS_PROPERTY(S, bIsOptional);
    QS_PROPERTY(S, bIsTimeSensitive);
    QS_PROPERTY(S, DayPhase);
    QS_PROPERTY(S, Mappins);
    // State, MaxCount, CurrentCount and TimeRevealed are changed at run time by the objective
    // controllers.
    QS_PROPERTY(S, State);
    QS_PROPERTY(S, MaxCount);
    QS_PROPERTY(S, CurrentCount);
    QS_PROPERTY(S, TimeRevealed);
})


QS_IMPLEMENT_CLASS(UQuestBlueprintScript, "Quest", [](auto& C) { QS_PROPERTY(C, State); })
QS_IMPLEMENT_CLASS(UFailedNodesLogger, "Quest")

void UQuestBlueprintScript::EndScript(EQBlueprintScriptState InState)
{
    // Stored before the callback, because the listener receives the script itself and can read the
    // final state from it.
    State = InState;
    // The listener is optional; without one the script just keeps its state.
    if (OnScriptEnded)
    {
        OnScriptEnded(*this);
    }
}

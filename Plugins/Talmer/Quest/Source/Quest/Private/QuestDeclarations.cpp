#include "QuestObjective.h"
#include "QuestSettings.h"
#include "QuestSketch.h"
#include "QuestSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestSettings, "Quest", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, DaysToPass);
})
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
    QS_PROPERTY(S, State);
    QS_PROPERTY(S, MaxCount);
    QS_PROPERTY(S, CurrentCount);
    QS_PROPERTY(S, TimeRevealed);
})


#include "FactsDB.h"
#include "QuestObjective.h"
#include "QuestSettings.h"
#include "QuestSketch.h"
#include "QuestSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFactsDB, "Quest", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UQuestSettings, "Quest", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("DaysToPass", &UQuestSettings::DaysToPass);
})
QS_IMPLEMENT_STRUCT(FObjective, "Quest", [](auto& S) {
    S.Property("Text", &FObjective::Text);
    S.Property("Id", &FObjective::Id);
    S.Property("ActiveObjectiveDescription", &FObjective::ActiveObjectiveDescription);
    S.Property("bPushTimeToSpecificHour", &FObjective::bPushTimeToSpecificHour);
    S.Property("CompletedObjectiveTimeProgression", &FObjective::CompletedObjectiveTimeProgression);
    S.Property("TimeProgressionTargetHour", &FObjective::TimeProgressionTargetHour);
    S.Property("bIsOptional", &FObjective::bIsOptional);
    S.Property("bIsTimeSensitive", &FObjective::bIsTimeSensitive);
    S.Property("DayPhase", &FObjective::DayPhase);
    S.Property("Mappins", &FObjective::Mappins);
    S.Property("State", &FObjective::State);
    S.Property("MaxCount", &FObjective::MaxCount);
    S.Property("CurrentCount", &FObjective::CurrentCount);
    S.Property("TimeRevealed", &FObjective::TimeRevealed);
})


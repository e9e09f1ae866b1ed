#include "FactsDB.h"
#include "QuestObjective.h"
#include "QuestSettings.h"
#include "QuestSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFactsDB, "Quest", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UQuestSystemInterface, "Quest", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UQuestSettings, "Quest", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("DaysToPass", &UQuestSettings::DaysToPass);
})
QS_IMPLEMENT_STRUCT(FObjective, "Quest", [](auto& S) {
    S.Property("CompletedObjectiveTimeProgression", &FObjective::CompletedObjectiveTimeProgression);
    S.Property("bPushTimeToSpecificHour", &FObjective::bPushTimeToSpecificHour);
    S.Property("TimeProgressionTargetHour", &FObjective::TimeProgressionTargetHour);
})

int32 UFactsDB::FactGetInt(const FGameplayTag&) const { QSFatalError("Pure virtual not implemented (UFactsDB::FactGetInt)"); }
bool UFactsDB::FactDoesExist(const FGameplayTag&) const { QSFatalError("Pure virtual not implemented (UFactsDB::FactDoesExist)"); }
void UFactsDB::FactSetInt(const FGameplayTag&, int32) { QSFatalError("Pure virtual not implemented (UFactsDB::FactSetInt)"); }

bool UQuestSystemInterface::IsRunning() const { QSFatalError("Pure virtual not implemented (UQuestSystemInterface::IsRunning)"); }
UFactsDB* UQuestSystemInterface::GetFactsDB() const { QSFatalError("Pure virtual not implemented (UQuestSystemInterface::GetFactsDB)"); }
FQuestTaggedActorRegistry* UQuestSystemInterface::GetTaggedActorRegistry()
{
    QSFatalError("Pure virtual not implemented (UQuestSystemInterface::GetTaggedActorRegistry)");
}

#include "Journal.h"
#include "Mappin.h"
#include "Quest.h"
#include "QuestObjective.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UJournal, "Quest")
QS_IMPLEMENT_STRUCT(FQuestAssetExtension, "Quest")
QS_IMPLEMENT_CLASS(UQuest, "Quest", [](auto& C) { QS_PROPERTY(C, Extensions); })
QS_IMPLEMENT_STRUCT(FMappin, "Quest")

FObjective::FObjective() : Id(FGuid::NewGuid()) {}

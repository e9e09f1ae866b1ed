#pragma once
// A quest asset, or a journal's instance of one (an object whose QuestAssetPtr names the asset it was copied from).
// The asset describes the quest and its objectives; the instance carries the run-time state the journal keeps.
#include "Mappin.h"
#include "QuestObjective.h"
#include "Core/Guid.h"
#include "Core/Text.h"
#include "Object/InstancedStruct.h"
#include "Object/Object.h"

#include <vector>

// Stored in saves: the numbers stay.
QS_ENUM(EQuestState, uint8, EQS_Init = 0, EQS_Active = 1, EQS_Success = 2, EQS_Failure = 3)
QS_ENUM(ENewQuestType, uint8, MainGoal = 0, Story = 1, NanoPOI = 2)
// The journal's two tracking slots (Count is their number).
QS_ENUM(ETrackedQuestType, uint8, Main = 0, User = 1, Count = 2)

// Base of the data that other subsystems attach to a quest asset.
struct FQuestAssetExtension
{
    QS_STRUCT(FQuestAssetExtension)
};

// The description shown for one ending of a quest.
struct FQuestEndingDescription
{
    QS_STRUCT(FQuestEndingDescription)
    FText Description;
    uint8 EndingID = 0;
};

class UQuestMappinReference;

class UQuest : public UObject
{
    QS_CLASS(UQuest, UObject)
public:
    // A fresh Id for every quest made.
    UQuest();
    // An editor copy gets fresh Ids for itself, its objectives and their pins (not for StartSpotMappin).
    void PostDuplicate(bool bDuplicateForPIE) override;

    FGuid GetId() const { return Id; }
    bool IsObjectiveExisting(const FGuid& ObjectiveId) const;
    // A copy of the objective with this Id; the first objective when none has it, and a default objective for a
    // quest without objectives.
    FObjective GetObjectiveBy(const FGuid& ObjectiveId) const;
    // Active objectives first, each group latest revealed first.
    std::vector<FObjective> SortObjectivesByTimeRevealed() const;
    // The text of the chosen ending: 255 is the generic failed ending of the quest settings' common string table,
    // 0 none (false), any other the first ending description of that id (false when there is none).
    bool GetChosenQuestEndingDescription(FText& OutText) const;
    // Logs the quest's and its objectives' ids; changes nothing.
    void DebugLogQuestIds() const;
    // The objective with this Id, in this quest; null when none has it.
    FObjective* FindObjective(const FGuid& ObjectiveId);
    bool IsInstance() const { return QuestAssetPtr != nullptr; }

    FText Title;
    FText InitialQuestDescription;
    std::vector<FQuestEndingDescription> EndingDescriptions;
    ENewQuestType NewType = ENewQuestType::Story;
    // The map pin of the place the quest starts at.
    FMappin StartSpotMappin;
    UQuestMappinReference* StartSpotMappinReference = nullptr;
    EObjectiveDayPhase DayPhase = EObjectiveDayPhase::DayAndNight;
    // In authoring order.
    std::vector<FObjective> Objectives;
    // Instanced FQuestAssetExtension kinds.
    std::vector<FInstancedStruct> Extensions;
    // Run-time state of an instance; EQS_Init on an asset.
    EQuestState State = EQuestState::EQS_Init;
    // The ending chosen when the quest finished: 0 none, 255 the generic failed ending.
    uint8 ChosenQuestEnding = 0;
    FGuid Id;
    // The journal key of an instance; empty on an asset.
    FString InstanceId;
    // On an instance, the asset it was made from; null on an asset.
    UQuest* QuestAssetPtr = nullptr;
};

#pragma once
// Doubles of the progression services: New Game+ answers set by the test; a character development that notes what
// it is told in DoubleCalls ("CharDev.AddExperience 150").
#include "GameSystem/ChapelSystemInterface.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "ServiceDoubles.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

class UTestNewGamePlus : public UNewGamePlusSystemInterface
{
    QS_CLASS(UTestNewGamePlus, UNewGamePlusSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    bool IsNewGamePlus() const override { return bNewGamePlus; }
    int32 GetRegionsLevel() const override { return RegionsLevel; }
    int32 GetBossesLevelOffset() const override { return BossesLevelOffset; }
    bool CanStartNewGamePlus() const override { return bCanStart; }

    bool bNewGamePlus = false;
    int32 RegionsLevel = 0;
    int32 BossesLevelOffset = 0;
    bool bCanStart = false;
};

// The chapels of a world: fast travel is available at the chapels the test lists; the test raises the events. No
// scene runs: every chapel answers the default state and every choice is enabled.
class UTestChapelSystem : public UChapelSystemInterface
{
    QS_CLASS(UTestChapelSystem, UChapelSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    bool IsFastTravelAvailableForChapelById(const FGuid& ChapelId) const override
    {
        return std::find(FastTravelChapels.begin(), FastTravelChapels.end(), ChapelId) != FastTravelChapels.end();
    }
    void TriggerChapelDialogue(const FChapelState&, AActor*) override {}
    void HandleChapelChoice(EChapelDialogueResult) override {}
    bool IsChoiceEnabled(EChapelDialogueResult) const override { return true; }
    bool IsPanelActive(const FGameplayTag&) const override { return false; }
    void NotifyPanelActiveChanged(const FGameplayTag&, bool) override {}
    bool IsUIShown() const override { return false; }
    FChapelState GetChapelStateByID(const FGuid&) const override { return FChapelState(); }
    FChapelState GetChapelStateByObjectPath(const FString&) const override { return FChapelState(); }
    bool WasChapelInteracted(const FGuid&) const override { return false; }
    void WatchForTimeChanges(bool) override {}
    void SetChapelFastTravelAvailable(const FGuid&, bool) override {}
    void MarkChapelInteracted(const FGuid&) override {}
    EChapelState GetGlobalChapelState() const override { return GlobalState; }
    void SetGlobalChapelState(EChapelState State) override { GlobalState = State; }
    std::vector<FGuid> FastTravelChapels;
    EChapelState GlobalState = EChapelState::Enabled;
};

// The ids the test registers for object paths (compared without case).
class UTestOpenWorldJournal : public UOpenWorldJournalInterface
{
    QS_CLASS(UTestOpenWorldJournal, UOpenWorldJournalInterface)
    QS_SERVICE_DOUBLE()
public:
    FGuid GetIdForObjectPath(const FString& ObjectPath) const override;
    std::vector<std::pair<FString, FGuid>> Ids;
    // Regular for a pin without an entry.
    EMappinState GetMappinState(FMappinInstanceId Id) const override
    {
        const auto Found = PinStates.find(Id.Value);
        return Found != PinStates.end() ? Found->second : EMappinState::Regular;
    }
    std::map<uint64, EMappinState> PinStates;
    bool IsContentMappinRecorded(const FGuid& ContentMappinId) const override { return RecordedContentMappins.contains(ContentMappinId); }
    std::set<FGuid> RecordedContentMappins;
    // Logged as "OpenWorldJournal.StartSpot <kind> <x> <y> <z>".
    void SpawnQuestStart(const FGuid& QuestId, EMappinType Kind, const FVector& Location) override;
};

// Answers quest experience as 10 per amount class step.
class UTestCharacterDevelopment : public UCharacterDevelopmentSubsystem
{
    QS_CLASS(UTestCharacterDevelopment, UCharacterDevelopmentSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void AddExperience(int32 Amount, bool bNotify) override;
    int32 AddQuestXP(EQuestExperienceRewardAmount RewardAmount) override;
    void ReceiveTraitPoints(int32 Value) override;
    void AddMutationCharges(int32 ChargeValue) override;
    void ReceiveQuestSkillRewards(const std::vector<FQuestSkillReward>& Rewards) override;
    void SetCurrentLevel(int32 Level) { PersistentData.CurrentLevel = Level; }
};

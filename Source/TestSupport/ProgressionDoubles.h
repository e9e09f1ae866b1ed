#pragma once
// Doubles of the progression services: New Game+ answers set by the test; a glossary and a character
// development that note what they are told in DoubleCalls ("Glossary.Unlock Tag", "CharDev.AddExperience 150").
#include "Interfaces/ServiceInterfaces.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "ServiceDoubles.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "UISystem/Glossary/GlossarySubsystem.h"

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

// The chapels of a world: fast travel is available at the chapels the test lists; the test raises the events.
class UTestChapelSystem : public UChapelSystemInterface
{
    QS_CLASS(UTestChapelSystem, UChapelSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    bool IsFastTravelAvailableForChapelById(const FGuid& ChapelId) const override
    {
        return std::find(FastTravelChapels.begin(), FastTravelChapels.end(), ChapelId) != FastTravelChapels.end();
    }
    std::vector<FGuid> FastTravelChapels;
};

// Unlocks by raising OnGlossaryEntryUnlocked for the tag itself (not updated), once per tag.
class UTestGlossary : public UGlossarySubsystem
{
    QS_CLASS(UTestGlossary, UGlossarySubsystem)
    QS_SERVICE_DOUBLE()
public:
    void UnlockEntry(const FGameplayTag& Tag, bool bSilent) override;
    // Logs "Glossary.Readable NAME".
    void RegisterReadable(const UReadableDataAsset* Readable) override;
    // Notes the readable; CloseReadable plays the player closing the oldest screen.
    void ShowReadable(UReadableDataAsset* Readable) override { Shown.push_back(Readable); }
    void CloseReadable()
    {
        if (!Shown.empty())
        {
            const UReadableDataAsset* Readable = Shown.front();
            Shown.erase(Shown.begin());
            OnReadableClosed.Broadcast(Readable);
        }
    }
    std::vector<FGameplayTag> Unlocked;
    std::vector<UReadableDataAsset*> Shown;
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
};

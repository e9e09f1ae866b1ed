#pragma once
// The quest condition that the player took one of the speaking's catalysts: while it runs its catalysts are enabled,
// and the first one taken meets it for good.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class ANecrospeakLootable;

class UNecrospeakLootableQuestConditionType : public UQuestConditionType
{
    QS_CLASS(UNecrospeakLootableQuestConditionType, UQuestConditionType)
public:
    std::vector<FActorReference> CatalystReferences;

    bool IsFinal() const override { return true; }
    // Tracks and enables every reference that is a necrospeak lootable; "No valid catalyst found" when none is.
    void Start(UWorld* InWorld) override;
    // Disables the tracked catalysts again and lets them go.
    void Stop() override;
    bool IsFulfilled() const override { return bCatalystTaken; }

    struct FCatalystInfo
    {
        TWeakObjectPtr<ANecrospeakLootable> CatalystActor;
        FDelegateHandle PickedUpHandle;
    };
    const std::vector<FCatalystInfo>& GetTrackedCatalysts() const { return Catalysts; }

private:
    std::vector<FCatalystInfo> Catalysts;
    bool bCatalystTaken = false;
};

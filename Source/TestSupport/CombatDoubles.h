#pragma once
// Combat component doubles that record the health operations ("<owner> SetHealthPercent 0.5", "<owner> Kill", in
// DoubleCalls) and the forced fistfight modes (in Modes), and the AI manager.
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "NPCCombatComponent.h"
#include "OstraAIManager.h"
#include "ServiceDoubles.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"

#include <optional>
#include <vector>

// The combat component's part of a double derived from one of its kinds.
template <typename TCombat>
class TTestCombatComponent : public TCombat
{
public:
    FVector GetCombatForwardDirection() const override { return Facing; }
    void SetHealthPercent(float InPercent) override { DoubleCalls().push_back(OwnerName() + QS::Printf(" SetHealthPercent %g", InPercent)); }
    void Kill() override { DoubleCalls().push_back(OwnerName() + " Kill"); }
    // The hidden states the owner announced, in order.
    void OnOwnerHiddenInGameChanged(bool bHidden) override { HiddenStates.push_back(bHidden); }
    FVector Facing = FVector(1, 0, 0);
    std::vector<bool> HiddenStates;

private:
    FString OwnerName() const { return this->GetOwner() ? this->GetOwner()->GetName() : FString("none"); }
};

class UTestPlayerCombat : public TTestCombatComponent<UPlayerCombatComponent>
{
    QS_CLASS(UTestPlayerCombat, UPlayerCombatComponent)
};

class UTestNPCCombat : public TTestCombatComponent<UNPCCombatComponent>
{
    QS_CLASS(UTestNPCCombat, UNPCCombatComponent)
public:
    void SetForcedFistfight(bool bEnabled) override
    {
        Modes.push_back(bEnabled);
        UNPCCombatComponent::SetForcedFistfight(bEnabled);
    }
    std::vector<bool> Modes;
};

// The AI manager: records what it is asked in DoubleCalls ("AIManager Hold <stub> 1", "AIManager Reaction <stub>
// <tag>", "AIManager Circle <x> <y> <z> <radius> <except>", "AIManager Clear"); answers PlayerRecord as the player's
// record when set, the AI service's otherwise.
class UTestAIManager : public UOstraAIManager
{
    QS_CLASS(UTestAIManager, UOstraAIManager)
    QS_SERVICE_DOUBLE()
public:
    bool GetPlayerRecord(FOstraAIManagerPlayerRecord& OutRecord) const override
    {
        if (!PlayerRecord)
        {
            return UOstraAIManager::GetPlayerRecord(OutRecord);
        }
        OutRecord = *PlayerRecord;
        return true;
    }
    std::optional<FOstraAIManagerPlayerRecord> PlayerRecord;
    void AIManagerHoldStub(UOstraAIStub* Stub, bool bHeld) override;
    void SendReaction(UOstraAIStub* Stub, FGameplayTag Reaction) override;
    void RequestExclusionCircle(AActor* Player, const FVector& Centre, float Radius, AActor* Except) override;
    void ClearExclusionCircle(AActor*) override { DoubleCalls().push_back("AIManager Clear"); }
};

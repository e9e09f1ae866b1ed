#pragma once
// Combat components of the player and of NPCs that face a set direction and record what they are told
// ("<owner> SetHealthPercent 0.5", "<owner> Kill", in DoubleCalls; the forced fistfight modes in Modes).
#include "Components/CombatComponentBase.h"
#include "NPCCombatComponent.h"
#include "ServiceDoubles.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"

#include <vector>

// The combat component's part of a double derived from one of its kinds.
template <typename TCombat>
class TTestCombatComponent : public TCombat
{
public:
    FVector GetFacingDirection() const override { return Facing; }
    void SetHealthPercent(float InPercent) override { DoubleCalls().push_back(OwnerName() + QS::Printf(" SetHealthPercent %g", InPercent)); }
    void Kill() override { DoubleCalls().push_back(OwnerName() + " Kill"); }
    FVector Facing = FVector(1, 0, 0);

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
    void SetForcedFistfightMode(bool bEnabled) override { Modes.push_back(bEnabled); }
    std::vector<bool> Modes;
};

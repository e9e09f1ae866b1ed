// The plan of the combat focus component: checking and appending actions, taking the last one back, and the
// sums the interface shows while the player picks.
#include "CombatFocusComponent.h"
#include "Components/PlayerCombatComponent.h"
#include "FocusAbilities/PassiveFocusAbilityBase.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "Framework/Actor.h"
#include "InventoryComponent.h"
#include "NPCCombatComponent.h"
#include "Settings/CombatConfig.h"
#include "VantrelAbilitySystemComponent.h"

#include <algorithm>

namespace
{
// The level the ability's spec has on the owner.
constexpr int32 SpecLevel = -1;

// The charges of the planned actions, each against its main target.
int32 SumPlannedCharges(const std::vector<FPlannedAction>& Actions, const AActor* Owner)
{
    // Costs are asked for afresh on each call. An action without targets is costed against null,
    // and one without an ability counts as 0.
    int32 Sum = 0;
    for (const FPlannedAction& Action : Actions)
    {
        Sum += Action.Ability ? Action.Ability->GetCostInChargeSlots(Owner, Action.Targets.empty() ? nullptr : Action.Targets.front(), SpecLevel) : 0;
    }
    return Sum;
}
} // namespace

UVantrelAbilitySystemComponent* UCombatFocusComponent::OwnerAbilitySystem() const { return AbilitySystem.Get(); }

// True means the ability was appended or handed over for instant execution. The refusals all come
// before the first reservation, so a false result leaves the planned sums and actions as they
// were.
bool UCombatFocusComponent::TryPlanAbility(UFocusAbilityBase* Ability)
{
    const UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get();
    if (bExecuting || (Focus && Focus->IsAnyVatsMontagePlaying()) || !Ability || Ability->IsA<UPassiveFocusAbilityBase>())
    {
        return false;
    }
    // In the open world an instant ability bypasses the plan, so nothing is reserved for it here.
    if (CurrentFocusAbilitiesMode == EFocusAbilitiesMode::FocusOpenWorldMode && Ability->IsAbilityInstant())
    {
        ExecuteInstantAbility(Ability);
        return true;
    }
    AActor* Owner = GetOwner();
    AActor* Target = GetTargetedActor();
    // Only the single-target type insists on a target; the other types go on without one.
    if (Ability->GetTargetingType() == ECombatFocusTargetingType::Single && !Target)
    {
        return false;
    }
    if (!CanPlanNextChargeCostAbility(float(Ability->GetCostInChargeSlots(Owner, Target, SpecLevel))))
    {
        return false;
    }
    FItemHandle Item = Ability->GetRequiredItemForTarget(Owner, Target, SpecLevel);
    // A negative handle means that the ability needs no item.
    if (Item >= 0)
    {
        if (!CanPlanNextItemCostAbility(Item, 1))
        {
            return false;
        }
        // Reserves one unit without touching the inventory. Later checks add this count to what
        // they ask for.
        ++PlannedItemQuantities[Item];
    }
    PlannedHealthOrBloodCost += Ability->GetHealthCost(OwnerAbilitySystem(), false);
    // The new flow passes the same cost checks but then executes at once; this method appends no
    // action and sends no submit event for it.
    if (bNewFlowEnabled)
    {
        ExecuteInstantAbility(Ability);
        return true;
    }

    FPlannedAction Action;
    Action.Ability = Ability;
    // CancelAbility uses this handle to give the unit back.
    Action.ReservedItem = Item >= 0 ? Item : InvalidItemHandle;
    switch (Ability->GetTargetingType())
    {
    case ECombatFocusTargetingType::Single:
    case ECombatFocusTargetingType::AoE:
        // A single-target action has its target by the check above. An area action may come
        // without one, and the list then holds one null entry.
        Action.Targets = {Target};
        break;
    case ECombatFocusTargetingType::Self:
        Action.Targets = {Owner};
        break;
    case ECombatFocusTargetingType::All:
        if (const UPlayerCombatComponent* PlayerCombat = Combat.Get())
        {
            const UCombatConfig* CombatConfig = Config.Get();
            PlayerCombat->GetActorsInRadius(Action.Targets, CombatConfig ? CombatConfig->TargetingRange : 0.0f);
            // Keeps only actors with an NPC combat component whose attitude is not friendly, so
            // neutral ones stay in. Null entries are dropped too.
            std::erase_if(Action.Targets, [](const AActor* Actor) {
                const UNPCCombatComponent* Npc = Actor ? Actor->FindComponentByClass<UNPCCombatComponent>() : nullptr;
                return !Npc || Npc->CurrentAttitude == ECharacterAttitude::Friendly;
            });
        }
        break;
    default:
        break;
    }
    PlannedActions.push_back(Action);
    OnActionSubmitted.Broadcast(Ability);
    return true;
}

// False when the owner has no charge attribute to pay from.
bool UCombatFocusComponent::CanPlanNextChargeCostAbility(float FocusChargeCost) const
{
    const UVantrelAbilitySystemComponent* Abilities = OwnerAbilitySystem();
    if (!Abilities || !ChargedActionSlotsAttribute.IsValid() || !Abilities->HasAttributeSetForAttribute(ChargedActionSlotsAttribute))
    {
        return false;
    }
    const float Available = Abilities->GetNumericAttribute(ChargedActionSlotsAttribute);
    // Both sides are compared as whole charges, so a started charge does not count: with 5.9
    // available and 3 planned, a cost of 2 fits (5 <= 5) and a cost of 3 does not.
    return int32(FocusChargeCost) + SumPlannedCharges(PlannedActions, GetOwner()) <= int32(Available);
}

bool UCombatFocusComponent::CanPlanNextItemCostAbility(FItemHandle& Item, int32 QuantityToConsume) const
{
    const AActor* Owner = GetOwner();
    const UInventoryComponent* Inventory = Owner ? Owner->FindComponentByClass<UInventoryComponent>() : nullptr;
    if (!Inventory)
    {
        return false;
    }
    const auto Planned = PlannedItemQuantities.find(Item);
    // Planned units are still in the inventory, so they must be asked for again: with 2 reserved,
    // one more needs 3 in stock.
    const int32 Needed = QuantityToConsume + (Planned != PlannedItemQuantities.end() ? Planned->second : 0);
    return Inventory->HasItem(Item, Needed, false) == EInventoryResult::Success;
}

// Takes back the newest action only; repeated calls walk the plan backwards until it is empty and
// the result is false.
bool UCombatFocusComponent::CancelAbility()
{
    if (PlannedActions.empty())
    {
        return false;
    }
    // A copy, because a reference to the last element would dangle after the pop.
    const FPlannedAction Action = PlannedActions.back();
    PlannedActions.pop_back();
    if (Action.Ability)
    {
        PlannedHealthOrBloodCost -= Action.Ability->GetHealthCost(OwnerAbilitySystem(), false);
    }
    // The reservation travels with the action: recomputing it from the targets misses actions planned without any.
    if (const auto Reserved = PlannedItemQuantities.find(Action.ReservedItem); Reserved != PlannedItemQuantities.end())
    {
        // Units are returned one at a time, and an entry that reaches 0 is erased so that the map
        // lists only items still reserved.
        if (--Reserved->second <= 0)
        {
            PlannedItemQuantities.erase(Reserved);
        }
    }
    OnActionCancelled.Broadcast(Action.Ability);
    return true;
}

// Compares the ability object alone, so the same ability planned against another target also
// counts.
bool UCombatFocusComponent::IsAbilityAlreadyPlanned(const UFocusAbilityBase* Ability) const
{
    return std::ranges::any_of(PlannedActions, [Ability](const FPlannedAction& Action) { return Action.Ability == Ability; });
}

bool UCombatFocusComponent::IsInstantActionPlanned() const
{
    const bool bAnyInstant = std::ranges::any_of(PlannedActions, [](const FPlannedAction& Action) { return Action.Ability && Action.Ability->IsAbilityInstant(); });
    // In the new flow any planned action counts as instant, whatever its ability says.
    return bAnyInstant || (bNewFlowEnabled && !PlannedActions.empty());
}

// Gives the total as it would be with the ability added, for a preview. With 3 charges planned, an
// unplanned ability costing 2 shows 5, while one already in the plan leaves 3. Null gives the plan
// alone.
int32 UCombatFocusComponent::GetOverallPlannedFocusChargeCost(const UFocusAbilityBase* Ability) const
{
    int32 Sum = SumPlannedCharges(PlannedActions, GetOwner());
    if (Ability && !IsAbilityAlreadyPlanned(Ability))
    {
        Sum += Ability->GetCostInChargeSlots(GetOwner(), GetTargetedActor(), SpecLevel);
    }
    return Sum;
}

float UCombatFocusComponent::GetOverallPlannedHealthOrBloodCost(const UFocusAbilityBase* Ability) const
{
    // Starts from the running sum kept by planning and cancelling, whereas the charge total is
    // recomputed from the actions.
    float Sum = PlannedHealthOrBloodCost;
    if (Ability && !IsAbilityAlreadyPlanned(Ability))
    {
        Sum += Ability->GetHealthCost(OwnerAbilitySystem(), false);
    }
    return Sum;
}

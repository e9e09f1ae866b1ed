#pragma once
// The player's focus abilities in a fight: focus mode (time nearly stops while the player picks), the plan of
// picked abilities checked against focus charges, health or blood and items, and its execution action by action.
// The component does not tick; the rest of the game follows it through its delegates. Game thread only.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/ActorComponent.h"
#include "InventoryTypes.h"
#include "Object/WeakObjectPtr.h"
#include "VantrelCombatTypes.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class AActor;
class UCombatComponentBase;
class UCinematicSubsystem;
class UCombatConfig;
class UCombatSubsystem;
class UFinisherAbilityBase;
class UFocusAbilitiesSubsystem;
class UFocusAbilityBase;
class UGameplayEffect;
class UPlayerCombatComponent;
class UVantrelAbilitySystemComponent;
enum class EFocusAbilityType : uint8;

// One pick of the plan: the ability instance and the actors it aims at (first: the main target; may be empty).
struct FPlannedAction
{
    QS_STRUCT(FPlannedAction)
    UFocusAbilityBase* Ability = nullptr;
    std::vector<AActor*> Targets;
    // The item planning reserved for this action (unreflected); taking the action back releases exactly it.
    FItemHandle ReservedItem = InvalidItemHandle;
};

QS_ENUM(EFocusAbilitiesMode, uint8, FocusCombatMode = 0, FocusOpenWorldMode = 1, None = 2)

class UCombatFocusComponent : public UActorComponent
{
    QS_CLASS(UCombatFocusComponent, UActorComponent)
public:
    UCombatFocusComponent();

    // Delegates.
    TScriptMulticastDelegate<void()> OnCombatFocusStart;
    TScriptMulticastDelegate<void()> OnCombatFocusEnd;
    TScriptMulticastDelegate<void()> OnFocusModeEnteredDelegate;
    TScriptMulticastDelegate<void()> OnFocusModeExitedDelegate;
    TScriptMulticastDelegate<void(UFocusAbilityBase* Ability)> OnActionCancelled;
    TScriptMulticastDelegate<void(UFocusAbilityBase* Ability)> OnActionSubmitted;
    TScriptMulticastDelegate<void(UFocusAbilityBase* Ability)> OnActionExecuted;
    // Declared for designers; the component itself never broadcasts it.
    TScriptMulticastDelegate<void()> OnActionExecutedDelegate;
    TScriptMulticastDelegate<void()> OnPlanExecutionStartedDelegate;
    TScriptMulticastDelegate<void(AActor* TargetActor)> OnFocusTargetChanged;
    TScriptMulticastDelegate<void()> OnActionCostApplied;

    // Designer data.
    // The requested time dilation of focus targeting is 1 - SlowmoAmount.
    float SlowmoAmount = 0.9999f;
    FGameplayAttribute ChargedActionSlotsAttribute;
    // Consumes (or, with a negative magnitude, refunds) focus charges by "Effect.FocusChargesCost".
    TSubclassOf<UGameplayEffect> ConsumeActionSlotEffect;
    // Applied at level 1 when a planned action is skipped.
    TSubclassOf<UGameplayEffect> RefundActionSlotEffect;
    // Every focus ability instance the owner's ability system holds.
    std::set<UFocusAbilityBase*> FocusAbilityLoadout;

    // While set, toggling focus mode cannot open it; the blood drink sets it while the player drinks.
    bool IsBlockedByAbility() const { return bBlockedByAbility; }
    void SetBlockedByAbility(bool bBlocked) { bBlockedByAbility = bBlocked; }
    EFocusAbilitiesMode GetCurrentFocusAbilitiesMode() const { return CurrentFocusAbilitiesMode; }
    bool IsExecuting() const { return bExecuting; }

    // ==== plan and mode ====
    // The plan: checks and appends one action; takes the last one back; the interface's queries.
    bool TryPlanAbility(UFocusAbilityBase* Ability);
    bool CanPlanNextChargeCostAbility(float FocusChargeCost) const;
    bool CanPlanNextHealthCostAbility(float HealthOrBloodCost) const { return true; }
    bool CanPlanNextItemCostAbility(FItemHandle& Item, int32 QuantityToConsume) const;
    bool CancelAbility();
    std::vector<FPlannedAction> GetPlannedActions() const { return PlannedActions; }
    bool IsAbilityAlreadyPlanned(const UFocusAbilityBase* Ability) const;
    bool IsInstantActionPlanned() const;
    int32 GetOverallPlannedFocusChargeCost(const UFocusAbilityBase* Ability) const;
    float GetOverallPlannedHealthOrBloodCost(const UFocusAbilityBase* Ability) const;

    // Focus mode is the component's activation state.
    void OnFocusModeEntered();
    void OnFocusModeExited();
    // Bound to the end of combat and the start of a dialogue.
    void OnCombatFocusInterrupted();
    void ToggleFocusAbilitiesMode();
    void OnTargetingStarted();
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    // Ends focus targeting: the slowdown, the hide-player timer, the bindings that interrupt targeting, cinematic
    // mode and the view target; executing a plan runs it before the first action.
    void EndCombatFocus();

private:
    // Starts focus targeting: the slowdown, the bindings, the camera and cinematic mode.
    void StartCombatFocus();
    // Removes the bindings that interrupt targeting (the lock target, the end of combat, a dialogue).
    void UnbindTargetingInterruptions();
    // The owner's ability system as the set-up found it (null before begin play).
    UVantrelAbilitySystemComponent* OwnerAbilitySystem() const;
    // Whether the world's combat subsystem reports a fight (false without one).
    bool IsInCombat() const;
    // Adds one count of the tag unless the owner has it already; added ones are kept in AddedLooseTags.
    void AddLooseTagIfMissing(const FGameplayTag& Tag);
    FDelegateHandle DialogueStartedHandle;
    // The combat component and subsystem whose events targeting is bound to, for the removal.
    TWeakObjectPtr<UPlayerCombatComponent> BoundCombat;
    TWeakObjectPtr<UCombatSubsystem> BoundCombatSubsystem;
    TWeakObjectPtr<UCinematicSubsystem> BoundCinematics;

public:
    // ==== end plan and mode ====

    // ==== set-up and execution ====
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // The focus target if valid, else the owner.
    AActor* GetTargetedActor() const;
    void SwitchTargetedFocusActor(AActor* Actor);
    void OnCombatLockTargetChanged(UCombatComponentBase* InTarget);
    void SetTargetInFront();
    void SwitchOpenWorldTarget(ETargetChangeDirection TargetChangeDirection);
    void GetCurrentLoadout(std::vector<UFocusAbilityBase*>& OutCombatAbilities, std::vector<UFocusAbilityBase*>& OutFocusAbilities) const;
    void ReduceCooldownsByValue(const float ReductionValueInSeconds);
    // Shortens the running cooldowns of the loadout's abilities of each listed kind by that fraction of their
    // duration (0.25: a quarter of the cooldown); kinds not listed keep theirs.
    void ReduceCooldownsByTypeFraction(const std::map<EFocusAbilityType, float>& FractionByType);
    // Ends every running cooldown of the loadout.
    void ResetCooldowns();
    void SetSlotsChargedOverride(float InSlots);
    void ResetSlotsChargedOverride();

    // Charges the plan's costs and starts its first action.
    void ExecutePlan();
    // Replaces the plan with this ability and executes it.
    void ExecuteInstantAbility(UFocusAbilityBase* Ability);
    void ExecuteFinisherAbility(TSubclassOf<UFinisherAbilityBase> FinisherAbility, AActor* TargetActor);
    // Refunds the focus charges of the action being executed, once.
    void OnAbilityHitCanceled();

    // Keeps FocusAbilityLoadout current: the ability spec's primary instance, when it is a focus ability.
    void OnAbilityGiven(FGameplayAbilitySpec& Spec);
    void OnAbilityRemoved(FGameplayAbilitySpec& Spec);
    // Makes the actor the focus target, turns the view to it where the flow asks for that, and announces it.
    void SetFocusTarget(AActor* Actor);

private:
    void ExecuteNextAction();
    void FinishPlan();
    void OnAbilityEnded(const FAbilityEndedData& EndedData);
    void RollHealthCostWaivers();
    float ClampHealthOrBloodCost(float Cost) const;
    FGameplayEventData MakeFocusTargetEventData(const FPlannedAction& Action) const;
    // Skips the current action with one refund; the rest of the plan goes on.
    void SkipCurrentAction();

    FDelegateHandle AbilityHitCanceledHandle;
    // The charges each planned action was charged, by index; the running one's go to LastChargeCost.
    std::vector<int32> ChargedActionCosts;
    // The class activated for the running action: its end advances the plan.
    const UClass* ExecutingAbilityClass = nullptr;

public:
    // ==== end set-up and execution ====

    // State the two halves share (the plan, the mode, the services the set-up finds).
    std::vector<AActor*> PossibleOpenWorldActorsToTarget;
    TWeakObjectPtr<AActor> FocusTarget;
    std::vector<FPlannedAction> PlannedActions;
    int32 CurrentActionIndex = 0;
    int32 LastChargeCost = 0;
    float PlannedHealthOrBloodCost = 0.0f;
    bool bExecuting = false;
    FDelegateHandle AbilityEndedHandle;
    std::unique_ptr<FGameplayEffectSpec> SpellCostSpec;
    std::unique_ptr<FGameplayEffectSpec> ConsumeActionSlotSpec;
    EFocusAbilitiesMode CurrentFocusAbilitiesMode = EFocusAbilitiesMode::None;
    FDelegateHandle AbilityAddedHandle;
    FDelegateHandle AbilityRemovedHandle;
    FActiveGameplayEffectHandle SlotsChargedOverrideHandle;
    // Loose tags focus mode added to the owner and must remove.
    std::vector<FGameplayTag> AddedLooseTags;
    // How many of each item the planned actions will consume.
    std::map<FItemHandle, int32> PlannedItemQuantities;
    bool bBlockedByAbility = false;
    // The plan being executed holds a non-instant action (its level sequences own the camera).
    bool bSequencePlanExecuting = false;
    bool bNewFlowEnabled = false;

    TWeakObjectPtr<UFocusAbilitiesSubsystem> FocusAbilitiesSubsystem;
    TWeakObjectPtr<UVantrelAbilitySystemComponent> AbilitySystem;
    TWeakObjectPtr<UCombatConfig> Config;
    TWeakObjectPtr<UPlayerCombatComponent> Combat;
};

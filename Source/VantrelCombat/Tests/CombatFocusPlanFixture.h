#pragma once
// The player with its combat focus component wired as begin play wires it (ability system with the player's
// attributes, a private inventory, the player combat component, the combat configuration and the focus service),
// a controller that records view-target changes and cinematic mode, focus abilities whose costs and targeting the
// test sets, and a listener of the component's delegates.
#include "Abilities/AbilitySystemInterface.h"
#include "CombatDoubles.h"
#include "CombatFocusComponent.h"
#include "EngineTestFixture.h"
#include "FocusAbilities/PassiveFocusAbilityBase.h"
#include "FocusAbilityBase.h"
#include "Framework/CameraTypes.h"
#include "Framework/GameModeBase.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include <tuple>

class UInventoryComponent;
class UPlayerAttributeSet;
class UCombatConfig;
class UFocusAbilitiesSubsystem;
class UCinematicSubsystem;
class UCombatSubsystem;
class USlowMotionSubsystem;

// The camera calls of the first player controller, in order.
class AFocusRecordingController : public APlayerController
{
    QS_CLASS(AFocusRecordingController, APlayerController)
public:
    struct FViewChange
    {
        AActor* Target = nullptr;
        FViewTargetTransitionParams Params;
    };
    using FCinematicCall = std::tuple<bool, bool, bool, bool, bool>;
    void SetViewTarget(AActor* NewViewTarget, const FViewTargetTransitionParams& TransitionParams) override
    {
        ViewChanges.push_back({NewViewTarget, TransitionParams});
        APlayerController::SetViewTarget(NewViewTarget, TransitionParams);
    }
    void SetCinematicMode(bool bInCinematicMode, bool bHidePlayer, bool bAffectsHUD, bool bAffectsMovement, bool bAffectsTurning) override
    {
        CinematicCalls.emplace_back(bInCinematicMode, bHidePlayer, bAffectsHUD, bAffectsMovement, bAffectsTurning);
        APlayerController::SetCinematicMode(bInCinematicMode, bHidePlayer, bAffectsHUD, bAffectsMovement, bAffectsTurning);
    }
    std::vector<FViewChange> ViewChanges;
    std::vector<FCinematicCall> CinematicCalls;
};

class AFocusTestGameMode : public AGameModeBase
{
    QS_CLASS(AFocusTestGameMode, AGameModeBase)
public:
    AFocusTestGameMode() { PlayerControllerClass = AFocusRecordingController::StaticClass(); }
};

class AFocusTestPlayer : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AFocusTestPlayer, APawn)
public:
    AFocusTestPlayer();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override;
    UVantrelAbilitySystemComponent* AbilitySystem = nullptr;
    UPlayerAttributeSet* Attributes = nullptr;
    UInventoryComponent* Inventory = nullptr;
};

// Finds its targets in a list the test gives.
class UFocusTestPlayerCombat : public UTestPlayerCombat
{
    QS_CLASS(UFocusTestPlayerCombat, UTestPlayerCombat)
public:
    void GetActorsInRadius(std::vector<AActor*>& OutActors, float Radius) const override
    {
        OutActors = ActorsInRadius;
        AskedRadius = Radius;
    }
    std::vector<AActor*> ActorsInRadius;
    mutable float AskedRadius = -1.0f;
};

// A focus ability whose costs, item, kind and targeting the test sets.
class UPlanTestAbility : public UFocusAbilityBase
{
    QS_CLASS(UPlanTestAbility, UFocusAbilityBase)
public:
    int32 GetCostInChargeSlots(const AActor*, const AActor*, int32) const override { return Charges; }
    float GetHealthCost(const UAbilitySystemComponent*, bool) const override { return Health; }
    // The item of the target in ItemByTarget, else Item.
    FItemHandle GetRequiredItemForTarget(const AActor*, const AActor* Target, int32) const override
    {
        const auto Found = ItemByTarget.find(Target);
        return Found != ItemByTarget.end() ? Found->second : Item;
    }
    bool IsAbilityInstant() const override { return bInstant; }
    ECombatFocusTargetingType GetTargetingType() const override { return Targeting; }

    int32 Charges = 1;
    float Health = 0.0f;
    FItemHandle Item = InvalidItemHandle;
    std::map<const AActor*, FItemHandle> ItemByTarget;
    bool bInstant = false;
    ECombatFocusTargetingType Targeting = ECombatFocusTargetingType::Single;
};

class UPlanTestPassiveAbility : public UPassiveFocusAbilityBase
{
    QS_CLASS(UPlanTestPassiveAbility, UPassiveFocusAbilityBase)
public:
    bool IsAbilityInstant() const override { return true; }
};

// Counts what the component announces.
class UFocusComponentListener : public UObject
{
    QS_CLASS(UFocusComponentListener, UObject)
public:
    void Bind(UCombatFocusComponent* Component);
    void OnSubmitted(UFocusAbilityBase* Ability) { Submitted.push_back(Ability); }
    void OnCancelled(UFocusAbilityBase* Ability) { Cancelled.push_back(Ability); }
    void OnEntered() { ++Entered; }
    void OnExited() { ++Exited; }
    void OnStart() { ++Starts; }
    void OnEnd() { ++Ends; }
    std::vector<UFocusAbilityBase*> Submitted;
    std::vector<UFocusAbilityBase*> Cancelled;
    int32 Entered = 0;
    int32 Exited = 0;
    int32 Starts = 0;
    int32 Ends = 0;
};

class CombatFocusTest : public FEngineTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/Empty?game=/Script/VantrelCombatTests.FocusTestGameMode"; }
    void SetUp() override;
    void TearDown() override;

    UFocusAbilitiesSubsystem* FocusService() const;
    UCinematicSubsystem* Cinematics() const;
    UCombatSubsystem* CombatService() const;
    USlowMotionSubsystem* SlowMotion() const;
    // An enemy (an actor with an NPC combat component of that attitude) at the offset from the player.
    AActor* SpawnNpc(const FVector& Offset, ECharacterAttitude Attitude);
    UPlanTestAbility* MakeAbility(int32 Charges = 1, float Health = 0.0f, FItemHandle Item = InvalidItemHandle);
    // Gives the player's private inventory Quantity of the item.
    void GiveItem(FItemHandle Item, int32 Quantity);
    void SetCharges(float Charges);
    int32 TagCount(const FGameplayTag& Tag) const;

    AFocusTestPlayer* Player = nullptr;
    AFocusRecordingController* Controller = nullptr;
    UCombatFocusComponent* Component = nullptr;
    UFocusTestPlayerCombat* PlayerCombat = nullptr;
    UCombatConfig* CombatConfig = nullptr;
    UFocusComponentListener* Listener = nullptr;
};

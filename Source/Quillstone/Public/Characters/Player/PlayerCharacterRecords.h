#pragma once
// The player character's state by concern, as plain records: its events, its form, the last movement input, the
// limbs' motion, the combat indicators' state, the overlap trackers, and what begin play binds. The character owns
// each whole and reads or writes it on the game thread; no record calls back into the character. None is saved.
#include "Abilities/AttributeSet.h"
#include "Characters/Player/PlayerCharacterStateRules.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/TimerManager.h"
#include "MappinTypes.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <optional>
#include <utility>
#include <vector>

class UAnimMontage;
class UCinematicDialogue;
class UCombatComponentBase;
class UPopulationSystemInterface;
class UWorldBorderHandler;

QS_ENUM(EPlayerFormState, uint8, Human = 0, Vampire = 1)
QS_ENUM(EPlayerFormSelectionPolicy, uint8, BasedOnTimeOfDay = 0, ForceHuman = 1, ForceVampire = 2)

// What the player tells its listeners. Subscribers bind through the character's GetEvents().
struct FPlayerCharacterEvents
{
    // The set-up has run (its inventory filled, its statistics on it).
    TMulticastDelegate<void()> OnPlayerSetupFinished;
    TMulticastDelegate<void(float NewValue, float OldValue)> OnBloodChanged;
    TMulticastDelegate<void(float NewValue, float OldValue)> ChargedActionSlotsChanged;
    TMulticastDelegate<void()> OnPlayerDied;
    // True as the player enters low health, false as it leaves it.
    TMulticastDelegate<void(bool bLow)> OnLowHealthChangedEvent;
    // The player lit (true) or put out the torch.
    TMulticastDelegate<void(bool bLit)> OnTorchStateChanged;
    TMulticastDelegate<void()> OnPlayerResurrected;
    TMulticastDelegate<void()> OnBloodDrinkingStarted;
    TMulticastDelegate<void()> OnBloodDrinkingEnded;
    TMulticastDelegate<void()> OnFocusModeStarted;
    TMulticastDelegate<void()> OnFocusModeEnded;
    TMulticastDelegate<void()> OnCinematicModeStarted;
    TMulticastDelegate<void()> OnCinematicModeEnded;
    TMulticastDelegate<void()> OnNpcFinisherExecuted;
    TMulticastDelegate<void()> OnFinisherWhooshExecuted;
    TMulticastDelegate<void()> OnDrinkButtonPressed;
    TMulticastDelegate<void()> OnDrinkButtonReleased;
    // The form followed the count of "Player.IsVampire".
    TMulticastDelegate<void(EPlayerFormState NewForm)> OnFormChanged;
};

// The form the player wears and the policy that picks it for the phase of day.
struct FPlayerForm
{
    EPlayerFormSelectionPolicy Policy = EPlayerFormSelectionPolicy::BasedOnTimeOfDay;
    // Follows "Player.IsVampire": the tag is the truth.
    EPlayerFormState Form = EPlayerFormState::Human;

    // The form the phase asks for: day (1) the human, night (2) the vampire, unless the policy forces one; none for
    // any other phase under the time-of-day policy.
    std::optional<EPlayerFormState> FormForPhase(uint8 Phase) const
    {
        switch (Policy)
        {
        case EPlayerFormSelectionPolicy::ForceHuman: return EPlayerFormState::Human;
        case EPlayerFormSelectionPolicy::ForceVampire: return EPlayerFormState::Vampire;
        case EPlayerFormSelectionPolicy::BasedOnTimeOfDay: break;
        }
        if (Phase == 1)
        {
            return EPlayerFormState::Human;
        }
        if (Phase == 2)
        {
            return EPlayerFormState::Vampire;
        }
        return std::nullopt;
    }
};

// The last movement input and the limits on it.
struct FPlayerMovementInput
{
    // The axis values of the last movement input (-1 to 1).
    float Forward = 0.0f;
    float Right = 0.0f;
    bool bInteractionPressed = false;
    // The character's own switch of movement-only input, and the fade's limit told through the interface.
    bool bOnlyMovement = false;
    bool bLimitedByFade = false;
};

// A bone's world position at the last measure and its velocity since the one before, in world units per second.
struct FLimbMotion
{
    FVector Position = FVector::ZeroVector();
    FVector Velocity = FVector::ZeroVector();

    // A delta that is not above zero measures nothing: the velocity would not be finite.
    void Follow(const FVector& Now, float DeltaSeconds)
    {
        if (!(DeltaSeconds > 0.0f))
        {
            return;
        }
        Velocity = (Now - Position) / double(DeltaSeconds);
        Position = Now;
    }
};

// The limbs the audio measures.
struct FPlayerLimbMotions
{
    FLimbMotion FootLeft;
    FLimbMotion FootRight;
    FLimbMotion HandLeft;
    FLimbMotion HandRight;
};

// What the combat indicators show and follow.
struct FPlayerCombatIndicatorState
{
    // The lock target the marker and health bar follow, and the enemy a helper's attack marks.
    TWeakObjectPtr<UCombatComponentBase> Target;
    TWeakObjectPtr<UCombatComponentBase> HelperAttackTarget;
    // While set the marker is hidden and follows the combat component's secondary target, not the lock target.
    bool bUseAlternateTarget = false;
    // The look-at target of the focused helper (-1: none), and the HUD's pending helper-marker timer.
    int32 HelperLookAtHandle = -1;
    FTimerHandle HelperIndicatorTimerHandle;
    // The attack warning shows over the target's weapon socket.
    bool bAttackWarningActive = false;
    FName AttackWarningSocket;
    bool bShowOnlyMiddleTargetIndicator = false;
};

// The capsule's overlaps with vines and fire: "Character.State.IsInVines" at once, "Character.State.Burning" after
// 2 s in fire until 2 s after leaving it. The trackers hold their rules, so the record is never copied.
struct FPlayerOverlapTrackers
{
    FPlayerOverlapTrackers() = default;
    FPlayerOverlapTrackers(const FPlayerOverlapTrackers&) = delete;
    FPlayerOverlapTrackers& operator=(const FPlayerOverlapTrackers&) = delete;

    FBurningStateRule BurningRule;
    FVinesStateRule VinesRule;
    FPlayerOverlapTracker Vines{VinesRule, 0.0f, 0.0f};
    FPlayerOverlapTracker Fire{BurningRule, 2.0f, 2.0f};
};

// What begin play binds and end play removes: the services told about the player, its map pin, its reaction
// dialogue, and the handles of every listener it added.
struct FPlayerPlayBindings
{
    // From begin play to end play.
    UWorldBorderHandler* WorldBorderHandler = nullptr;
    // The population service told the player's location every tick.
    UPopulationSystemInterface* PopulationSystem = nullptr;
    // The player's pin on the world map (0: none).
    FMappinInstanceId PlayerMappinHandle;
    // The dialogue of the player's reactions, loaded at begin play.
    TSoftObjectPtr<UCinematicDialogue> ReactionDialogue;
    UCinematicDialogue* LoadedReactionDialogue = nullptr;

    std::vector<std::pair<FGameplayAttribute, FDelegateHandle>> SavedAttributeHandles;
    FDelegateHandle CapsuleBeginOverlapHandle;
    FDelegateHandle CapsuleEndOverlapHandle;
    FDelegateHandle InventoryBindingHandle;
    FDelegateHandle ItemAddedHandle;
    FDelegateHandle BloodRevivesLimitHandle;
    FDelegateHandle EquipmentSlotChangedHandle;
    FDelegateHandle InventorySoldHandle;
    FDelegateHandle FocusModeStartedHandle;
    FDelegateHandle FocusModeEndedHandle;
    FDelegateHandle LinkControlRigHandle;
    FDelegateHandle BindMontagesHandle;
    std::vector<std::pair<FGameplayTag, FDelegateHandle>> FocusInterruptingHandles;
    FDelegateHandle DrinkBloodTagHandle;
    FDelegateHandle DrinkingStartedHandle;
    FDelegateHandle DrinkingStoppedHandle;
    FDelegateHandle DamageTakenHandle;
    FDelegateHandle VampireTagHandle;
    FDelegateHandle StrongSoldiersTagHandle;
    FDelegateHandle FocusRangeHandle;
    // The quick-slot input listeners of the quick-slot presses service, by input tag.
    std::vector<std::pair<FGameplayTag, FDelegateHandle>> QuickslotInputHandles;
};

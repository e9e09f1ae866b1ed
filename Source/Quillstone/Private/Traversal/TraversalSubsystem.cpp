/*
 * Tells the save system whether saving is locked by what the player is doing. The answer is worked
 * out anew on each query from the player's anti-gravity, claw ride and shadowstep components and
 * from the gameplay tags, and the first one that locks ends the search. The subsystem's own flag
 * is the last resort, and it also decides when no player character is possessed.
 */
#include "Traversal/TraversalSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTraversalSubsystem, "Quillstone", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    QS_PROPERTY(C, SaveLockingTags);
})

void UTraversalSubsystem::OnEndPlay()
{
    // The world may already be gone here; the handle is reset in either case so that it does not
    // refer to an old timer.
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(TimerHandle);
    }
    TimerHandle = FTimerHandle();
}

// --- as a save participant ---
bool UTraversalSubsystem::IsSaveLocked() const
{
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (const auto* Player = Controller ? Cast<AQuillstonePlayerCharacter>(Controller->GetPawn()) : nullptr)
    {
        const auto* AntiGrav = Player->FindComponentByClass<UQSCharacterAntiGravComponent>();
        if (AntiGrav && AntiGrav->GetAntiGravModeEnabled())
        {
            return true;
        }
        if (const auto* ClawRide = Player->FindComponentByClass<UQSCharacterClawRideComponent>())
        {
            const EQuillstoneClawRideState State = ClawRide->GetClawRideState();
            // A claw ride that is merely possible does not lock saving; any state beyond these two
            // does.
            if (State != EQuillstoneClawRideState::Undefined && State != EQuillstoneClawRideState::ClawRidePossible)
            {
                return true;
            }
        }
        const auto* Shadowstep = Player->FindComponentByClass<UQSCharacterShadowstepComponent>();
        if (Shadowstep && (Shadowstep->GetAimingEnabled() || Shadowstep->IsInPowerTransition()))
        {
            return true;
        }
        const UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
        // SaveLockingTags lets data add further locks, one matching tag being enough.
        if (Abilities && Abilities->HasAnyMatchingGameplayTags(SaveLockingTags))
        {
            return true;
        }
    }
    return bSaveLocked;
}
// --- end save participant ---

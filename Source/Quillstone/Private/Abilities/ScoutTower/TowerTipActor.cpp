/*
 * Blocks a set of the first player's abilities while a tower tip is in use, and lifts the block
 * when the tip is freed or leaves play. The remembered component and tags tie each release to the
 * block it undoes.
 */
#include "Abilities/ScoutTower/TowerTipActor.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ATowerTipActor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, WarpTarget);
    QS_PROPERTY(C, State);
    QS_PROPERTY(C, BlockAbilitiesWithTag);
})

ATowerTipActor::ATowerTipActor()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    WarpTarget = CreateDefaultSubobject<USceneComponent>("WarpTarget");
    WarpTarget->SetupAttachment(GetRootComponent());
}

void ATowerTipActor::EndPlay(EEndPlayReason Reason)
{
    // Without this, a tip removed while in use would leave the player's abilities blocked.
    State = ETowerState::Default;
    RefreshAbilityBlocking();
    Super::EndPlay(Reason);
}

void ATowerTipActor::SetState(ETowerState InState)
{
    State = InState;
    RefreshAbilityBlocking();
}

void ATowerTipActor::RefreshAbilityBlocking()
{
    if (State == ETowerState::InUse)
    {
        // Already blocked: setting InUse twice must not block twice, because only one release
        // follows.
        if (BlockedAbilities.IsValid())
        {
            return;
        }
        UWorld* World = GetWorld();
        APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
        const auto* Player = Controller ? Cast<IAbilitySystemInterface>(Controller->GetPawn()) : nullptr;
        if (UAbilitySystemComponent* Abilities = Player ? Player->GetAbilitySystemComponent() : nullptr)
        {
            // Works from a copy, so the release matches the block even if BlockAbilitiesWithTag
            // changes in between.
            BlockedTags = BlockAbilitiesWithTag;
            Abilities->BlockAbilitiesWithTags(BlockedTags);
            BlockedAbilities = Abilities;
        }
        return;
    }
    if (UAbilitySystemComponent* Abilities = BlockedAbilities.Get())
    {
        Abilities->UnBlockAbilitiesWithTags(BlockedTags);
    }
    BlockedAbilities.Reset();
    BlockedTags = FGameplayTagContainer();
}

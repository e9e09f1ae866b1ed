/*
 * Decides whether the player may pet a creature, starts the pet ability on it, and supplies the
 * prompt, range and risk that the interaction shows. CanBePetted is the shared gate: StartPetting,
 * range, risk and prompt all ask it, and a creature that fails it gets the ordinary interaction
 * values instead. Nothing is cached here, so an answer can change between two calls as settings,
 * attitude or abilities change. TestLineOfSight stands apart from petting and can turn a failed
 * sight test into a pass for a character with no living AI stub.
 */
#include "Characters/CreaturePetting.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/Pet/QuillstonePetSettings.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Core/ConsoleManager.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelStringTableLoader.h"

namespace
{
const FConsoleVariableHandle CreaturePetsEnabled("ov.Pets.Enabled");
} // namespace

namespace CreaturePetting
{
namespace
{
// A missing world, game instance or loader yields an empty text, so callers need no check of their
// own.
FText InteractionText(const AQuillstoneCommonCharacterBase& Creature, const char* Key)
{
    const UWorld* World = Creature.GetWorld();
    const UGameInstance* Instance = World ? World->GetGameInstance() : nullptr;
    const auto* Loader = Instance ? Instance->GetSubsystem<UVantrelStringTableLoader>() : nullptr;
    return Loader ? FText::FromStringTable(Loader->GetInteractionStringTable().TableId, Key) : FText();
}

// The player must already own a spec of the configured class; the ability then judges activation
// itself with that spec's handle and the player's actor info.
bool CanPlayerStartPetAbility(AQuillstonePlayerCharacter& Player, const UQuillstonePetSettings& Settings)
{
    UClass* AbilityClass = Settings.PetAbilityClass.LoadSynchronous();
    if (!AbilityClass || !AbilityClass->IsChildOf(UGameplayAbility::StaticClass()))
    {
        return false;
    }
    UAbilitySystemComponent* Abilities = Player.GetAbilitySystemComponent();
    const FGameplayAbilitySpec* Spec = Abilities ? Abilities->FindAbilitySpecFromClass(AbilityClass) : nullptr;
    // Abilities needs no check here, because a non-null Spec can only have come from it.
    return Spec && Spec->Ability && Spec->Ability->CanActivateAbility(Spec->Handle, &Abilities->GetAbilityActorInfo());
}
} // namespace

AQuillstonePlayerCharacter* GetPlayerCharacter(const AQuillstoneCommonCharacterBase& Creature)
{
    UWorld* World = Creature.GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Cast<AQuillstonePlayerCharacter>(Controller->GetPawn()) : nullptr;
}

bool CanBePetted(const AQuillstoneCommonCharacterBase& Creature)
{
    if (!CreaturePetsEnabled.GetBool(false))
    {
        return false;
    }
    const auto* Settings = GetDefault<UQuillstonePetSettings>();
    if (!Settings->FindPetData(Creature.GetCreatureType()) || Creature.IsPlayerControlled())
    {
        return false;
    }
    // Creatures without a UOstraAIStub skip this block. With a stub, death always refuses petting,
    // while hostility counts only if a player stub is found.
    if (const auto* Stub = Cast<UOstraAIStub>(Creature.GetStub()))
    {
        const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
        const UOstraAIStub* PlayerStub = AI ? AI->FindPlayerStub() : nullptr;
        if (Stub->IsPawnDead() || (PlayerStub && Stub->GetAttitudeTowards(PlayerStub) == EOstraAIAttitude::Hostile))
        {
            return false;
        }
    }
    AQuillstonePlayerCharacter* Player = GetPlayerCharacter(Creature);
    // With no player character there is no ability to test and the creature still passes;
    // StartPetting rejects that case itself.
    return !Player || CanPlayerStartPetAbility(*Player, *Settings);
}

bool StartPetting(AQuillstoneCommonCharacterBase& Creature)
{
    AQuillstonePlayerCharacter* Player = GetPlayerCharacter(Creature);
    if (!Player || !CanBePetted(Creature))
    {
        return false;
    }
    UClass* AbilityClass = GetDefault<UQuillstonePetSettings>()->PetAbilityClass.LoadSynchronous();
    UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    // Looked up again because CanBePetted returns only a yes or no, and the trigger needs the
    // spec's handle.
    const FGameplayAbilitySpec* Spec = Abilities && AbilityClass ? Abilities->FindAbilitySpecFromClass(AbilityClass) : nullptr;
    if (!Spec)
    {
        return false;
    }
    FGameplayEventData Payload;
    Payload.EventTag = TAG_Abilities_Pet;
    Payload.Instigator = Player;
    Payload.Target = &Creature;
    Payload.OptionalObject = &Creature;
    return Abilities->TriggerAbilityFromGameplayEvent(Spec->Handle, &Payload);
}

EInteractionRange GetInteractionRange(const AQuillstoneCommonCharacterBase& Creature, const UInteractableComponent& Component)
{
    return CanBePetted(Creature) ? EInteractionRange::Close : Component.InteractionRange;
}

EInteractionRiskType GetInteractionRiskType(const AQuillstoneCommonCharacterBase& Creature)
{
    if (!CanBePetted(Creature))
    {
        return EInteractionRiskType::None;
    }
    const AQuillstonePlayerCharacter* Player = GetPlayerCharacter(Creature);
    // GetInteractionPrompt tests the same hunger condition, so change both together or the text
    // and the risk will disagree.
    return Player && Player->IsHungerHigh() ? EInteractionRiskType::MaxHunger : EInteractionRiskType::None;
}

// A positive incoming result is returned unchanged, and a living AI character keeps a negative
// one. Only a negative result for a dead or stubless character reaches the trace.
bool TestLineOfSight(const AQuillstoneCommonCharacterBase& Character, bool bIncoming, const FVector& ViewerPoint)
{
    const auto* Stub = Cast<UOstraAIStub>(Character.GetStub());
    if (bIncoming || (Stub && !Stub->IsPawnDead()))
    {
        return bIncoming;
    }
    UWorld* World = Character.GetWorld();
    const UCapsuleComponent* Capsule = Character.GetCapsuleComponent();
    if (!World || !Capsule)
    {
        return false;
    }
    FHitResult Hit;
    FCollisionQueryParams Params;
    // Without this, the character's own body could block the trace to its capsule centre.
    Params.AddIgnoredActor(&Character);
    return !World->LineTraceSingleByChannel(Hit, ViewerPoint, Capsule->GetComponentLocation(), ECollisionChannel::ECC_Visibility, Params);
}

FText GetInteractionPrompt(const AQuillstoneCommonCharacterBase& Creature)
{
    if (!CanBePetted(Creature))
    {
        return InteractionText(Creature, "DefaultInteractionPrompt");
    }
    const AQuillstonePlayerCharacter* Player = GetPlayerCharacter(Creature);
    return InteractionText(Creature, Player && Player->IsHungerHigh() ? "GiveInToTheHunger" : "PetInteractionPrompt");
}
} // namespace CreaturePetting

/*
 * Runs a character the player can address through the necrospeak ability. Enable and Disable
 * switch CurrentState, and availability, highlight and interactable state all derive from it
 * together with whether the player can activate the ability. The subsystem's ended event leads to
 * Disable when the ID matches, while an interaction sends a gameplay event to the player's ability
 * system. Subscriptions made in BeginPlay and the pooled effect made by Enable are given back in
 * EndPlay.
 */
#include "Characters/NecrospeakNPC.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/PredictionKey.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/CharacterViewTarget.h"
#include "Components/OVAudioComponent.h"
#include "Audio/AkAudioType.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/PlayerController.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/World.h"
#include "Necrospeak/NecrospeakConfig.h"
#include "Necrospeak/NecrospeakSubsystem.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "VantrelAbilityTags.h"
#include "VantrelBlueprintFunctionLibrary.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(ANecrospeakNPC, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.template Interface<INecrospeakCharacterInterface>();
    QS_PROPERTY(C, Config);
    QS_PROPERTY(C, NecrospeakVFX);
    QS_PROPERTY(C, SpawnedNecrospeakVFX);
    QS_PROPERTY(C, CurrentState);
    QS_PROPERTY(C, NecrospeakEnableSFX);
    QS_PROPERTY(C, NecrospeakDisableSFX);
})

void ANecrospeakNPC::BeginPlay()
{
    Super::BeginPlay();
    UWorld* World = GetWorld();
    if (auto* Necrospeak = World ? World->GetSubsystem<UNecrospeakSubsystem>() : nullptr)
    {
        // The handles are kept because EndPlay removes exactly these two subscriptions by them.
        NecrospeakActivatedHandle = Necrospeak->OnNecrospeakActivated.AddUObject(this, &ANecrospeakNPC::OnNecrospeakActivated);
        NecrospeakFinishedHandle = Necrospeak->OnNecrospeakEnded.AddUObject(this, &ANecrospeakNPC::OnNecrospeakFinished);
    }
}

// The body is switched on by its quest node, not by the activation itself.
void ANecrospeakNPC::OnNecrospeakActivated(FName NecrospeakID) {}

void ANecrospeakNPC::EndPlay(EEndPlayReason Reason)
{
    if (InteractableComponent)
    {
        InteractableComponent->StateOverride.Unbind();
        InteractableComponent->OnInteractionStarted.RemoveAll(this);
    }
    UWorld* World = GetWorld();
    if (auto* Necrospeak = World ? World->GetSubsystem<UNecrospeakSubsystem>() : nullptr)
    {
        Necrospeak->OnNecrospeakActivated.Remove(NecrospeakActivatedHandle);
        Necrospeak->OnNecrospeakEnded.Remove(NecrospeakFinishedHandle);
    }
    NecrospeakActivatedHandle.Reset();
    NecrospeakFinishedHandle.Reset();
    if (UNiagaraComponent* Effect = SpawnedNecrospeakVFX)
    {
        // The effect was spawned for manual release, so it has to be handed back to the pool here.
        // Disable leaves it in place, and the pointer then stops a later Enable from spawning a
        // second one.
        Effect->Deactivate();
        Effect->ReleaseToPool();
        SpawnedNecrospeakVFX = nullptr;
    }
    // Told before it is emptied, so that a quest waiting on this character lets it go.
    OnNecrospeakCharacterRemoved.Broadcast();
    OnNecrospeakCharacterRemoved.Clear();
    Super::EndPlay(Reason);
}

void ANecrospeakNPC::OnNecrospeakFinished(FName NecrospeakID)
{
    // The event carries an ID, and one that differs from this character's config is ignored.
    // Without a config the character does not react at all.
    if (Config && NecrospeakID == Config->NecrospeakID)
    {
        Disable();
    }
}

void ANecrospeakNPC::Enable()
{
    // Set before OnEnteredFocus runs below, because the highlight is worked out from this state.
    // In the other order the character would keep the highlight of its former state.
    CurrentState = ENecrospeakState::Active;
    if (!SpawnedNecrospeakVFX)
    {
        SpawnedNecrospeakVFX = SpawnNecrospeakVFX();
    }
    OnNecrospeakEnabled();
    if (UOVAudioComponent* Audio = GetAudioCharacterRootComponent())
    {
        Audio->PostAudioEvent(NecrospeakEnableSFX);
    }
    OnEnteredFocus();
}

void ANecrospeakNPC::Disable()
{
    CurrentState = ENecrospeakState::Disabled;
    OnNecrospeakDisabled();
    if (UOVAudioComponent* Audio = GetAudioCharacterRootComponent())
    {
        Audio->PostAudioEvent(NecrospeakDisableSFX);
    }
    OnEnteredFocus();
}

USkeletalMeshComponent* ANecrospeakNPC::GetNecrospeakMesh() const { return GetMesh(); }

bool ANecrospeakNPC::IsNecrospeakAvailable() const
{
    // The ability belongs to the focus abilities, which this module does not see: it is found by its name.
    UClass* Ability = UClass::FindClass("NecrospeakAbility");
    // The checks run from cheap to costly, and the class must be found and derive from
    // UGameplayAbility before it is wrapped and passed on.
    return CurrentState == ENecrospeakState::Active && Ability && Ability->IsChildOf(UGameplayAbility::StaticClass()) &&
           UVantrelBlueprintFunctionLibrary::CanPlayerActivateAbility(this, TSubclassOf<UGameplayAbility>(Ability));
}

// Also serves as the highlight refresh after Enable and Disable, so it can run without any change
// of focus.
void ANecrospeakNPC::OnEnteredFocus()
{
    if (InteractableComponent)
    {
        InteractableComponent->SetHighlight(IsNecrospeakAvailable() ? EFocusHighlightType::Important : EFocusHighlightType::Disabled, false);
    }
}

UNiagaraComponent* ANecrospeakNPC::SpawnNecrospeakVFX()
{
    if (!NecrospeakVFX)
    {
        return nullptr;
    }
    // Spawned neither self-destroying nor self-activating: Activate below starts it, and EndPlay
    // returns it to the pool.
    UNiagaraComponent* Effect = UNiagaraFunctionLibrary::SpawnSystemAttached(NecrospeakVFX, GetMesh(), NAME_None, FVector::ZeroVector(), FRotator(),
                                                                             EAttachLocation::KeepRelativeOffset, false, false,
                                                                             ENCPoolMethod::ManualRelease, true);
    if (Effect)
    {
        Effect->Activate(false);
        Effect->bRenderCustomDepth = true;
    }
    return Effect;
}

EInteractableState ANecrospeakNPC::GetInteractableState() const
{
    // Out of focus the answer is Disabled even if the ability could be used, so the costlier
    // availability check is skipped.
    if (!InteractableComponent || !InteractableComponent->bIsInFocus)
    {
        return EInteractableState::Disabled;
    }
    return IsNecrospeakAvailable() ? EInteractableState::NeedsFocus : EInteractableState::Disabled;
}

// Plays no line itself: it sends the necrospeak event to the player's ability system with this
// character as target. It does nothing while a focus ability is already playing.
void ANecrospeakNPC::PlayInteractionOneLiner()
{
    if (CharacterViewTarget::IsFocusAbilityPlaying(GetWorld()))
    {
        return;
    }
    UAbilitySystemComponent* Player = UVantrelBlueprintFunctionLibrary::GetPlayerAbilitySystemComponent(this);
    if (!Player)
    {
        return;
    }
    // Has to stay in scope until the event is handled, so that abilities triggered by it run under
    // this prediction key.
    FScopedPredictionWindow Window(Player, true);
    FGameplayEventData Payload;
    Payload.EventTag = TAG_Abilities_Necrospeak;
    Payload.Instigator = Player->GetOwner();
    Payload.Target = this;
    Player->HandleGameplayEvent(TAG_Abilities_Necrospeak, &Payload);
}

// A human player gives 2 and any other form 0. Without a player ability system the form is
// unknown, and 1 ranks between the two.
uint8 ANecrospeakNPC::GetTargetPriority() const
{
    const UAbilitySystemComponent* Player = UVantrelBlueprintFunctionLibrary::GetPlayerAbilitySystemComponent(this);
    if (!Player)
    {
        return 1;
    }
    return Player->HasMatchingGameplayTag(TAG_Player_IsHuman) ? 2 : 0;
}

void ANecrospeakNPC::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    const UWorld* World = GetWorld();
    const FVector Body = GetMesh() ? GetMesh()->GetComponentLocation() : GetActorLocation();
    // The focus ability's view comes first, and true means OutResult is already filled. Only
    // otherwise is the view from behind the player's head towards the body used.
    if (CharacterViewTarget::CalcFocusAbilityView(World, Body + FVector(0.0, 0.0, CharacterViewTarget::GetFocusCameraRaise(World, true, true)), OutResult))
    {
        return;
    }
    CharacterViewTarget::CalcBehindView(CharacterViewTarget::PlayerHeadLocation(World, Body), Body, 180.0,
                                        CharacterViewTarget::GetFocusCameraRaise(World, true, false), OutResult);
}

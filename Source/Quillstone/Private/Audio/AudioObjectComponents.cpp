/*
 * Three actor components that turn gameplay events into Wwise sound: in BeginPlay they find their
 * source object, bind to its delegates and keep the handles, and in EndPlay they unbind. The door
 * posts its open and close events and drives the occlusion of its portal from how far the wing
 * stands open. The investigation component plays nothing itself and passes a start or end on to
 * the player's pawn. The dropped weapon plays an impact with sounds from the audio cache, so it
 * stays silent until that is ready. EndPlay tests the stored source first, so one that is already
 * gone is skipped.
 */
#include "Audio/AudioCharacterEnvironmentComponent.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCombatHitDataAsset.h"
#include "Audio/AudioDoor.h"
#include "Audio/AudioDroppedWeaponComponent.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "Weapons/DroppedWeaponBase.h"
#include "Audio/AudioInvestigationComponent.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkRoomComponent.h"
#include "Components/OVAudioComponent.h"
#include "Doors/Door.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Investigation/InvestigationComponent.h"
#include "Object/ClassRegistration.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UAudioDoor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, OpenAudioEvent);
    QS_PROPERTY(C, CloseAudioEvent);
    QS_PROPERTY(C, DoorClosedTransmission);
})
QS_IMPLEMENT_CLASS(UAudioInvestigationComponent, "Quillstone")
QS_IMPLEMENT_CLASS(UAudioDroppedWeaponComponent, "Quillstone", [](auto& C) { QS_PROPERTY(C, ImpactStrengthThreshold); })

float DoorPortalOcclusion(float DoorClosedTransmission, float OpenAmount)
{
    // The absolute value makes a wing swung to either side count the same. With a transmission of
    // 0.8, an amount of 0 gives 0.8, 0.5 or -0.5 gives 0.4, and 1 gives 0. Only the transmission
    // is clamped, so the result stays within 0 to 1 only while the amount lies between -1 and 1.
    return std::clamp(DoorClosedTransmission, 0.0f, 1.0f) * (1.0f - std::abs(OpenAmount));
}

// --- the door ---

void UAudioDoor::BeginPlay()
{
    UActorComponent::BeginPlay();
    ADoor* Owner = Cast<ADoor>(GetOwner());
    if (!Owner)
    {
        return;
    }
    Door = Owner;
    OpeningHandle = Owner->OnStartedOpening.AddUObject(this, &UAudioDoor::OnDoorStartedOpening);
    ClosingHandle = Owner->OnStartedClosing.AddUObject(this, &UAudioDoor::OnDoorStartedClosing);
    OpenAmountHandle = Owner->OnOpenAmountChanged.AddUObject(this, &UAudioDoor::OnDoorOpenAmountChanged);
    // Must be found before the first open amount is applied below, since that handler returns at
    // once without a portal. A door that has none still plays its open and close events.
    DoorPortal = Owner->FindComponentByClass<UAkPortalComponent>();
    // The wing may stand where a save or the level put it before this began: the portal starts from there, not open.
    OnDoorOpenAmountChanged(Owner->GetOpenAlpha());
}

void UAudioDoor::EndPlay(EEndPlayReason Reason)
{
    UActorComponent::EndPlay(Reason);
    if (ADoor* Owner = Door.Get())
    {
        Owner->OnStartedOpening.Remove(OpeningHandle);
        Owner->OnStartedClosing.Remove(ClosingHandle);
        Owner->OnOpenAmountChanged.Remove(OpenAmountHandle);
    }
    OpeningHandle.Reset();
    ClosingHandle.Reset();
    OpenAmountHandle.Reset();
    Door.Reset();
}

void UAudioDoor::PostAtDoor(const UAkAudioEvent* Event) const
{
    const AActor* Owner = GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    // An unset event is skipped here, so a door without one of its sounds is simply silent.
    if (!Event || !Root)
    {
        return;
    }
    if (UOVAudioComponent* At = UWwiseExtensionsBlueprintLibrary::SpawnOVAudioComponentAtLocation(this, Root->GetComponentLocation(), FRotator(), true, nullptr, FString()))
    {
        At->PostAudioEvent(Event);
    }
}

void UAudioDoor::OnDoorStartedOpening(bool WasSystemicallyOpened)
{
    // The flag holds back only the sound; the portal still follows the wing through the open
    // amount handler.
    if (!WasSystemicallyOpened)
    {
        PostAtDoor(OpenAudioEvent);
    }
}

void UAudioDoor::OnDoorStartedClosing(bool WasSystemicallyClosed)
{
    if (!WasSystemicallyClosed)
    {
        PostAtDoor(CloseAudioEvent);
    }
}

void UAudioDoor::OnDoorOpenAmountChanged(float Value)
{
    UAkPortalComponent* Portal = DoorPortal.Get();
    if (!Portal)
    {
        return;
    }
    // Kept as a size without direction, and only on a door with a portal.
    LastOpenAmount = std::abs(Value);
    Portal->SetPortalOcclusion(DoorPortalOcclusion(DoorClosedTransmission, Value));
}

// --- the investigation ---

void UAudioInvestigationComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    UInvestigationComponent* Found = GetOwner() ? GetOwner()->FindComponentByClass<UInvestigationComponent>() : nullptr;
    Investigation = Found;
    if (!Found)
    {
        return;
    }
    EnteredHandle = Found->OnInvestigationStartedNative.AddUObject(this, &UAudioInvestigationComponent::NativeOnInvestigationEntered);
    CompletedHandle = Found->OnInvestigationCompletedNative.AddUObject(this, &UAudioInvestigationComponent::NativeOnInvestigationCompleted);
    CancelledHandle = Found->OnInvestigationCancelledNative.AddUObject(this, &UAudioInvestigationComponent::NativeOnInvestigationCancelled);
}

void UAudioInvestigationComponent::EndPlay(EEndPlayReason Reason)
{
    if (UInvestigationComponent* Found = Investigation.Get())
    {
        Found->OnInvestigationStartedNative.Remove(EnteredHandle);
        Found->OnInvestigationCompletedNative.Remove(CompletedHandle);
        Found->OnInvestigationCancelledNative.Remove(CancelledHandle);
    }
    Investigation.Reset();
    UActorComponent::EndPlay(Reason);
}

void UAudioInvestigationComponent::SetPlayerInvestigating(bool bInvestigating) const
{
    // The pawn is looked up anew on each call, so a change of pawn is followed. If one link of the
    // chain is missing the call does nothing, and the state is not kept for later.
    const UWorld* World = GetWorld();
    const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Player ? Player->GetPawn() : nullptr;
    if (auto* Environment = Pawn ? Pawn->FindComponentByClass<UAudioCharacterEnvironmentComponent>() : nullptr)
    {
        Environment->SetInvestigating(bInvestigating);
    }
}

void UAudioInvestigationComponent::NativeOnInvestigationEntered() { SetPlayerInvestigating(true); }

void UAudioInvestigationComponent::NativeOnInvestigationCompleted() { SetPlayerInvestigating(false); }

void UAudioInvestigationComponent::NativeOnInvestigationCancelled() { SetPlayerInvestigating(false); }

// --- the dropped weapon ---

void UAudioDroppedWeaponComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    if (ADroppedWeaponBase* Owner = Cast<ADroppedWeaponBase>(GetOwner()))
    {
        Weapon = Owner;
        ImpactHandle = Owner->OnDroppedWeaponImpact.AddUObject(this, &UAudioDroppedWeaponComponent::OnDroppedWeaponHit);
    }
}

void UAudioDroppedWeaponComponent::EndPlay(EEndPlayReason Reason)
{
    if (ADroppedWeaponBase* Owner = Weapon.Get())
    {
        Owner->OnDroppedWeaponImpact.Remove(ImpactHandle);
    }
    ImpactHandle.Reset();
    Weapon.Reset();
    UActorComponent::EndPlay(Reason);
}

void UAudioDroppedWeaponComponent::OnDroppedWeaponHit(const FGameplayTag& WeaponSoundTag, float ImpactStrength, const FVector& Location)
{
    const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this);
    // The negated comparison also rejects a strength that is not a number. A strength equal to the
    // threshold still plays.
    if (!Cache || !Cache->IsCacheReady() || !(ImpactStrength >= ImpactStrengthThreshold))
    {
        return;
    }
    UAkSwitchValue* Switch = nullptr;
    if (const UAudioWeaponDataAsset* Weapons = Cache->GetWeaponDataAsset())
    {
        // The first entry with exactly this tag wins. Without one the impact still plays, only
        // with no switch set.
        const auto Entry = std::find_if(Weapons->WhooshWeaponSwitches.begin(), Weapons->WhooshWeaponSwitches.end(),
                                        [&WeaponSoundTag](const FAudioWeaponSoundTagSwitch& Candidate) { return Candidate.WeaponSoundTag == WeaponSoundTag; });
        Switch = Entry != Weapons->WhooshWeaponSwitches.end() ? Cache->FindLoadedSwitch(Entry->Switch.ToSoftObjectPath()) : nullptr;
    }
    const UAudioCombatHitDataAsset* Hits = Cache->GetHitDataAsset();
    UAkAudioEvent* Event = Hits ? Cache->FindLoadedEvent(Hits->WeaponDropEvent.ToSoftObjectPath()) : nullptr;
    // Unlike the switch, the event is required: without it no audio component is spawned.
    if (!Event)
    {
        return;
    }
    const USceneComponent* Root = GetOwner() ? GetOwner()->GetRootComponent() : nullptr;
    const FRotator Rotation = Root ? Root->GetComponentRotation() : FRotator();
    if (UOVAudioComponent* At = UWwiseExtensionsBlueprintLibrary::SpawnOVAudioComponentAtLocation(this, Location, Rotation, true, nullptr, "WeaponDrop"))
    {
        // The switch goes on before the event is posted, because Wwise picks a switch container's
        // branch when playback starts.
        if (Switch)
        {
            At->SetAudioSwitch(Switch);
        }
        At->PostAudioEvent(Event);
    }
}

/*
 * Static entry points to the audio extension: they look up the global emitter, the listener, the
 * player's place and the outdoor value, create or reuse emitters, and control sounds by playing
 * id. They keep no state of their own and work through the engine subsystem, the voice manager or
 * the world found from a context object. Where a manager, a player or the sound device a function
 * tests for is missing, it answers null or a default, or does nothing. Spawning makes a new
 * emitter on each successful call, while attaching first looks for one to reuse.
 */
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Audio/AkSoundEngine.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GlobalAudioComponent.h"
#include "OVAcoustics.h"
#include "OVAudioListener.h"
#include "OVVoiceManager.h"
#include "Object/ClassRegistration.h"
#include "WwiseExtensionsSubsystem.h"

QS_IMPLEMENT_CLASS(UWwiseExtensionsBlueprintLibrary, "WwiseExtensions")

namespace
{
// Null while there is no GEngine or it holds no such subsystem, so the result has to be tested.
UWwiseExtensionsSubsystem* WwiseExtensions() { return GEngine ? GEngine->GetEngineSubsystem<UWwiseExtensionsSubsystem>() : nullptr; }
} // namespace

UGlobalAudioComponent* UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(const UObject*)
{
    const UWwiseExtensionsSubsystem* Extensions = WwiseExtensions();
    return Extensions ? Extensions->GetGlobalAudioComponent() : nullptr;
}

AOVAudioListener* UWwiseExtensionsBlueprintLibrary::GetListener(const UObject* WorldContextObject)
{
    // A null context skips the world test and still gets the listener; only a context that is
    // given but resolves to no world answers null here.
    if (WorldContextObject && !UEngine::GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull))
    {
        return nullptr;
    }
    const UOVVoiceManager* Manager = GetOVVoiceManager();
    return Manager ? Manager->GetGameListener() : nullptr;
}

// Walks from the world to its first player controller, the pawn and the pawn's root component. A
// break at any step, including a pawn that is not an ACharacter, gives a default FTransform, so
// the result alone does not tell whether a player was found.
FTransform UWwiseExtensionsBlueprintLibrary::GetPlayerTransform(const UObject* WorldContextObject)
{
    const UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull);
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const auto* Character = Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    const USceneComponent* Root = Character ? Character->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentTransform() : FTransform();
}

FVector UWwiseExtensionsBlueprintLibrary::GetPlayerLocation(const UObject* WorldContextObject) { return GetPlayerTransform(WorldContextObject).GetLocation(); }

float UWwiseExtensionsBlueprintLibrary::GetOutdoorValue()
{
    const UOVVoiceManager* Manager = GetOVVoiceManager();
    const UOVAcoustics* Acoustics = Manager ? Manager->OVAcoustics.Get() : nullptr;
    // The fallback of 1.0 lies above 0.08, the value up to which the reverb entries count the
    // player as indoors, so without acoustics the answer reads as outdoors.
    return Acoustics ? Acoustics->GetOutdoorValue() : 1.0f;
}

UOVAudioComponent* UWwiseExtensionsBlueprintLibrary::SpawnOVAudioComponentAtLocation(const UObject* WorldContextObject, const FVector& Location,
                                                                                     const FRotator& Orientation, bool bAutoDestroy,
                                                                                     UOVAudioComponentSettingsPreset* AudioComponentSettings, const FString&)
{
    if (!WorldContextObject)
    {
        return nullptr;
    }
    UWorld* World = WorldContextObject->GetWorld();
    if (World && World->bIsTearingDown)
    {
        return nullptr;
    }
    // Without a world the emitter is still made, in the transient package, but the registration
    // below is skipped.
    auto* Component = NewObject<UOVAudioComponent>(World ? static_cast<UObject*>(World) : GetTransientPackage());
    // Settings and place come before registration, so the component registers with both already
    // set. A null preset changes nothing.
    Component->ApplyAudioComponentSettingsPreset(AudioComponentSettings);
    Component->SetWorldLocationAndRotation(Location, Orientation);
    if (World)
    {
        Component->RegisterComponent();
    }
    // Written after the preset, so the caller's argument is the value that stands.
    Component->bAutoDestroy = bAutoDestroy;
    return Component;
}

// Looks for a registered emitter that fits the attach point before making one. On an owned target,
// a zero RelativeLocation accepts one at whatever offset: with an emitter at (50, 0, 0), a call
// with zero reuses it, while a call with (10, 0, 0) on the same socket makes a second one.
UOVAudioComponent* UWwiseExtensionsBlueprintLibrary::AttachOVAudioComponent(USceneComponent* AttachToComponent, FName AttachPointName,
                                                                            const FVector& RelativeLocation, bool& bOutNewComponentWasCreated)
{
    // Cleared first, so the early returns and the reuse paths report false.
    bOutNewComponentWasCreated = false;
    if (!AttachToComponent || !FAkAudioDevice::Get())
    {
        return nullptr;
    }
    const bool bAnyPlace = RelativeLocation.IsZero();
    AActor* Owner = AttachToComponent->GetOwner();
    if (Owner)
    {
        if (Owner->IsActorBeingDestroyed())
        {
            return nullptr;
        }
        for (UOVAudioComponent* Existing : Owner->GetComponents<UOVAudioComponent>())
        {
            if (!Existing->IsRegistered())
            {
                continue;
            }
            // The target may itself be an emitter of this owner; it is then returned as it is,
            // without comparing socket or offset.
            if (Existing == AttachToComponent)
            {
                return Existing;
            }
            if (Existing->GetAttachParent() == AttachToComponent && Existing->GetAttachSocketName() == AttachPointName &&
                (bAnyPlace || Existing->GetRelativeLocation().Equals(RelativeLocation)))
            {
                return Existing;
            }
        }
    }
    else
    {
        // With no owner there is no component list to search, so the target's direct children
        // stand in; the first registered emitter is taken, and socket and offset play no part.
        for (USceneComponent* Child : AttachToComponent->GetAttachChildren())
        {
            if (auto* Existing = Cast<UOVAudioComponent>(Child); Existing && Existing->IsRegistered())
            {
                return Existing;
            }
        }
    }
    auto* Created = NewObject<UOVAudioComponent>(Owner ? static_cast<UObject*>(Owner) : GetTransientPackage());
    bOutNewComponentWasCreated = true;
    if (!bAnyPlace)
    {
        Created->SetRelativeLocationAndRotation(RelativeLocation, Created->GetRelativeRotation().GetNormalized());
    }
    if (Owner)
    {
        // Puts the emitter among the owner's components, where the search above looks on a later
        // call.
        Owner->AddOwnedComponent(Created);
    }
    Created->AttachToComponent(AttachToComponent, false, AttachPointName);
    // Needed for reuse too: both searches pass over unregistered emitters.
    Created->RegisterComponent();
    return Created;
}

UOVAudioComponent* UWwiseExtensionsBlueprintLibrary::FindOrAddOVAudioComponent(AActor* Actor, bool& bOutNewComponentWasCreated)
{
    bOutNewComponentWasCreated = false;
    if (!Actor || !FAkAudioDevice::Get())
    {
        return nullptr;
    }
    // NAME_None limits reuse to emitters attached without a socket, unless the root is itself an
    // emitter. An actor without a root component gets null from the called function's own test.
    return AttachOVAudioComponent(Actor->GetRootComponent(), NAME_None, FVector(), bOutNewComponentWasCreated);
}

void UWwiseExtensionsBlueprintLibrary::StopSoundByPlayingID(int32 PlayingID, int32 FadeTimeInMs)
{
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        // No emitter is named, so the playing id alone picks the sound. It is one of the voice
        // manager's ids, not the sound engine's; pause and resume below work the same way.
        Manager->StopSounds(nullptr, FadeTimeInMs, PlayingID);
    }
}

void UWwiseExtensionsBlueprintLibrary::PauseSoundByPlayingID(int32 PlayingID, int32 TransitionDurationInMs)
{
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        Manager->PauseSounds(nullptr, TransitionDurationInMs, PlayingID);
    }
}

void UWwiseExtensionsBlueprintLibrary::ResumeSoundByPlayingID(int32 PlayingID, int32 TransitionDurationInMs)
{
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        Manager->ResumeSounds(nullptr, TransitionDurationInMs, PlayingID);
    }
}

// Acts on the voice manager as a whole, not on one emitter. Without a manager the request is
// dropped, not kept for later.
void UWwiseExtensionsBlueprintLibrary::EnableObstructionOcclusion()
{
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        Manager->EnableObstructionOcclusion();
    }
}

void UWwiseExtensionsBlueprintLibrary::DisableObstructionOcclusion()
{
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        Manager->DisableObstructionOcclusion();
    }
}

/*
 * Drives the sound of the player's surroundings: ambience weighted by biome masks, random sounds
 * on rings around the listener, foliage, interiors and music volumes. BeginPlay subscribes to the
 * player and starts the default bed. Each tick then updates foliage and biome music, finds the
 * listener's room, moves the bed and weighs the masks. UpdateRooms has to come before those last
 * steps, because it stores the listener transform and the interior they read. Sent parameters and
 * playing beds are remembered, so only changes go out, and EndPlay unsubscribes and stops the bed
 * and foliage.
 */
#include "Audio/AudioCharacterEnvironmentComponent.h"
#include "Audio/AudioEnvironmentRules.h"
#include "Audio/QuillstoneAudioSettings.h"
#include "AudioMusicSubsystem.h"
#include "Audio/AudioSystemImpl.h"
#include "Audio/AkComponent.h"
#include "Audio/AkGameplayStatics.h"
#include "Audio/AkRoomComponent.h"
#include "Audio/AkSoundEngine.h"
#include "Audio/AkSpatialAudioVolume.h"
#include "BiomesMaskWorldSubsystem.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatFocusComponent.h"
#include "Components/OVAudioComponent.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/Volume.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "GlobalAudioComponent.h"
#include "Object/ClassRegistration.h"
#include "OVAudioListener.h"
#include "OVVoiceManager.h"
#include "OstraAudioCharacterInterface.h"
#include "OstraFoliageRuntimeWorldSubsystem.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

QS_IMPLEMENT_CLASS(UAudioCharacterEnvironmentComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CharacterVampireStateValue);
    QS_PROPERTY(C, CharacterDefaultStateValue);
})

namespace AudioEnvironmentRules
{
// Values within Tolerance of either end become exactly 0 or 1, which lets later code compare
// against those numbers. Anything above 1 also comes out as 1, and values in between pass
// unchanged.
float SnapMaskValue(float Value)
{
    if (Value <= Tolerance)
    {
        return 0.0f;
    }
    return Value >= 1.0f - Tolerance ? 1.0f : Value;
}

// Masks take their share in list order until the total reaches 1. With 0.7, 0.5 and 0.2, all
// affecting global, the sum goes to 0.7 and is then capped at 1, so GlobalMasks is {0, 1}, the
// third is not visited and nothing remains. A single mask of 0.3 leaves 0.7.
FGlobalShare ShareOutGlobalWeight(const std::vector<FWeightedMask>& Masks)
{
    FGlobalShare Share;
    float Sum = 0.0f;
    for (size_t Index = 0; Index < Masks.size() && Sum < 1.0f; ++Index)
    {
        // A mask that does not affect global takes no share, while one that does is listed even at
        // weight zero if the loop reaches it.
        if (Masks[Index].bAffectGlobal)
        {
            Sum = std::min(Sum + Masks[Index].Value, 1.0f);
            Share.GlobalMasks.push_back(int32(Index));
        }
    }
    Share.RemainingWeight = 1.0f - Sum;
    return Share;
}

// The last test lets an exact zero through although the change is within Tolerance. Without it a
// tiny remainder sent earlier would stay in force after the weight has gone to 0.
bool ShouldSendDefaultAmbience(std::optional<float> LastSent, float Value)
{
    return !LastSent || std::abs(Value - *LastSent) > Tolerance || (Value == 0.0f && *LastSent > 0.0f);
}

// Zero needs no special case here: snapped mask values are either 0 or above Tolerance, so a fall
// to 0 is a large enough change by itself.
bool ShouldSendMaskParameter(std::optional<float> LastSent, float Value) { return !LastSent || std::abs(Value - *LastSent) > Tolerance; }

// Turns a raw draw into a whole number from Range, both ends included; a reversed range gives its
// X. For {2, 5} the span is 3: a draw of 0 gives 2, and the highest draw gives 5.
int32 DrawWhole(FIntPoint Range, int32 Draw)
{
    if (Range.Y < Range.X)
    {
        return Range.X;
    }
    // The mask holds the draw between 0 and RandMax, even a negative one, so the fraction runs
    // from 0 to exactly 1.
    const double Fraction = double(Draw & FMath::RandMax) / double(FMath::RandMax);
    const int64 Span = int64(Range.Y) - int64(Range.X);
    // A fraction of 1 would land one past the end, for {2, 5} at 2 + 4, and the minimum pulls it
    // back to 5. The 64-bit arithmetic keeps a very wide range from overflowing.
    return int32(int64(Range.X) + std::min(int64(Fraction * double(Span + 1)), Span));
}

// Picks a point on a circle and then shifts it along X alone, to the side the sign draw decides.
// With the centre at the origin, radius 100, angle draw 0 and offset 10, a sign draw of 0 gives X
// = 90 and the highest draw gives 110.
FVector RingPoint(const FVector& Centre, float Radius, int32 AngleDraw, int32 SignDraw, int32 Offset)
{
    const double Angle = double(AngleDraw & FMath::RandMax) * 2.0 * std::numbers::pi / double(FMath::RandMax);
    const double SignFraction = double(SignDraw & FMath::RandMax) / double(FMath::RandMax);
    const double Sign = std::trunc(2.0 * SignFraction) < 1.0 ? -1.0 : 1.0;
    return FVector(Centre.X + double(Radius) * std::cos(Angle) + Sign * double(Offset), Centre.Y + double(Radius) * std::sin(Angle), Centre.Z);
}

// The comparison is strict, so the first of two equal values wins and zero never does. {0, 0.4,
// 0.4} gives index 1, while {0, 0} and an empty list give no result.
std::optional<size_t> DominantMask(const std::vector<float>& Values)
{
    std::optional<size_t> Best;
    for (size_t Index = 0; Index < Values.size(); ++Index)
    {
        if (Values[Index] > 0.0f && (!Best || Values[Index] > Values[*Best]))
        {
            Best = Index;
        }
    }
    return Best;
}

// The whole name has to match, in any letter case, and an empty list admits no level.
bool IsLevelListed(const std::vector<FString>& ValidLevelNames, const FString& LevelName)
{
    return std::any_of(ValidLevelNames.begin(), ValidLevelNames.end(), [&LevelName](const FString& Name) { return QS::EqualsIgnoreCase(Name, LevelName); });
}
} // namespace AudioEnvironmentRules

namespace
{
// On unless switched off: the foliage emitters are part of the environment as the data asset gives it.
TAutoConsoleVariable<int32> CVarCharacterEnvironmentFoliage("ov.Audio.CharacterEnvironmentFoliageFeatureToggle", 1, "0=Off, 1=On");
// Looked up by name; UpdateFoliage reads it with 1 as the fallback.
const FConsoleVariableHandle CVarEnvironmentFoliageDensityScale("foliage.DensityScale");
// The owner moves this far (world units) before the foliage is looked at again.
constexpr double FoliageRescanDistance = 25.0;
// Inside an instance: within this share of its radius, horizontally.
constexpr double FoliageInsideFactor = 0.6;
// The limit applies to the front of NearbyInstances, in the order that list already has.
constexpr size_t MaxFoliageEmitters = 8;
// How an interior's room sound fades out as the listener leaves.
constexpr int32 InteriorRoomSoundFadeMs = 500;

// BeginPlay binds and EndPlay unbinds under these names, so both have to use the same ones.
const FName CombatFocusStartedName("OnCombatFocusStarted");
const FName CombatFocusEndedName("OnCombatFocusEnded");

// The map's object that says it is prepared for the biome masks.
constexpr const char* BiomesWorldInfoObject = "BiomesWorldInfo.BiomesWorldInfo";

// A volume counts whatever its tags, while another actor needs the tag. Null gives false, so
// callers may use the actor once this has returned true.
bool IsMusicVolume(const AActor* Actor)
{
    return Actor && (Actor->IsA<AVolume>() ||
                     std::any_of(Actor->Tags.begin(), Actor->Tags.end(), [](FName Tag) { return QS::EqualsIgnoreCase(Tag.ToString(), "Audio.Logic.Astral"); }));
}
} // namespace

UAudioCharacterEnvironmentComponent::UAudioCharacterEnvironmentComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
}

UAudioMusicSubsystem* UAudioCharacterEnvironmentComponent::GetMusic() const
{
    return GetSubsystem<UAudioMusicSubsystem>(this);
}

void UAudioCharacterEnvironmentComponent::SetCharacterEnteredRoom(AActor* OverlappedActor)
{
    if (UAudioMusicSubsystem* Music = IsMusicVolume(OverlappedActor) ? GetMusic() : nullptr)
    {
        Music->OnMusicVolumeEntered(OverlappedActor->Tags);
    }
}

void UAudioCharacterEnvironmentComponent::SetCharacterLeftRoom(AActor* OverlappedActor)
{
    if (UAudioMusicSubsystem* Music = IsMusicVolume(OverlappedActor) ? GetMusic() : nullptr)
    {
        Music->OnMusicVolumeLeft(OverlappedActor->Tags);
    }
}

// An invalid level, a missing mask subsystem and a failed sample read as 0, just like a place the
// mask does not cover, so callers need no separate error path.
float UAudioCharacterEnvironmentComponent::SampleCustomMaskAtLocation(const UBiomesMaskAsset* Mask, const FVector& Location) const
{
    const UBiomesMaskWorldSubsystem* Masks = IsLevelValid() ? UBiomesMaskWorldSubsystem::Get(this) : nullptr;
    const std::optional<FFloat16> Sample = Masks ? Masks->SampleMask(Mask, Location) : std::nullopt;
    return Sample ? Sample->GetFloat() : 0.0f;
}

// Each form other than Vampire takes the default state. If the chosen state value is unset, the
// state in force is left alone.
void UAudioCharacterEnvironmentComponent::OnPlayerFormChanged(EPlayerFormState NewState)
{
    if (const UAkStateValue* State = NewState == EPlayerFormState::Vampire ? CharacterVampireStateValue : CharacterDefaultStateValue)
    {
        UAkGameplayStatics::SetState(State);
    }
}

void UAudioCharacterEnvironmentComponent::OnCombatFocusStarted()
{
    // A second start while focus is already on posts no second event.
    if (bInCombatFocus)
    {
        return;
    }
    // The flag follows the focus and not the sound, so it is set even without a data asset.
    bInCombatFocus = true;
    if (UGlobalAudioComponent* Global = AmbientMasksDataAsset ? UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(this) : nullptr)
    {
        PostAudioEventOnComponent(Global, AmbientMasksDataAsset->TEMP_CombatFocusStartedEvent);
    }
}

void UAudioCharacterEnvironmentComponent::OnCombatFocusEnded()
{
    if (UGlobalAudioComponent* Global = AmbientMasksDataAsset ? UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(this) : nullptr)
    {
        PostAudioEventOnComponent(Global, AmbientMasksDataAsset->TEMP_CombatFocusModeEndedEvent);
    }
    bInCombatFocus = false;
}

// A mask without bed events has no entry and reads as inactive.
bool UAudioCharacterEnvironmentComponent::IsMaskBedActive(const UBiomesMaskAsset* Mask) const
{
    const auto Found = ActiveBeds.find(Mask);
    return Found != ActiveBeds.end() && Found->second;
}

void UAudioCharacterEnvironmentComponent::OnCreditsStateChanged(bool bInCredits)
{
    // Once the credits roll the rings stay silent for the rest of play; leaving them changes nothing.
    if (bInCredits)
    {
        bRingEmittersEnabled = false;
    }
}

void UAudioCharacterEnvironmentComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    UWorld* World = GetWorld();
    auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner());
    OwningPlayerCharacter = Player;
    const UQuillstoneAudioSettings* Settings = UQuillstoneAudioSettings::Get();
    // Loaded synchronously because the rest of BeginPlay reads it. It may stay null, and then
    // neither the ambience nor the rings are started.
    AmbientMasksDataAsset = Settings && !Settings->AmbientMasksDataAsset.IsNull() ? Settings->AmbientMasksDataAsset.LoadSynchronous() : nullptr;
    if (Player)
    {
        FormChangedHandle = Player->GetEvents().OnFormChanged.AddUObject(this, &UAudioCharacterEnvironmentComponent::OnPlayerFormChanged);
        // The event reports only later changes, so the present form is applied by hand.
        OnPlayerFormChanged(Player->GetForm().Form);
        if (UCombatFocusComponent* Focus = Player->CombatFocusComponent)
        {
            CombatFocus = Focus;
            Focus->OnCombatFocusStart.AddUnique(TScriptDelegate<void()>::Create(this, CombatFocusStartedName, &ThisClass::OnCombatFocusStarted));
            Focus->OnCombatFocusEnd.AddUnique(TScriptDelegate<void()>::Create(this, CombatFocusEndedName, &ThisClass::OnCombatFocusEnded));
        }
    }
    // Neither answer changes during a level, so both are worked out once here and not on each
    // tick.
    bLevelHasBiomesInfo = World && World->HasMapObject(BiomesWorldInfoObject);
    bLevelListed = World && AmbientMasksDataAsset && AudioEnvironmentRules::IsLevelListed(AmbientMasksDataAsset->ValidLevelNames, World->GetMapName());
    if (UAudioMusicSubsystem* Music = GetMusic())
    {
        Music->ResetMusicVolumes(GetOwner());
    }
    // The credits turn this off, and only another BeginPlay turns it on again.
    bRingEmittersEnabled = true;
    if (auto* AudioSystem = Cast<UAudioSystemImpl>(World ? World->GetSubsystem<UAudioSystemInterface>() : nullptr))
    {
        CreditsHandle = AudioSystem->OnCreditsStateChanged.AddUObject(this, &UAudioCharacterEnvironmentComponent::OnCreditsStateChanged);
    }
    // The subscriptions above are made in any case; the bed, the mask entries and the rings need
    // both the data asset and a valid level.
    if (!AmbientMasksDataAsset || !IsLevelValid())
    {
        return;
    }
    if (AmbientBedComponent && AmbientMasksDataAsset->DefaultAmbientPlay)
    {
        // The bed is placed before its event is posted, so it starts out at the listener.
        AmbientBedComponent->SetOverrideTransform(ListenerTransform());
        PostAudioEventOnComponent(AmbientBedComponent, AmbientMasksDataAsset->DefaultAmbientPlay);
    }
    // The default bed counts as playing from the start. The first UpdateAmbience therefore does
    // not post its play event again, and stops it if the masks take the whole weight.
    bBedPlaying = true;
    for (const auto& [Mask, Events] : AmbientMasksDataAsset->AmbientBedEvents)
    {
        // Mask beds begin silent, and UpdateAmbience starts each one when its weight rises above
        // Tolerance.
        ActiveBeds[Mask] = false;
    }
    if (AmbientMasksDataAsset->DefaultExteriorState)
    {
        UAkGameplayStatics::SetState(AmbientMasksDataAsset->DefaultExteriorState);
    }
    BuildRingEmitters();
}

void UAudioCharacterEnvironmentComponent::EndPlay(EEndPlayReason Reason)
{
    if (AQuillstonePlayerCharacter* Player = OwningPlayerCharacter.Get())
    {
        Player->GetEvents().OnFormChanged.Remove(FormChangedHandle);
    }
    FormChangedHandle.Reset();
    if (UCombatFocusComponent* Focus = CombatFocus.Get())
    {
        Focus->OnCombatFocusStart.Remove(this, CombatFocusStartedName);
        Focus->OnCombatFocusEnd.Remove(this, CombatFocusEndedName);
    }
    CombatFocus.Reset();
    const UWorld* World = GetWorld();
    if (auto* AudioSystem = Cast<UAudioSystemImpl>(World ? World->GetSubsystem<UAudioSystemInterface>() : nullptr))
    {
        AudioSystem->OnCreditsStateChanged.Remove(CreditsHandle);
    }
    CreditsHandle.Reset();
    if (UAudioMusicSubsystem* Music = GetMusic())
    {
        // Both stacks are emptied before the refresh, so the music state is worked out without the
        // volumes the player was in.
        Music->ClearVolumeStack();
        Music->ClearExplicitStack();
        Music->RefreshMusicState();
    }
    if (bBedPlaying && AmbientBedComponent)
    {
        AmbientBedComponent->StopAll(0);
    }
    bBedPlaying = false;
    ActiveBeds.clear();
    RingEmitters.clear();
    ResetFoliage();
    CurrentInterior.Reset();
    LastSeenVolume.Reset();
    UActorComponent::EndPlay(Reason);
}

void UAudioCharacterEnvironmentComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    const AActor* Owner = GetOwner();
    if (!Owner)
    {
        return;
    }
    // Foliage is updated on any level, whereas the music and ambience below need a valid one.
    UpdateFoliage();
    if (UAudioMusicSubsystem* Music = IsLevelValid() ? GetMusic() : nullptr)
    {
        Music->UpdateBiomeMusicState(Owner->GetActorLocation());
    }
    UpdateRooms();
    FollowListener();
    // UpdateAmbience and the ring methods use the data asset without testing it, so this check is
    // their precondition.
    if (AmbientMasksDataAsset && IsLevelValid() && UBiomesMaskWorldSubsystem::Get(this))
    {
        UpdateAmbience();
        // Inside, the rings around the listener would sound through the walls: their timers stand still.
        if (!CurrentInterior.Get())
        {
            AdvanceRingEmitters(DeltaTime);
        }
    }
}

void UAudioCharacterEnvironmentComponent::SetLastInteriorPositions(const std::vector<FVector>& Positions) { LastInteriorPositions = Positions; }

void UAudioCharacterEnvironmentComponent::UpdateRooms()
{
    const AOVAudioListener* Listener = UWwiseExtensionsBlueprintLibrary::GetListener(this);
    const UOVAudioComponent* ListenerComponent = Listener ? Listener->ListenerComponent : nullptr;
    const UAkRoomComponent* Room = ListenerComponent ? ListenerComponent->CurrentRoom.Get() : nullptr;
    // Any link from the listener to the volume may be missing, and the null that results means the
    // listener is in no volume.
    AAkSpatialAudioVolume* Volume = Room ? Cast<AAkSpatialAudioVolume>(Room->GetOwner()) : nullptr;
    // Stored ahead of the early return, because the listener also moves while its room stays the
    // same. Without a listener it falls back to a default transform.
    LastListenerTransform = Listener ? Listener->GetActorTransform() : FTransform();
    // A destroyed volume and none at all both read as null. The stale test tells them apart, so
    // that the interior is still ended when its volume is destroyed under the listener.
    if (Volume == LastSeenVolume.Get() && !LastSeenVolume.IsStale())
    {
        return;
    }
    LastSeenVolume = Volume;
    // Going straight from one interior into another ends the first before the second begins.
    if (CurrentInterior.Get())
    {
        LeaveInterior();
    }
    else
    {
        // The pointer reads as null here but may still refer to a destroyed interior, so it is
        // cleared.
        CurrentInterior.Reset();
    }
    // A volume that is not an interior is remembered in LastSeenVolume but never becomes the
    // current interior.
    if (Volume && Volume->IsInteriorVolume && !bInvestigation && !CurrentInterior.Get())
    {
        EnterInterior(*Volume);
    }
}

void UAudioCharacterEnvironmentComponent::EnterInterior(AAkSpatialAudioVolume& Volume)
{
    CurrentInterior = &Volume;
    if (AmbientMasksDataAsset && AmbientMasksDataAsset->DefaultInteriorState)
    {
        UAkGameplayStatics::SetState(AmbientMasksDataAsset->DefaultInteriorState);
    }
    // The volume's own state is set after the default, so where both belong to the same state
    // group the volume's choice stands.
    if (Volume.InsideState)
    {
        UAkGameplayStatics::SetState(Volume.InsideState);
    }
    if (Volume.Room)
    {
        Volume.Room->StartRoomSound();
    }
}

void UAudioCharacterEnvironmentComponent::LeaveInterior()
{
    // An investigation keeps the player where the scene put them: the interior stays current until it ends.
    if (bInvestigation)
    {
        return;
    }
    AAkSpatialAudioVolume* Interior = CurrentInterior.Get();
    if (Interior && Interior->IsInteriorVolume && Interior->Room)
    {
        Interior->Room->StopRoomSound(InteriorRoomSoundFadeMs, AkCurveInterpolation::Linear);
    }
    CurrentInterior.Reset();
    if (AmbientMasksDataAsset && AmbientMasksDataAsset->DefaultExteriorState)
    {
        UAkGameplayStatics::SetState(AmbientMasksDataAsset->DefaultExteriorState);
    }
    // These positions belong to the interior just left. If they stayed, the next one would place
    // the bed at them until new ones were set.
    LastInteriorPositions.clear();
}

void UAudioCharacterEnvironmentComponent::FollowListener()
{
    if (!AmbientBedComponent)
    {
        return;
    }
    AmbientBedComponent->SetOverrideTransform(LastListenerTransform);
    // The member list is refilled on each tick, which reuses its memory.
    InteriorTransforms.clear();
    if (CurrentInterior.Get())
    {
        for (const FVector& Position : LastInteriorPositions)
        {
            InteriorTransforms.emplace_back(FQuat::Identity(), Position);
        }
    }
    // Outside, the empty list is passed on as well, so the interior's positions do not stay in
    // force after the player has left.
    AmbientBedComponent->SetMultiplePositions(InteriorTransforms);
}

// The result points into the data asset's map. Null means either that there is no asset or that
// this type has no entry.
const FFoliageInstanceAudioData* UAudioCharacterEnvironmentComponent::FoliageAudioOf(EOstraFoliageMetadataType Type) const
{
    if (!AmbientMasksDataAsset)
    {
        return nullptr;
    }
    const auto Found = AmbientMasksDataAsset->FoliageInstanceData.find(Type);
    return Found == AmbientMasksDataAsset->FoliageInstanceData.end() ? nullptr : &Found->second;
}

// The movement loop is posted on the owner and so travels with the player, while the wind belongs
// to the emitter placed at the instance.
void UAudioCharacterEnvironmentComponent::PostOnOwnerRoot(EOstraFoliageMetadataType Type, bool bStart) const
{
    const FFoliageInstanceAudioData* Audio = FoliageAudioOf(Type);
    if (UOVAudioComponent* Root = Audio ? IOstraAudioCharacterInterface::ActorAudioComponentOf(GetOwner()) : nullptr)
    {
        PostAudioEventOnComponent(Root, bStart ? Audio->MovementThroughFoliageLoopStart : Audio->MovementThroughFoliageLoopStop);
    }
}

void UAudioCharacterEnvironmentComponent::UpdateFoliage()
{
    if (CVarCharacterEnvironmentFoliage.GetValueOnGameThread() == 0)
    {
        ResetFoliage();
        return;
    }
    const FVector Location = GetOwner()->GetActorLocation();
    const float DensityScale = CVarEnvironmentFoliageDensityScale.GetFloat(1.0f);
    // Distance is measured from the last scan and not from the last tick, so slow movement adds
    // up: at 10 units a tick the third tick scans again, at 30. A changed density scale forces a
    // scan even when the owner stands still.
    if (!LastFoliageScanPosition || FVector::Dist(Location, *LastFoliageScanPosition) >= FoliageRescanDistance || DensityScale != LastFoliageDensityScale)
    {
        ScanFoliage(Location);
    }
    LastFoliageDensityScale = DensityScale;
}

// The two lists run in parallel, with one index naming the same instance in both, so an erase has
// to hit both. The emitter may be null, and its slot goes all the same.
void UAudioCharacterEnvironmentComponent::ReleaseFoliageEmitter(size_t Index)
{
    if (UOVAudioComponent* Emitter = FoliageComponentStore[Index])
    {
        // Goes by itself once its wind has stopped.
        Emitter->bAutoDestroy = true;
        Emitter->StopAll(0);
    }
    FoliageComponentStore.erase(FoliageComponentStore.begin() + std::ptrdiff_t(Index));
    FoliageSources.erase(FoliageSources.begin() + std::ptrdiff_t(Index));
}

void UAudioCharacterEnvironmentComponent::ResetFoliage()
{
    // Releasing from the back saves the lists from shifting their elements.
    while (!FoliageComponentStore.empty())
    {
        ReleaseFoliageEmitter(FoliageComponentStore.size() - 1);
    }
    InsideFoliage.reset();
    InsideFoliageType = EOstraFoliageMetadataType::None;
    // With no position stored, the next UpdateFoliage that finds the feature switched on scans at
    // once.
    LastFoliageScanPosition.reset();
    LastFoliageDensityScale = 1.0f;
}

void UAudioCharacterEnvironmentComponent::ScanFoliage(const FVector& OwnerLocation)
{
    // Stored even if the scan finds nothing, so a bare area is not searched again on each tick.
    LastFoliageScanPosition = OwnerLocation;
    const auto* Foliage = GetWorld() ? GetWorld()->GetSubsystem<UOstraFoliageRuntimeWorldSubsystem>() : nullptr;
    // A shared empty list lets All stay a reference, so nothing is copied whether the subsystem
    // exists or not.
    static const std::vector<FOstraFoliageNearbyInstance> NoInstances;
    const std::vector<FOstraFoliageNearbyInstance>& All = Foliage ? Foliage->NearbyInstances : NoInstances;
    const size_t Count = std::min(All.size(), MaxFoliageEmitters);
    const auto KeyOf = [](const FOstraFoliageNearbyInstance& Instance) { return FFoliageInstanceKey{Instance.ChunkKey, Instance.InstanceIndex}; };
    // Only the first Count instances are looked at, so one pushed beyond the limit counts as gone
    // and loses its emitter.
    const auto IsNearby = [&](const FFoliageInstanceKey& Key) {
        return std::any_of(All.begin(), All.begin() + std::ptrdiff_t(Count), [&](const FOstraFoliageNearbyInstance& Instance) { return KeyOf(Instance) == Key; });
    };
    // The loop runs backwards because a release erases at Index, and going forwards would then
    // skip the entry that moves into its place. The test comes before the decrement, so an empty
    // list ends at once.
    for (size_t Index = FoliageSources.size(); Index-- > 0;)
    {
        if (IsNearby(FoliageSources[Index].Key))
        {
            continue;
        }
        // The instance the player stands in is gone, so its movement loop is stopped while its
        // type can still be read. Clearing the state keeps the end of this method from stopping it
        // a second time.
        if (InsideFoliage == FoliageSources[Index].Key)
        {
            PostOnOwnerRoot(FoliageSources[Index].Type, false);
            InsideFoliage.reset();
            InsideFoliageType = EOstraFoliageMetadataType::None;
        }
        ReleaseFoliageEmitter(Index);
    }
    std::optional<FFoliageInstanceKey> Inside;
    EOstraFoliageMetadataType InsideType = EOstraFoliageMetadataType::None;
    float InsidePriority = 0.0f;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const FOstraFoliageNearbyInstance& Instance = All[Index];
        const FFoliageInstanceKey Key = KeyOf(Instance);
        const auto Type = EOstraFoliageMetadataType(Instance.Type);
        const FVector Where(Instance.Position.X, Instance.Position.Y, Instance.Position.Z);
        // The key shows whether an instance already has its emitter, so its wind is not started
        // again on each scan.
        if (std::none_of(FoliageSources.begin(), FoliageSources.end(), [&](const FFoliageEmitterSource& Source) { return Source.Key == Key; }))
        {
            UOVAudioComponent* Emitter = UWwiseExtensionsBlueprintLibrary::SpawnOVAudioComponentAtLocation(this, Where, FRotator(), false, nullptr, "FoliageEmitter");
            if (const FFoliageInstanceAudioData* Audio = FoliageAudioOf(Type); Audio && Emitter)
            {
                PostAudioEventOnComponent(Emitter, Audio->FoliageWind);
            }
            // The entry is added even if no emitter was spawned. That keeps the two lists aligned
            // and stops the next scan from trying the same instance again.
            FoliageComponentStore.push_back(Emitter);
            FoliageSources.push_back({Key, Type});
        }
        // The nearest instance wins among those the player stands in: the priority is the squared distance.
        const double Horizontal = FVector::Dist2D(OwnerLocation, Where);
        // An instance with an extent of 100 counts up to 60 units away. At equal distances the one
        // listed first stays.
        if (Horizontal <= FoliageInsideFactor * double(Instance.Extent) && (!Inside || Instance.DistanceSquared < InsidePriority))
        {
            Inside = Key;
            InsideType = Type;
            InsidePriority = Instance.DistanceSquared;
        }
    }
    // Two empty values are equal as well, so a player who stays outside all foliage leaves here.
    if (Inside == InsideFoliage)
    {
        return;
    }
    // The loops depend on the type and not on the instance. Stepping between two instances of one
    // type lets the loop run on, while a change of type stops the old loop before the new one
    // starts.
    if (InsideFoliage && InsideFoliageType != InsideType)
    {
        PostOnOwnerRoot(InsideFoliageType, false);
    }
    if (Inside && InsideType != InsideFoliageType)
    {
        PostOnOwnerRoot(InsideType, true);
    }
    InsideFoliage = Inside;
    InsideFoliageType = InsideType;
}

// Reads the listener directly, because BeginPlay needs its place before the first tick has filled
// LastListenerTransform.
FTransform UAudioCharacterEnvironmentComponent::ListenerTransform() const
{
    const AOVAudioListener* Listener = UWwiseExtensionsBlueprintLibrary::GetListener(this);
    return Listener ? Listener->GetActorTransform() : FTransform();
}

void UAudioCharacterEnvironmentComponent::SetParameter(UAkRtpc* Rtpc, float Value, bool bDefaultAmbience)
{
    const auto Last = LastSentParameters.find(Rtpc);
    // Having sent nothing is kept apart from having sent zero, so the first value goes out
    // whatever it is.
    const std::optional<float> LastSent = Last == LastSentParameters.end() ? std::nullopt : std::optional<float>(Last->second);
    const bool bSend = bDefaultAmbience ? AudioEnvironmentRules::ShouldSendDefaultAmbience(LastSent, Value)
                                        : AudioEnvironmentRules::ShouldSendMaskParameter(LastSent, Value);
    UGlobalAudioComponent* Global = bSend ? UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(this) : nullptr;
    // A value is remembered only once it has been sent. If the global component is missing, the
    // next tick tries again.
    if (Global)
    {
        SetRtpcOnComponent(Global, Rtpc, Value, 0);
        LastSentParameters[Rtpc] = Value;
    }
}

void UAudioCharacterEnvironmentComponent::UpdateAmbience()
{
    using namespace AudioEnvironmentRules;
    const FVector Listener = LastListenerTransform.GetLocation();
    // Masks are sampled at height zero, so only the horizontal position counts.
    const FVector Horizontal(Listener.X, Listener.Y, 0.0);
    std::vector<FWeightedMask> Weighted;
    Weighted.reserve(AmbientMasksDataAsset->MasksToParameters.size());
    // Weighted follows the order of the map. The indexes in Share and the second loop below rely
    // on that order, so the map must not change in between.
    for (const auto& [Mask, Parameter] : AmbientMasksDataAsset->MasksToParameters)
    {
        Weighted.push_back({SnapMaskValue(SampleCustomMaskAtLocation(Mask, Horizontal)), Parameter.AffectGlobal});
    }
    const FGlobalShare Share = ShareOutGlobalWeight(Weighted);
    const float Remaining = Share.RemainingWeight;
    if (UOVVoiceManager* Manager = GetOVVoiceManager())
    {
        GlobalAmbienceMasks.clear();
        for (const int32 Index : Share.GlobalMasks)
        {
            // An index in Share counts map entries, so walking that far from the start gives the
            // mask it belongs to.
            GlobalAmbienceMasks.push_back({std::next(AmbientMasksDataAsset->MasksToParameters.begin(), Index)->first, Weighted[size_t(Index)].Value});
        }
        Manager->SetAmbienceMasks(GlobalAmbienceMasks, Remaining);
    }
    if (UAkRtpc* Default = AmbientMasksDataAsset->DefaultAmbientParam)
    {
        // The weight goes out before the bed is switched, so a bed that starts already has its
        // level. The default ambience gets what the masks leave over: 0.7 if they take 0.3.
        SetParameter(Default, Remaining, true);
        SwitchBed(bBedPlaying, Remaining, AmbientMasksDataAsset->DefaultAmbientPlay, AmbientMasksDataAsset->DefaultAmbientStop);
    }
    size_t Index = 0;
    for (const auto& [Mask, Parameter] : AmbientMasksDataAsset->MasksToParameters)
    {
        // The index moves on before the skip below, otherwise a mask without a bed would shift the
        // values of those after it.
        const float Value = Weighted[Index++].Value;
        const auto Bed = AmbientBedEventsOf(Mask);
        // A mask without bed events sends no parameter either, though it may already have taken
        // its share of the global weight.
        if (!Bed)
        {
            continue;
        }
        if (Parameter.Rtpc)
        {
            SetParameter(Parameter.Rtpc, Value, false);
        }
        // The flag is passed by reference, and SwitchBed writes the new state back into
        // ActiveBeds.
        SwitchBed(ActiveBeds[Mask], Value, Bed->PlayEvent, Bed->StopEvent);
    }
}

// Posts an event only when the weight crosses Tolerance. With a small Tolerance, weights of 0,
// 0.5, 0.8 and 0 in turn start the bed once and stop it once.
void UAudioCharacterEnvironmentComponent::SwitchBed(bool& bPlaying, float Weight, const UAkAudioEvent* Play, const UAkAudioEvent* Stop)
{
    const bool bAudible = Weight > AudioEnvironmentRules::Tolerance;
    if (bAudible != bPlaying)
    {
        PostAudioEventOnComponent(AmbientBedComponent, bAudible ? Play : Stop);
        bPlaying = bAudible;
    }
}

const FAmbientBedEventsData* UAudioCharacterEnvironmentComponent::AmbientBedEventsOf(const UBiomesMaskAsset* Mask) const
{
    // The map's keys are pointers to non-const masks. The cast serves the lookup only, and the
    // mask is not changed.
    const auto Found = AmbientMasksDataAsset->AmbientBedEvents.find(const_cast<UBiomesMaskAsset*>(Mask));
    return Found == AmbientMasksDataAsset->AmbientBedEvents.end() ? nullptr : &Found->second;
}

// Any ring number other than 0 and 1 gives the low ring. The data asset has to be set before this
// is called.
const F3dEmittersOnCharacterRingData& UAudioCharacterEnvironmentComponent::RingData(int32 Ring) const
{
    return Ring == 0 ? AmbientMasksDataAsset->TopRingData : Ring == 1 ? AmbientMasksDataAsset->MidRingData : AmbientMasksDataAsset->LowRingData;
}

// Makes one emitter for each event in each ring, so a ring with two masks of three events each and
// one default event gives seven. A null mask marks a default event, which FireRingEmitter treats
// differently.
void UAudioCharacterEnvironmentComponent::BuildRingEmitters()
{
    RingEmitters.clear();
    for (int32 Ring = 0; Ring < 3; ++Ring)
    {
        const F3dEmittersOnCharacterRingData& Data = RingData(Ring);
        for (const auto& [Mask, Events] : Data.MasksToPossible3dEvents)
        {
            for (const FMaskEvent& Event : Events.Events)
            {
                RingEmitters.push_back({Event, Mask, Ring});
            }
        }
        for (const FMaskEvent& Event : Data.DefaultMask3dEvents)
        {
            RingEmitters.push_back({Event, nullptr, Ring});
        }
    }
    for (FRingEmitter& Emitter : RingEmitters)
    {
        ArmRingEmitter(Emitter);
    }
}

void UAudioCharacterEnvironmentComponent::ArmRingEmitter(FRingEmitter& Emitter) const
{
    Emitter.Timer = 0.0f;
    // The waiting time is a whole number drawn afresh after each firing, so the gaps vary within
    // the event's range. A range of {5, 5} always waits 5 seconds.
    Emitter.Interval = float(AudioEnvironmentRules::DrawWhole(Emitter.Event.SpawnTimeRange, FMath::Rand()));
}

void UAudioCharacterEnvironmentComponent::AdvanceRingEmitters(float DeltaTime)
{
    const FVector Listener = ListenerTransform().GetLocation();
    for (FRingEmitter& Emitter : RingEmitters)
    {
        Emitter.Timer += DeltaTime;
    }
    // Collected first, in list order: a firing draws from the shared generator, and so does the re-arming.
    for (FRingEmitter& Emitter : RingEmitters)
    {
        // An emitter fires at most once a tick. Time beyond its interval is dropped, because
        // arming sets the timer back to zero.
        if (Emitter.Interval <= Emitter.Timer)
        {
            // Silenced rings keep counting and arming; only the sound is left out.
            if (bRingEmittersEnabled)
            {
                FireRingEmitter(Emitter, Listener);
            }
            ArmRingEmitter(Emitter);
        }
    }
}

void UAudioCharacterEnvironmentComponent::FireRingEmitter(const FRingEmitter& Emitter, const FVector& ListenerLocation)
{
    using namespace AudioEnvironmentRules;
    const F3dEmittersOnCharacterRingData& Ring = RingData(Emitter.Ring);
    const FVector Centre = ListenerLocation + FVector(0.0, 0.0, double(Ring.VerticalDisplacement));
    // The draws are taken in separate statements because C++ does not fix the order in which
    // function arguments are evaluated, and angle and sign could otherwise swap their numbers.
    const int32 AngleDraw = FMath::Rand();
    const int32 SignDraw = FMath::Rand();
    const int32 Offset = DrawWhole(Emitter.Event.HorizontalOffsetRange, FMath::Rand());
    const FVector Point = RingPoint(Centre, Ring.Radius, AngleDraw, SignDraw, Offset);
    RingMaskValues.clear();
    const UBiomesMaskAsset* Dominant = nullptr;
    float DominantValue = 0.0f;
    for (const auto& [Mask, Events] : Ring.MasksToPossible3dEvents)
    {
        // The masks are sampled at the chosen point and not at the listener, so near a border the
        // sound fits the place it comes from.
        RingMaskValues.push_back(SampleCustomMaskAtLocation(Mask, FVector(Point.X, Point.Y, 0.0)));
    }
    if (const std::optional<size_t> Strongest = DominantMask(RingMaskValues))
    {
        // The values were gathered in map order, so the index leads back to the mask.
        Dominant = std::next(Ring.MasksToPossible3dEvents.begin(), std::ptrdiff_t(*Strongest))->first;
        DominantValue = RingMaskValues[*Strongest];
    }
    // A mask's emitter sounds only where that mask is the strongest. A default emitter sounds
    // where no mask is above zero or the strongest does not exceed the ring's minimum. With a
    // minimum of 0.3, a strongest value of 0.2 lets both kinds sound, while 0.5 leaves only those
    // of that mask.
    const bool bSounds = Emitter.Mask ? Emitter.Mask == Dominant : (!Dominant || DominantValue <= Ring.MinimumMaskValueToTrigger3dEmitters);
    // An emitter that stays silent has still used its draws, and the caller arms it again just the
    // same.
    if (bSounds && Emitter.Event.Event)
    {
        if (UAkComponent* At = UAkGameplayStatics::SpawnAkComponentAtLocation(this, Point, FRotator()))
        {
            At->PostAkEvent(Emitter.Event.Event);
        }
    }
}

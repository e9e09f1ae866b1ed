/*
 * Turns what happens to a character into sound: water depth, speed and altitude are sent as
 * parameters, and hits and deaths of simple creatures as events. They go to the owner's root audio
 * component, or to the global one for altitude when so configured, and are dropped when it is
 * missing. Water depth and creature events are taken from the audio cache, so they stay silent
 * until it is ready. Humanoids also load their NPC sound events in a chain of callbacks that
 * starts in BeginPlay.
 */
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCharacterBaseComponent.h"
#include "Audio/AudioCharacterBaseDataAsset.h"
#include "Audio/AudioSimpleCharacterBaseComponent.h"
#include "Abilities/DrinkBlood/BloodDrinkableComponent.h"
#include "ActorStubComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/SimpleCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/OVAudioComponent.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "GlobalAudioComponent.h"
#include "OVVoiceManager.h"
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAINPCSoundConfig.h"
#include "OstraAISettings.h"
#include "OstraAIStub.h"
#include "OstraAudioCharacterInterface.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Audio/AkAudioType.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UAudioCharacterCommonBaseComponent, "Quillstone")
QS_IMPLEMENT_CLASS(UAudioCharacterBaseComponent, "Quillstone")
QS_IMPLEMENT_CLASS(UAudioSimpleCharacterBaseComponent, "Quillstone")

namespace
{
// Callers need the data and the cache together. A non-null result proves that OutCache is set too,
// so testing the data alone is enough; the reverse does not hold.
const UAudioCharacterBaseDataAsset* CharacterAudioDataOf(const UObject* WorldContext, UAudioCacheSubsystem*& OutCache)
{
    OutCache = UAudioCacheSubsystem::Get(WorldContext);
    return OutCache ? OutCache->GetCharacterDataAsset() : nullptr;
}

// The tag's entry when it names an event, else the fallback.
const TSoftObjectPtr<UAkAudioEvent>& CharacterEventFor(const std::map<FGameplayTag, TSoftObjectPtr<UAkAudioEvent>>& Map, const FGameplayTag& Tag,
                                                       const TSoftObjectPtr<UAkAudioEvent>& Fallback)
{
    const auto It = Map.find(Tag);
    // Both outcomes are references into the data asset, so nothing is copied and the asset has to
    // outlive the result.
    return It != Map.end() && !It->second.IsNull() ? It->second : Fallback;
}

void PostCachedCharacterEvent(const UAudioCacheSubsystem& Cache, const TSoftObjectPtr<UAkAudioEvent>& Event, UOVAudioComponent* Root)
{
    // An event the cache does not hold is passed over in silence; it is not loaded on demand here.
    const UAkAudioEvent* Loaded = Event.IsNull() ? nullptr : Cache.FindLoadedEvent(Event.ToSoftObjectPath());
    if (Loaded && Root)
    {
        PostAudioEventOnComponent(Root, Loaded);
    }
}

// Once loaded, the parameter is kept; until then each call tries again.
UAkRtpc* ResolveCharacterRtpc(const TSoftObjectPtr<UAkRtpc>& Reference, UAkRtpc*& Resolved)
{
    if (!Resolved && !Reference.IsNull())
    {
        Resolved = Reference.Get();
    }
    return Resolved;
}

// Unset events are left out, but an event listed under two tags gives two paths.
void AppendSoundEventPaths(const UOstraAINPCSoundConfig& Config, std::vector<FSoftObjectPath>& Paths)
{
    for (const auto& [Tag, Entries] : Config.Events)
    {
        for (const FOstraAINPCSoundEvent& Entry : Entries.Events)
        {
            if (!Entry.SoundEvent.IsNull())
            {
                Paths.push_back(Entry.SoundEvent.ToSoftObjectPath());
            }
        }
    }
}
} // namespace

// --- every character ---

void UAudioCharacterCommonBaseComponent::SetCharacterWaterDepth(float Depth)
{
    // A depth that is no number is refused: it would stick as "in water" and the sound engine takes none.
    if (!std::isfinite(Depth))
    {
        return;
    }
    // The depth is stored ahead of the early returns, so the component knows it even when the
    // sound engine cannot be told.
    WaterDepth = Depth;
    UAudioCacheSubsystem* Cache = nullptr;
    const UAudioCharacterBaseDataAsset* Data = CharacterAudioDataOf(this, Cache);
    if (!Data || Data->CharacterWaterDepthRtpc.IsNull() || !Cast<AQuillstoneCommonCharacterBase>(GetOwner()))
    {
        return;
    }
    UAkRtpc* Rtpc = Cache->FindLoadedRtpc(Data->CharacterWaterDepthRtpc.ToSoftObjectPath());
    if (UOVAudioComponent* Root = IOstraAudioCharacterInterface::RootComponentOf(GetOwner()); Rtpc && Root)
    {
        SetRtpcOnComponent(Root, Rtpc, Depth);
    }
}

// --- humanoids ---

AQuillstoneCharacterBase* UAudioCharacterBaseComponent::GetOwnerCasted()
{
    // The weak pointer is filled on first use and again once it has gone stale. An owner of
    // another class leaves it empty, so the cast is repeated on the next call and the result is
    // null.
    if (!OwnerCasted.IsValid())
    {
        OwnerCasted = Cast<AQuillstoneCharacterBase>(GetOwner());
    }
    return OwnerCasted.Get();
}

// The parameter comes from its own soft reference and not from the cache. A call made before it is
// loaded sends nothing, and a later one can still succeed.
void UAudioCharacterBaseComponent::SetCharacterSpeed(double Speed)
{
    UOVAudioComponent* Root = IOstraAudioCharacterInterface::RootComponentOf(GetOwnerCasted());
    if (!Root)
    {
        return;
    }
    if (UAkRtpc* Rtpc = ResolveCharacterRtpc(CharacterSpeedRTPC, CharacterSpeedRTPCPtr))
    {
        SetRtpcOnComponent(Root, Rtpc, float(Speed));
    }
}

void UAudioCharacterBaseComponent::SetCharacterAltitude(double Altitude)
{
    UOVAudioComponent* Root = IOstraAudioCharacterInterface::RootComponentOf(GetOwnerCasted());
    if (!Root)
    {
        return;
    }
    UAkRtpc* Rtpc = ResolveCharacterRtpc(CharacterAltitudeRTPC, CharacterAltitudeRTPCPtr);
    if (!Rtpc)
    {
        return;
    }
    // The root was required above even if the value goes to the global component, so an owner
    // without one sends no altitude at all.
    UOVAudioComponent* Target = bProvideAltitudeAsGlobalRtpc ? UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(this) : Root;
    if (Target)
    {
        SetRtpcOnComponent(Target, Rtpc, float(Altitude));
    }
}

// The pawn is searched only while no live stub is remembered. A null result is not final: the next
// call searches again, so a later step can find a stub that BeginPlay did not.
UOstraAIStub* UAudioCharacterBaseComponent::GetCachedAIStub()
{
    if (UOstraAIStub* Stub = AIStub.Get())
    {
        return Stub;
    }
    const auto* Pawn = Cast<APawn>(GetOwner());
    const UActorStubComponent* StubComponent = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
    auto* Stub = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
    AIStub = Stub;
    return Stub;
}

void UAudioCharacterBaseComponent::BeginPlay()
{
    UAudioCharacterCommonBaseComponent::BeginPlay();
    UOstraAIStub* Stub = GetCachedAIStub();
    // A character without a stub loads no sound config, not even the default one.
    if (!Stub)
    {
        return;
    }
    // A stub that is already ready may have told its listeners before this component began, so
    // loading starts at once instead of waiting for a call.
    if (Stub->IsReady())
    {
        LoadNPCSoundConfigs();
        return;
    }
    // The lambda is bound weakly to this component, and the handle lets EndPlay remove it while
    // the stub lives on.
    StubInitializedHandle = Stub->InitializedListeners.AddWeakLambda(this, [this](UOstraAIStub*) { LoadNPCSoundConfigs(); });
}

void UAudioCharacterBaseComponent::LoadNPCSoundConfigs()
{
    const FSoftObjectPath Path = UOstraAISettings::Get()->DefaultSoundConfig.ToSoftObjectPath();
    if (Path.IsNull())
    {
        return;
    }
    // The load may finish after the component is gone, so the callback holds a weak pointer and
    // does nothing once that is dead.
    TWeakObjectPtr<UAudioCharacterBaseComponent> Weak(this);
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Path, std::function<void()>([Weak, Path] {
        if (UAudioCharacterBaseComponent* Self = Weak.Get())
        {
            Self->OnDefaultSoundConfigLoaded(Path);
        }
    }));
}

// Gathers the events of the default config and, on top, those of the NPC's own config, then loads
// them in one request. If the default config did not load, the NPC's own events are still
// requested.
void UAudioCharacterBaseComponent::OnDefaultSoundConfigLoaded(const FSoftObjectPath& Path)
{
    DefaultSoundConfig = Cast<UOstraAINPCSoundConfig>(Path.ResolveObject());
    std::vector<FSoftObjectPath> Paths;
    if (DefaultSoundConfig)
    {
        AppendSoundEventPaths(*DefaultSoundConfig, Paths);
    }
    const UOstraAIStub* Stub = GetCachedAIStub();
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    if (const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr; Config && Config->SoundConfig)
    {
        AppendSoundEventPaths(*Config->SoundConfig, Paths);
    }
    if (Paths.empty())
    {
        return;
    }
    TWeakObjectPtr<UAudioCharacterBaseComponent> Weak(this);
    // The request's list is moved away while the lambda keeps Paths to resolve the objects later,
    // so each needs its own copy.
    std::vector<FSoftObjectPath> Requested = Paths;
    UAssetManager::GetStreamableManager().RequestAsyncLoad(std::move(Requested), std::function<void()>([Weak, Paths] {
        if (UAudioCharacterBaseComponent* Self = Weak.Get())
        {
            Self->OnNPCSoundEventsLoaded(Paths);
        }
    }));
}

void UAudioCharacterBaseComponent::OnNPCSoundEventsLoaded(const std::vector<FSoftObjectPath>& Paths)
{
    for (const FSoftObjectPath& Path : Paths)
    {
        // A path that does not resolve to an event is skipped, so the list may end up shorter than
        // the request.
        if (auto* Event = Cast<UAkAudioEvent>(Path.ResolveObject()))
        {
            CachedNPCAISoundConfigEvents.push_back(Event);
        }
    }
}

void UAudioCharacterBaseComponent::EndPlay(EEndPlayReason Reason)
{
    // The handle is valid only if BeginPlay had to wait for the stub, and the stub itself may be
    // gone by now.
    if (UOstraAIStub* Stub = AIStub.Get(); Stub && StubInitializedHandle.IsValid())
    {
        Stub->InitializedListeners.Remove(StubInitializedHandle);
    }
    StubInitializedHandle.Reset();
    DefaultSoundConfig = nullptr;
    CachedNPCAISoundConfigEvents.clear();
    UAudioCharacterCommonBaseComponent::EndPlay(Reason);
}

// --- simple creatures ---

void UAudioSimpleCharacterBaseComponent::BeginPlay()
{
    UAudioCharacterCommonBaseComponent::BeginPlay();
    ASimpleCharacter* Owner = Cast<ASimpleCharacter>(GetOwner());
    // The owner is remembered so that EndPlay unsubscribes from the same actor.
    OwnerCasted = Owner;
    if (!Owner)
    {
        return;
    }
    DiedHandle = Owner->OnSimpleCharacterDiedEvent.AddUObject(this, &UAudioSimpleCharacterBaseComponent::OnSimpleCharacterDied);
    DamagedHandle = Owner->OnSimpleCharacterDamagedEvent.AddUObject(this, &UAudioSimpleCharacterBaseComponent::OnSimpleCharacterDamaged);
}

void UAudioSimpleCharacterBaseComponent::EndPlay(EEndPlayReason Reason)
{
    // If the owner is already destroyed there is nothing left to unsubscribe from, and only the
    // handles are reset.
    if (ASimpleCharacter* Owner = OwnerCasted.Get())
    {
        Owner->OnSimpleCharacterDiedEvent.Remove(DiedHandle);
        Owner->OnSimpleCharacterDamagedEvent.Remove(DamagedHandle);
    }
    DiedHandle.Reset();
    DamagedHandle.Reset();
    UAudioCharacterCommonBaseComponent::EndPlay(Reason);
}

void UAudioSimpleCharacterBaseComponent::OnSimpleCharacterDamaged(FGameplayTag, FGameplayTag WeaponSoundTag)
{
    UAudioCacheSubsystem* Cache = nullptr;
    const UAudioCharacterBaseDataAsset* Data = CharacterAudioDataOf(this, Cache);
    if (!Data)
    {
        return;
    }
    UOVAudioComponent* Root = IOstraAudioCharacterInterface::RootComponentOf(GetOwner());
    // A hit makes two sounds, both chosen by the weapon, and each has its own fallback. A weapon
    // listed only in the impact map gives its own impact together with the generic damage sound.
    PostCachedCharacterEvent(*Cache, CharacterEventFor(Data->SimpleCharacterImpact, WeaponSoundTag, Data->SimpleCharacterGenericImpact), Root);
    PostCachedCharacterEvent(*Cache, CharacterEventFor(Data->SimpleCharacterDamage, WeaponSoundTag, Data->SimpleCharacterGenericDamage), Root);
}

void UAudioSimpleCharacterBaseComponent::OnSimpleCharacterDied(FGameplayTag, FGameplayTag WeaponSoundTag)
{
    AActor* Owner = GetOwner();
    // A creature that dies while it is being drunk from makes neither the impact nor the death
    // sound here.
    if (const auto* Drinkable = Owner ? Owner->FindComponentByClass<UBloodDrinkableComponent>() : nullptr; Drinkable && Drinkable->IsBeingDrunk())
    {
        return;
    }
    UAudioCacheSubsystem* Cache = nullptr;
    const UAudioCharacterBaseDataAsset* Data = CharacterAudioDataOf(this, Cache);
    if (!Data)
    {
        return;
    }
    const auto* Definition = GetNPCDefinitionFromActor<UVantrelGenericCharacterDefinition>(Owner);
    // Without a definition the tag is empty, and unless the map has an entry for the empty tag the
    // generic death is played.
    const FGameplayTag CreatureTag = Definition ? Definition->AudioTag : FGameplayTag();
    UOVAudioComponent* Root = IOstraAudioCharacterInterface::RootComponentOf(Owner);
    // Death is chosen by the creature, impact by what hit it.
    PostCachedCharacterEvent(*Cache, CharacterEventFor(Data->SimpleCharacterImpact, WeaponSoundTag, Data->SimpleCharacterGenericImpact), Root);
    PostCachedCharacterEvent(*Cache, CharacterEventFor(Data->SimpleCharacterDeath, CreatureTag, Data->SimpleCharacterGenericDeath), Root);
}

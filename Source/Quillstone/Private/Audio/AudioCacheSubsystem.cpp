/*
 * Loads the audio data assets of a world and then the sound objects they refer to, and hands out
 * loaded events, parameters and switches by soft path. The work runs in two asynchronous steps:
 * Initialize requests the four data assets, OnAssetsLoaded sorts them by class and requests the
 * references gathered from them, and OnReferencesLoaded files the results in three maps.
 * BecomeReady then announces the cache, and lookups give null while IsCacheReady is false.
 * Deinitialize empties the maps and cancels a load that is still running.
 */
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCharacterAnimationNotifyDataAsset.h"
#include "Audio/AudioCharacterBaseDataAsset.h"
#include "Audio/AudioCombatHitDataAsset.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "Audio/QuillstoneAudioSettings.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"

// The loading-provider interface is registered with the class because Initialize hands this object
// to the loading system in that role.
QS_IMPLEMENT_CLASS(UAudioCacheSubsystem, "Quillstone", [](auto& C) { C.template Interface<ILoadingProviderInterface>(); })

namespace
{
// Appends the path of every soft value of the map that is set.
template <typename TMap>
void GatherSoftValues(const TMap& Map, std::vector<FSoftObjectPath>& Out)
{
    for (const auto& Entry : Map)
    {
        // An unset entry has nothing to load, so it adds no path.
        if (!Entry.second.IsNull())
        {
            Out.push_back(Entry.second.ToSoftObjectPath());
        }
    }
}

// The fold tests and appends one argument after another, so paths keep the order of the call.
// References to different asset types can share a call, since only IsNull and ToSoftObjectPath are
// used.
template <typename... TSoft>
void GatherSoft(std::vector<FSoftObjectPath>& Out, const TSoft&... References)
{
    ((References.IsNull() ? void() : Out.push_back(References.ToSoftObjectPath())), ...);
}

// Once this asset is loaded the list cannot be empty, because the water depth path goes in without
// a test. OnAssetsLoaded then takes the second load step instead of becoming ready at once.
void GatherCharacterBase(const UAudioCharacterBaseDataAsset& Data, std::vector<FSoftObjectPath>& Out)
{
    // The water depth is asked for even when unset: the character audio waits for it.
    Out.push_back(Data.CharacterWaterDepthRtpc.ToSoftObjectPath());
    GatherSoftValues(Data.SimpleCharacterDamage, Out);
    GatherSoftValues(Data.SimpleCharacterImpact, Out);
    GatherSoftValues(Data.SimpleCharacterDeath, Out);
    GatherSoft(Out, Data.SimpleCharacterGenericImpact, Data.SimpleCharacterGenericDeath, Data.SimpleCharacterGenericDamage, Data.LowHealthEntered,
               Data.LowHealthLeft, Data.CombatFocusRTPC);
}

void GatherCombatHits(const UAudioCombatHitDataAsset& Data, std::vector<FSoftObjectPath>& Out)
{
    // Pointers keep the maps from being copied into the list, and a braced list needs all its
    // elements to have one type.
    for (const auto* Pairs : {&Data.NPCParried, &Data.NPCAttackParried, &Data.MainCharacterBlocked, &Data.MainCharacterParried, &Data.MainCharacterAttackParried})
    {
        GatherSoftValues(*Pairs, Out);
    }
    for (const auto* ByWeapon : {&Data.NPCParriedFallbackByWeapon, &Data.NPCAttackParriedFallbackByWeapon, &Data.MainCharacterReceivedHit,
                                 &Data.MainCharacterBlockedFallbackByWeapon, &Data.MainCharacterParriedFallbackByWeapon,
                                 &Data.MainCharacterAttackParriedFallbackByWeapon})
    {
        GatherSoftValues(*ByWeapon, Out);
    }
    // Either event of a hit entry may be unset on its own, and GatherSoft tests them separately.
    for (const auto& [Key, Events] : Data.NPCWasHit)
    {
        GatherSoft(Out, Events.FirstEvent, Events.SecondEvent);
    }
    GatherSoft(Out, Data.NPCWasCriticalHit, Data.FallbackParry, Data.FallbackMCToNPCToBodyHit, Data.FallbackNPCToNPCToBodyHit,
               Data.FallbackMainCharacterReceivedHit, Data.FallbackMainCharacterBlocked, Data.FallbackMainCharacterParried,
               Data.FallbackMainCharacterAttackParried, Data.StopWeaponArtWhooshEvent, Data.WeaponDropEvent, Data.NPCWasHitNormal, Data.NPCWasHitEnder,
               Data.BlockTypeBlockSwitch, Data.BlockTypeOmniBlockSwitch);
}

void GatherWeapons(const UAudioWeaponDataAsset& Data, std::vector<FSoftObjectPath>& Out)
{
    for (const FAudioWeaponSoundTagSwitch& Entry : Data.WhooshWeaponSwitches)
    {
        GatherSoft(Out, Entry.Switch);
    }
    for (const FAudioNPCWhoosh& Entry : Data.NPCWhooshEvents)
    {
        GatherSoft(Out, Entry.WhooshEvent);
    }
    GatherSoft(Out, Data.NPCWhooshEvent, Data.MainCharacterWhooshEvent, Data.NPCWhooshResetSwitch, Data.MainCharacterWhooshResetSwitch);
}

// Before the cache is ready the search is skipped and the end iterator stands in, so a path asked
// for too early gives null just like one that was not loaded.
template <typename T>
T* FindLoaded(const std::map<FSoftObjectPath, T*>& Loaded, const FSoftObjectPath& Path, bool bReady)
{
    const auto Found = bReady ? Loaded.find(Path) : Loaded.end();
    return Found != Loaded.end() ? Found->second : nullptr;
}
} // namespace

// Null is an ordinary answer here: there may be no context object, no world, or a world whose map
// gets no cache. Callers have to test the result.
UAudioCacheSubsystem* UAudioCacheSubsystem::Get(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UAudioCacheSubsystem>() : nullptr;
}

// The map name must contain MapNameFilter, in any letter case. The base class is asked first, and
// its refusal keeps the name from being read.
bool UAudioCacheSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const UWorld* World = Cast<UWorld>(Outer);
    return Super::ShouldCreateSubsystem(Outer) && QS::FindIgnoreCase(World->GetMapName(), MapNameFilter) != FString::npos;
}

void UAudioCacheSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    bAssetsLoaded = bEverythingLoaded = false;
    UWorld* World = GetWorld();
    // Without a game instance nothing is requested, so no callback follows and bEverythingLoaded
    // stays false.
    if (UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr)
    {
        const UQuillstoneAudioSettings* Settings = UQuillstoneAudioSettings::Get();
        std::vector<FSoftObjectPath> Assets = {Settings->CharacterAnimationNotifyDataAsset.ToSoftObjectPath(), Settings->CombatHitDataAsset.ToSoftObjectPath(),
                                               Settings->AudioCharacterBaseDataAsset.ToSoftObjectPath(), Settings->AudioWeaponDataAsset.ToSoftObjectPath()};
        // The provider is registered before the request goes out, so the loading system knows it
        // when the load begins.
        if (UOstraLoadingSystem* Loading = GameInstance->GetSubsystem<UOstraLoadingSystem>())
        {
            Loading->AddLoadingProvider(this, this);
        }
        // The handle is kept because OnAssetsLoaded reads its results from it and Deinitialize
        // cancels through it.
        AssetsLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(std::move(Assets), FStreamableDelegate::CreateUObject(this, &UAudioCacheSubsystem::OnAssetsLoaded),
                                                                             FStreamableManager::DefaultAsyncLoadPriority, false, "AudioCacheAssets");
    }
    bInitialized = true;
}

void UAudioCacheSubsystem::OnAssetsLoaded()
{
    std::vector<UObject*> Loaded;
    if (AssetsLoad)
    {
        // The results have to be read before the handle is released and reset.
        AssetsLoad->GetLoadedAssets(Loaded);
        AssetsLoad->ReleaseHandle();
        AssetsLoad.reset();
    }
    // Assets are told apart by class and not by their place in the request. One that is missing
    // from the list leaves its member unset, and GatherReferences passes it over.
    for (UObject* Asset : Loaded)
    {
        if (auto* Notifies = Cast<UAudioCharacterAnimationNotifyDataAsset>(Asset))
        {
            CharacterAnimationNotifyDataAsset = Notifies;
        }
        else if (auto* Hits = Cast<UAudioCombatHitDataAsset>(Asset))
        {
            HitDataAsset = Hits;
        }
        else if (auto* Characters = Cast<UAudioCharacterBaseDataAsset>(Asset))
        {
            CharacterDataAsset = Characters;
        }
        else if (auto* Weapons = Cast<UAudioWeaponDataAsset>(Asset))
        {
            WeaponDataAsset = Weapons;
        }
    }
    // This marks the first stage only; bEverythingLoaded follows in BecomeReady.
    bAssetsLoaded = true;
    std::vector<FSoftObjectPath> References = GatherReferences();
    // With nothing to request, no second callback would come to open the cache, so it is opened
    // here.
    if (References.empty())
    {
        BecomeReady();
        return;
    }
    ReferencesLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(std::move(References),
                                                                             FStreamableDelegate::CreateUObject(this, &UAudioCacheSubsystem::OnReferencesLoaded),
                                                                             FStreamableManager::DefaultAsyncLoadPriority, false, "AudioCacheReferences");
}

std::vector<FSoftObjectPath> UAudioCacheSubsystem::GatherReferences() const
{
    std::vector<FSoftObjectPath> References;
    if (CharacterDataAsset)
    {
        GatherCharacterBase(*CharacterDataAsset, References);
    }
    if (HitDataAsset)
    {
        GatherCombatHits(*HitDataAsset, References);
    }
    if (WeaponDataAsset)
    {
        GatherWeapons(*WeaponDataAsset, References);
    }
    if (CharacterAnimationNotifyDataAsset)
    {
        GatherSoft(References, CharacterAnimationNotifyDataAsset->LastOpponentSlowMotionFromNotifyEnable,
                   CharacterAnimationNotifyDataAsset->SlowMotionFromNotifyEnable, CharacterAnimationNotifyDataAsset->SlowMotionFromNotifyDisable);
    }
    // The fade events come from the settings, so they are gathered even when none of the data
    // assets was found.
    GatherSoftValues(UQuillstoneAudioSettings::Get()->AudioFadeEvents, References);
    return References;
}

void UAudioCacheSubsystem::OnReferencesLoaded()
{
    if (ReferencesLoad)
    {
        // The loop goes over the requested paths rather than the loaded objects, because callers
        // look things up by path.
        for (const FSoftObjectPath& Path : ReferencesLoad->GetRequestedAssets())
        {
            UObject* Object = Path.ResolveObject();
            // The three kinds share this base, so one LoadData call serves them all. An unresolved
            // path or an object of another kind leaves through the else branch before Type is
            // used.
            auto* Type = Cast<UAkAudioType>(Object);
            if (auto* Event = Cast<UAkAudioEvent>(Object))
            {
                EventsLoadedByPath[Path] = Event;
            }
            else if (auto* Rtpc = Cast<UAkRtpc>(Object))
            {
                RtpcsLoadedByPath[Path] = Rtpc;
            }
            else if (auto* Switch = Cast<UAkSwitchValue>(Object))
            {
                SwitchesLoadedByPath[Path] = Switch;
            }
            else
            {
                continue;
            }
            Type->LoadData();
        }
        ReferencesLoad->ReleaseHandle();
        ReferencesLoad.reset();
    }
    BecomeReady();
}

void UAudioCacheSubsystem::BecomeReady()
{
    // Both load callbacks can end here, and this test keeps listeners from being told twice.
    if (bEverythingLoaded)
    {
        return;
    }
    // The flag is raised before the broadcast, so a listener that reads it in its handler finds it
    // set.
    bEverythingLoaded = true;
    OnCacheReady.Broadcast();
}

void UAudioCacheSubsystem::Deinitialize()
{
    // Event data is unloaded only while the audio device exists, and before the maps are cleared,
    // since the loop needs their entries.
    if (FAkAudioDevice::Get())
    {
        for (const auto& [Path, Event] : EventsLoadedByPath)
        {
            Event->UnloadData();
        }
    }
    EventsLoadedByPath.clear();
    RtpcsLoadedByPath.clear();
    SwitchesLoadedByPath.clear();
    DynamicCache.clear();
    // A finished stage has already reset its handle, so this cancels only a load still under way
    // and keeps its callback from reaching a subsystem that is being torn down.
    for (std::shared_ptr<FStreamableHandle>* Load : {&AssetsLoad, &ReferencesLoad})
    {
        if (*Load)
        {
            (*Load)->CancelHandle();
            Load->reset();
        }
    }
    if (UOstraLoadingSystem* Loading = GetSubsystem<UOstraLoadingSystem>(this))
    {
        Loading->RemoveLoadingProvider(this);
    }
    OnCacheReady.Clear();
    bInitialized = false;
    Super::Deinitialize();
}

// The three lookups differ only in the map they read. They never start a load, so a path that was
// not among the gathered references gives null however long the caller waits.
UAkAudioEvent* UAudioCacheSubsystem::FindLoadedEvent(const FSoftObjectPath& Path) const { return FindLoaded(EventsLoadedByPath, Path, IsCacheReady()); }

UAkRtpc* UAudioCacheSubsystem::FindLoadedRtpc(const FSoftObjectPath& Path) const { return FindLoaded(RtpcsLoadedByPath, Path, IsCacheReady()); }

UAkSwitchValue* UAudioCacheSubsystem::FindLoadedSwitch(const FSoftObjectPath& Path) const { return FindLoaded(SwitchesLoadedByPath, Path, IsCacheReady()); }

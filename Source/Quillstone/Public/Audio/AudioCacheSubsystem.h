#pragma once
// The open world's loaded audio data: combat, foley and notify sounds run many times a second and never load on the
// game thread, so the cache loads the four character audio data assets and every sound-engine event, game parameter
// and switch value they name (with the fade events of the audio settings) once, asynchronously, while the loading
// screen is up, and then answers lookups by soft path from memory.
//
// It exists only in Game and Play-In-Editor worlds of a map whose name holds "Rivoruze_Dadivu" (any case); elsewhere
// there is no cache, and whoever needs one plays nothing.
//
//   not initialised --Initialize--> loading the assets --first load--> loading the references --second load--> ready
//                                                      \--nothing to gather------------------------------------/
// Lookups answer null until ready; callers test IsCacheReady and otherwise wait for OnCacheReady (raised once).
// Meanwhile it is a loading provider that only holds a loading screen already up: a map-load screen stays until the
// cache is ready, and the cache brings none up itself. Game thread only.
#include "OstraLoadingSystem.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class FStreamableHandle;
class UAkAudioEvent;
class UAkRtpc;
class UAkSwitchValue;
class UAudioCharacterAnimationNotifyDataAsset;
class UAudioCharacterBaseDataAsset;
class UAudioCombatHitDataAsset;
class UAudioWeaponDataAsset;

// An event the cache loaded for sounds started while playing, with the playing ids started from it.
struct FAudioDynamicCacheValue
{
    UAkAudioEvent* AudioEvent = nullptr;
    std::set<uint32> PlayingIds;
};

class UAudioCacheSubsystem : public UWorldSubsystem, public ILoadingProviderInterface
{
    QS_CLASS(UAudioCacheSubsystem, UWorldSubsystem)
public:
    // What the map name must hold for a cache to exist.
    static constexpr const char* MapNameFilter = "Rivoruze_Dadivu";
    static UAudioCacheSubsystem* Get(const UObject* WorldContextObject);

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    bool IsCacheReady() const { return bAssetsLoaded && bEverythingLoaded; }
    // Raised once, when everything is loaded.
    TMulticastDelegate<void()> OnCacheReady;

    // The loaded object of the path; null before the cache is ready and for a path it did not load.
    UAkAudioEvent* FindLoadedEvent(const FSoftObjectPath& Path) const;
    UAkRtpc* FindLoadedRtpc(const FSoftObjectPath& Path) const;
    UAkSwitchValue* FindLoadedSwitch(const FSoftObjectPath& Path) const;
    int32 GetNumLoadedEvents() const { return int32(EventsLoadedByPath.size()); }
    int32 GetNumLoadedRtpcs() const { return int32(RtpcsLoadedByPath.size()); }
    int32 GetNumLoadedSwitches() const { return int32(SwitchesLoadedByPath.size()); }

    // Null until the first load has completed, or when the settings name none (or something of another class).
    UAudioCharacterAnimationNotifyDataAsset* GetCharacterAnimationNotifyDataAsset() const { return CharacterAnimationNotifyDataAsset; }
    UAudioCombatHitDataAsset* GetHitDataAsset() const { return HitDataAsset; }
    UAudioCharacterBaseDataAsset* GetCharacterDataAsset() const { return CharacterDataAsset; }
    UAudioWeaponDataAsset* GetWeaponDataAsset() const { return WeaponDataAsset; }

    // Every soft reference of the assets that the second load requests, with the settings' fade events: an empty
    // path is left out, except the character base's water-depth parameter, which is always requested.
    std::vector<FSoftObjectPath> GatherReferences() const;

    // --- loading provider: the screen waits while the cache is not ready ---
    bool IsLoading() const override { return bInitialized && !IsCacheReady(); }
    bool OnlyHoldsLoadingScreen() const override { return true; }

    // Events started while playing, by path (filled by the sounds that load on the fly).
    std::map<FSoftObjectPath, FAudioDynamicCacheValue> DynamicCache;

private:
    void OnAssetsLoaded();
    void OnReferencesLoaded();
    void BecomeReady();

    UAudioCharacterAnimationNotifyDataAsset* CharacterAnimationNotifyDataAsset = nullptr;
    UAudioCombatHitDataAsset* HitDataAsset = nullptr;
    UAudioCharacterBaseDataAsset* CharacterDataAsset = nullptr;
    UAudioWeaponDataAsset* WeaponDataAsset = nullptr;
    std::map<FSoftObjectPath, UAkAudioEvent*> EventsLoadedByPath;
    std::map<FSoftObjectPath, UAkRtpc*> RtpcsLoadedByPath;
    std::map<FSoftObjectPath, UAkSwitchValue*> SwitchesLoadedByPath;
    std::shared_ptr<FStreamableHandle> AssetsLoad;
    std::shared_ptr<FStreamableHandle> ReferencesLoad;
    bool bAssetsLoaded = false;
    bool bEverythingLoaded = false;
    bool bInitialized = false;
};

#pragma once
// The regions of the world: which region a position lies in (read from the region map), the player's current
// region, the levels that regions lock on the player's first visit, and the level of NPCs spawned at a position.
// A world service; it follows player 0's pawn every tick and raises OnRegionStatusUpdated when the pawn enters a
// real region. The locked levels and the quest lock are saved. Game thread only.
#include "Regions/RegionMap.h"
#include "Regions/RegionTypes.h"
#include "SaveGameInterface.h"
#include "Core/Math.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"

#include <vector>

class AActor;
class SaveArchiveBase;
class URegionConfigDataAsset;
class URegionMapConfigDataAsset;

// Kinds of spawned NPCs whose levels differ: bosses and the rest.
QS_ENUM(ENpcLevelKind, int32, Normal = 0, Boss = 1, Creature = 2, RewardItem = 3)

// The population settings' spawn offsets that the NPC level formula reads.
struct FNpcSpawnLevelOffsets
{
    int16 Normal = 0;
    int16 Bosses = 0;
    int16 NormalOutscaled = 0;
    int16 BossesOutscaled = 0;
};

// The regions' part of a save: plain data, written in the current layout and read as the save's version holds it.
struct FRegionsSaveRecord
{
    // Locked level by region index (0: not visited).
    std::vector<uint8> RegionLevels;
    // The region every position belongs to while a quest holds the lock; -1 for none.
    int8 LockedRegionIndex = -1;

    // Writes the fields that the archive's save version holds.
    void Write(SaveArchiveBase& Archive) const;
    // Levels from ChangedRegionLevelStructure on, the lock from SavingLockedRegion on; older fields keep their
    // defaults. False when a count does not fit what remains of the save.
    bool Read(SaveArchiveBase& Archive);
};

class URegionsSubsystem : public UTickableWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(URegionsSubsystem, UTickableWorldSubsystem)
public:
    using FOnRegionStatusUpdated = TScriptMulticastDelegate<void(const FRegionData& RegionData, bool bIsNewlyDiscovered, bool bEnteredRegion)>;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // Reads the region map named by the world settings (they exist only once the map's actors are in).
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Tick(float DeltaTime) override;

    // The context object's world's regions service; null without a world or one without the service.
    static URegionsSubsystem* GetFromWorldContext(const UObject* WorldContextObject);

    // --- lookups ---
    // Rows of the region configuration (0 without one, and until the first lookup read the table).
    int32 GetRegionCount() const;
    FRegionData GetRegionForPosition(const FVector& Position) const;
    int32 GetRegionIndexForPosition(const FVector& Position) const;
    // The region of the actor's root component (the world origin without one).
    FRegionData GetRegionForActor(const AActor* Actor) const;
    // The row of an index; NoRegionData for a negative index or without configuration.
    const FRegionData& GetRegionData(int32 RegionIndex) const;
    // The first row whose tag the given tag matches (equal or a child); 255 when none or without configuration.
    uint8 GetRegionIndexByTag(const FGameplayTag& Tag) const;
    // The pixel of a world position: floor(v + 0.5) of the offset from the origin in pixels; (0, 0) without a usable
    // map configuration.
    FIntPoint GetPixelForPosition(const FVector& Position) const;
    // The region index of a pixel: the quest lock when set; -1 without a region map; 0 when the file failed to read.
    int32 GetRegionIndexForPixel(const FIntPoint& Pixel) const;

    // --- levels ---
    // The New Game+ regions level when it applies, else the locked level, else the live level of the configuration, else 1.
    uint8 GetRegionLevel(int32 Region) const;
    // In a New Game+ every region has the regions level of the New Game+ service.
    bool GetRegionsLevelOverride(uint8& OutLevel) const;
    // A negative index counts as visited.
    bool HasVisitedRegion(int32 Region) const;
    // Locks a real region's level on its first visit and announces the region.
    void TryLockRegionLevel(int32 RegionIndex, bool bEnteredRegion);
    // The level of an NPC of the kind spawned at the position.
    uint8 GetLevelForPosition(int32 Kind, const FVector& Position) const;
    uint8 GetRegionLevelForPosition(const FVector& Position) const { return GetRegionLevel(GetRegionIndexForPosition(Position)); }
    // The level formula inside a region: the player's level P against the region's range and the spawn offsets.
    static uint8 ComputeNpcLevel(int32 Kind, int32 PlayerLevel, uint8 MinNpcLevel, uint8 MaxNpcLevel, const FNpcSpawnLevelOffsets& Offsets);

    // --- quest lock ---
    // Quest nodes write an index (255 for none, which reads as -1).
    void SetLockedRegionIndex(uint8 Index) { LockedRegionIndex = int8(Index); }
    int8 GetLockedRegionIndex() const { return LockedRegionIndex; }
    int8 GetCurrentRegionIndex() const { return CurrentRegionIndex; }
    const std::vector<uint8>& GetRegionLevels() const { return RegionLevels; }
    bool IsRegionMapLoaded() const { return bRegionMapLoaded; }
    const FRegionMap& GetRegionMap() const { return RegionMap; }

    // --- save ---
    UObject* _getUObject() const override { return const_cast<URegionsSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::ChangedRegionLevelStructure; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

    FOnRegionStatusUpdated OnRegionStatusUpdated;
    // Half-size in pixels of the square around the player's pixel that still counts as the current region.
    int32 RegionSearchRadius = 1;
    FRegionData NoRegionData;

private:
    const URegionMapConfigDataAsset* GetMapConfig() const;
    const URegionConfigDataAsset* GetRegionConfig() const;
    void ReadRegionMap();

    FRegionMap RegionMap;
    bool bRegionMapLoaded = false;
    std::vector<uint8> RegionLevels;
    int8 CurrentRegionIndex = -1;
    int8 LockedRegionIndex = -1;
};

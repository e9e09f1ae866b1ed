/*
 * Works out which region a position lies in and which level NPCs get there, and follows the player
 * from region to region. A position becomes a map pixel, the pixel a region index from the bitmap,
 * and the index a row of the region config; a locked region index takes the place of the bitmap's
 * answer. Tick does this for the player's pawn and, on entering a real region, fixes its level in
 * RegionLevels and broadcasts the change. RegionLevels and LockedRegionIndex are saved, while the
 * map is read again at each world begin play.
 */
#include "Regions/RegionsSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "Regions/RegionConfigDataAsset.h"
#include "Regions/RegionMapConfigDataAsset.h"
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Interfaces/CharacterStateProvider.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "PopulationSettings.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "Content/AssetRegistry.h"
#include "Framework/Engine.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Core/Paths.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_DECLARE_LOG_CATEGORY(LogRegions);
QS_DEFINE_LOG_CATEGORY(LogRegions, Log);

QS_IMPLEMENT_CLASS(URegionsSubsystem, "VantrelSystem", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    QS_PROPERTY(C, RegionSearchRadius);
})

namespace
{
// A region map file larger than this is refused rather than read.
constexpr int64 MaxRegionMapBytes = int64(64) << 20;

// floor(v + 0.5), kept inside int32 (positions far outside the map clamp to its edge anyway).
int32 RoundToPixel(float Value)
{
    const double Rounded = std::floor(double(Value) + 0.5);
    // Written as a negated comparison so that NaN, which compares false with everything, ends up
    // at the minimum instead of reaching the cast to int32, where it would be undefined.
    if (!(Rounded > double(std::numeric_limits<int32>::min())))
    {
        return std::numeric_limits<int32>::min();
    }
    return Rounded < double(std::numeric_limits<int32>::max()) ? int32(Rounded) : std::numeric_limits<int32>::max();
}

// A null actor or one without a root component gets a default vector, so GetRegionForActor still
// looks up a position for it.
FVector LocationOf(const AActor* Actor)
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector();
}
} // namespace

void FRegionsSaveRecord::Write(SaveArchiveBase& Archive) const
{
    // A save holds the fields of its version (older versions: what their builds wrote).
    if (Archive.GetSaveVersion() >= ESaveVersion::ChangedRegionLevelStructure)
    {
        // The count is 16 bits wide, so levels past the first 65535 are left out instead of
        // letting the count wrap round.
        uint16 Count = uint16(std::min<size_t>(RegionLevels.size(), 0xFFFF));
        Archive << Count;
        Archive.SerializeBytes(const_cast<uint8*>(RegionLevels.data()), Count);
    }
    if (Archive.GetSaveVersion() >= ESaveVersion::SavingLockedRegion)
    {
        int8 Locked = LockedRegionIndex;
        Archive << Locked;
    }
}

bool FRegionsSaveRecord::Read(SaveArchiveBase& Archive)
{
    *this = FRegionsSaveRecord();
    if (Archive.GetSaveVersion() >= ESaveVersion::ChangedRegionLevelStructure)
    {
        uint16 Count = 0;
        Archive << Count;
        // Compares the count with what the archive can still hold, at 1 byte a level, before
        // memory is taken for it.
        if (Archive.IsError() || !Archive.IsCountPlausible(Count, 1))
        {
            return false;
        }
        RegionLevels.resize(Count);
        Archive.SerializeBytes(RegionLevels.data(), Count);
    }
    if (Archive.GetSaveVersion() >= ESaveVersion::SavingLockedRegion)
    {
        Archive << LockedRegionIndex;
        // -1 is none; any other negative index would be taken as a region.
        if (!Archive.IsError() && LockedRegionIndex < -1)
        {
            Archive.SetError(QS::Printf("Regions record: locked region index %d is not a region", int32(LockedRegionIndex)));
        }
    }
    return !Archive.IsError();
}

URegionsSubsystem* URegionsSubsystem::GetFromWorldContext(const UObject* WorldContextObject)
{
    const UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull);
    return World ? World->GetSubsystem<URegionsSubsystem>() : nullptr;
}

void URegionsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void URegionsSubsystem::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    Super::Deinitialize();
}

void URegionsSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // The map path hangs on the world's settings, so it can be read once the world is there, and
    // each world gets its own map.
    ReadRegionMap();
}

void URegionsSubsystem::ReadRegionMap()
{
    // Cleared first, so that a world without a map config does not keep the map read before.
    RegionMap = FRegionMap();
    bRegionMapLoaded = false;
    const URegionMapConfigDataAsset* Config = GetMapConfig();
    if (!Config)
    {
        return;
    }
    // Set before the file is read, because it tells that there is a map config and not that the
    // bitmap is good. With an unreadable file positions get index 0 from the empty map; without a
    // config GetRegionIndexForPixel answers -1.
    bRegionMapLoaded = true;
    const FString Path = FPaths::Combine(FAssetRegistry::Get().GetContentRoot(), Config->RegionMapPath);
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToBytes(Bytes, Path, MaxRegionMapBytes) || !RegionMap.Read(std::move(Bytes)))
    {
        QS_LOG(LogRegions, Warning, "URegionsSubsystem: the region map %s is not a readable 4-bit bitmap; every position is region 0",
               Path.c_str());
    }
}

const URegionMapConfigDataAsset* URegionsSubsystem::GetMapConfig() const
{
    const UWorld* World = GetWorld();
    const auto* Settings = World ? Cast<AVantrelSystemWorldSettings>(World->GetWorldSettings()) : nullptr;
    return Settings ? Settings->RegionMapConfig : nullptr;
}

const URegionConfigDataAsset* URegionsSubsystem::GetRegionConfig() const
{
    const UWorld* World = GetWorld();
    const auto* Settings = World ? Cast<AVantrelSystemWorldSettings>(World->GetWorldSettings()) : nullptr;
    return Settings ? Settings->RegionConfig : nullptr;
}

int32 URegionsSubsystem::GetRegionCount() const
{
    const URegionConfigDataAsset* Config = GetRegionConfig();
    return Config ? Config->GetCachedRegionCount() : 0;
}

FIntPoint URegionsSubsystem::GetPixelForPosition(const FVector& Position) const
{
    const URegionMapConfigDataAsset* Config = GetMapConfig();
    // This test has to come before the division by RegionMapPixelSize below.
    if (!Config || !Config->IsUsable())
    {
        return FIntPoint();
    }
    // The pixel size is in world units: with an origin of 1000 and a size of 200, X 1520 gives 2.6
    // and rounds to pixel 3.
    const float Scale = 1.0f / Config->RegionMapPixelSize;
    return FIntPoint{RoundToPixel(float(Position.X - Config->RegionMapOriginPoint.X) * Scale),
                     RoundToPixel(float(Position.Y - Config->RegionMapOriginPoint.Y) * Scale)};
}

int32 URegionsSubsystem::GetRegionIndexForPixel(const FIntPoint& Pixel) const
{
    // Tested ahead of bRegionMapLoaded, so a lock also holds in a world that has no map.
    if (LockedRegionIndex != -1)
    {
        return LockedRegionIndex;
    }
    if (!bRegionMapLoaded)
    {
        return -1;
    }
    return RegionMap.GetIndex(Pixel.X, Pixel.Y);
}

int32 URegionsSubsystem::GetRegionIndexForPosition(const FVector& Position) const { return GetRegionIndexForPixel(GetPixelForPosition(Position)); }

const FRegionData& URegionsSubsystem::GetRegionData(int32 RegionIndex) const
{
    const URegionConfigDataAsset* Config = GetRegionConfig();
    // A negative index or a missing config gives NoRegionData; an index past the end of the table
    // is answered by the config with its own empty row.
    if (RegionIndex < 0 || !Config)
    {
        return NoRegionData;
    }
    return Config->GetRegion(RegionIndex);
}

FRegionData URegionsSubsystem::GetRegionForPosition(const FVector& Position) const { return GetRegionData(GetRegionIndexForPosition(Position)); }

FRegionData URegionsSubsystem::GetRegionForActor(const AActor* Actor) const { return GetRegionForPosition(LocationOf(Actor)); }

uint8 URegionsSubsystem::GetRegionIndexByTag(const FGameplayTag& Tag) const
{
    const URegionConfigDataAsset* Config = GetRegionConfig();
    if (!Config)
    {
        return 255;
    }
    Config->GetRegion(0); // reads the table
    // 255 is the answer for "not found", so the search ends at index 254. The first row that the
    // tag matches wins, which makes the table's order matter when several rows fit.
    for (int32 Index = 0; Index < Config->GetCachedRegionCount() && Index < 255; ++Index)
    {
        if (Tag.MatchesTag(Config->GetRegion(Index).RegionTag))
        {
            return uint8(Index);
        }
    }
    return 255;
}

// In New Game Plus one level stands in for those of the regions. On false OutLevel is left
// untouched, so callers must look at the result first.
bool URegionsSubsystem::GetRegionsLevelOverride(uint8& OutLevel) const
{
    const auto* NewGamePlus = GetSubsystem<UNewGamePlusSystemInterface>(this);
    if (!NewGamePlus || !NewGamePlus->IsNewGamePlus())
    {
        return false;
    }
    OutLevel = uint8(NewGamePlus->GetRegionsLevel());
    return true;
}

bool URegionsSubsystem::HasVisitedRegion(int32 Region) const
{
    // A level of 0 marks a region that has not been visited. Negative indices count as visited,
    // which keeps them out of the discovery step in TryLockRegionLevel.
    return Region < 0 || (Region < int32(RegionLevels.size()) && RegionLevels[size_t(Region)] != 0);
}

// The New Game Plus level comes first, then the level stored for the region, then the one the
// config works out, and 1 when there is no config.
uint8 URegionsSubsystem::GetRegionLevel(int32 Region) const
{
    uint8 Level = 0;
    if (GetRegionsLevelOverride(Level))
    {
        return Level;
    }
    if (Region >= 0 && Region < int32(RegionLevels.size()))
    {
        return RegionLevels[size_t(Region)];
    }
    if (const URegionConfigDataAsset* Config = GetRegionConfig())
    {
        return Config->GetRegionLevel(this, Region);
    }
    return 1;
}

// Stores the region's level if it has none yet, then broadcasts for a real region whether or not
// it is new; listeners tell the cases apart by the two flags.
void URegionsSubsystem::TryLockRegionLevel(int32 RegionIndex, bool bEnteredRegion)
{
    const FRegionData& Region = GetRegionData(RegionIndex);
    if (!Region.IsRealRegion())
    {
        return;
    }
    bool bNewlyDiscovered = false;
    if (!HasVisitedRegion(RegionIndex))
    {
        // HasVisitedRegion is true for negative indices, so the index is 0 or more here and the
        // cast keeps its value. With 3 levels held, index 5 grows the list to 6, and the entries
        // at 3 and 4 are filled with 0, meaning not visited.
        if (RegionLevels.size() <= size_t(RegionIndex))
        {
            RegionLevels.resize(size_t(RegionIndex) + 1, 0);
        }
        const URegionConfigDataAsset* Config = GetRegionConfig();
        // Once a level other than 0 is stored, later calls skip this block, so the region keeps
        // that level whatever the config would give by then.
        RegionLevels[size_t(RegionIndex)] = Config ? Config->GetRegionLevel(this, RegionIndex) : 0;
        bNewlyDiscovered = true;
    }
    if (bEnteredRegion)
    {
        QS_LOG(LogRegions, Display, "Region entered: %s (%s), level %d%s", Region.RegionTag.ToString().c_str(), Region.RegionDisplayText.ToString().c_str(),
               int32(GetRegionLevel(RegionIndex)), bNewlyDiscovered ? ", discovered" : "");
    }
    // Region refers to a row this object does not own, so the listeners get a copy that lasts
    // through the broadcast.
    const FRegionData Copy = Region;
    OnRegionStatusUpdated.Broadcast(Copy, bNewlyDiscovered, bEnteredRegion);
}

void URegionsSubsystem::Tick(float DeltaTime)
{
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (!IsValid(Pawn))
    {
        return;
    }
    const FIntPoint Pixel = GetPixelForPosition(LocationOf(Pawn));
    // A negative radius would skip the loops and leave even the pawn's own pixel untested. Radius
    // 0 tests that pixel alone, radius 2 a square of 25 pixels.
    const int32 Radius = std::max(RegionSearchRadius, 0);
    for (int64 DY = -Radius; DY <= Radius; ++DY)
    {
        for (int64 DX = -Radius; DX <= Radius; ++DX)
        {
            // The sums are made in 64 bits because RoundToPixel can return the int32 limits, and
            // one step past them would overflow.
            const FIntPoint Near{int32(std::clamp<int64>(Pixel.X + DX, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max())),
                                 int32(std::clamp<int64>(Pixel.Y + DY, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()))};
            if (GetRegionIndexForPixel(Near) == CurrentRegionIndex)
            {
                return; // still in the current region: no flicker at its borders
            }
        }
    }
    // Nearby pixels can keep the player in the current region, but the pixel under the pawn
    // decides which region is entered.
    const int32 Index = GetRegionIndexForPixel(Pixel);
    TryLockRegionLevel(Index, true);
    // Ground that is not a real region leaves CurrentRegionIndex alone, so walking back into the
    // same region from there is not a new entry.
    if (GetRegionData(Index).IsRealRegion())
    {
        CurrentRegionIndex = int8(Index);
    }
}

// Keeps NPCs a set offset from the player within the region's range, and switches to a second
// offset once the player outgrows it. With Min 5, Max 10, an offset of 2 and an outscaled offset
// of -3, Top is 8: player level 1 gives 5, 6 gives 8, 9 gives 10 and 15 gives 12.
uint8 URegionsSubsystem::ComputeNpcLevel(int32 Kind, int32 PlayerLevel, uint8 MinNpcLevel, uint8 MaxNpcLevel, const FNpcSpawnLevelOffsets& Settings)
{
    const int32 Min = MinNpcLevel;
    const int32 Max = MaxNpcLevel;
    const bool bBoss = Kind == int32(ENpcLevelKind::Boss);
    // A kind that is neither of these nor a boss has an offset of 0 but still uses NormalOutscaled
    // past the top of the range.
    const bool bOtherNpc = Kind == int32(ENpcLevelKind::Normal) || Kind == int32(ENpcLevelKind::Creature) || Kind == int32(ENpcLevelKind::RewardItem);
    int32 Offset = 0;
    if (bBoss || bOtherNpc)
    {
        // The offset is held to the width of the range: for levels 5 to 7, a setting of 4 counts
        // as 2.
        Offset = std::min<int32>(bBoss ? Settings.Bosses : Settings.Normal, Max - Min);
    }
    // The inner min matters for negative offsets: with Max 10 and an offset of -2 the difference
    // is 12, and Top is held at 10.
    const int32 Top = std::max(1, std::min(Max - Offset, Max));
    int32 Level;
    if (PlayerLevel > Top)
    {
        int32 Outscaled = bBoss ? Settings.BossesOutscaled : Settings.NormalOutscaled;
        if (PlayerLevel < Max)
        {
            // Below Max the offset is raised to at least the gap, so the sum reaches Max.
            Outscaled = std::max(Outscaled, Max - PlayerLevel);
        }
        Level = std::max(Max, PlayerLevel + Outscaled);
    }
    else
    {
        Level = std::max(Min, PlayerLevel + Offset);
    }
    return uint8(Level);
}

// New Game Plus replaces the whole calculation by its own level, with an extra offset for bosses.
// Otherwise the player's level, the region's range and the population settings go into
// ComputeNpcLevel.
uint8 URegionsSubsystem::GetLevelForPosition(int32 Kind, const FVector& Position) const
{
    uint8 Override = 0;
    if (GetRegionsLevelOverride(Override))
    {
        if (Kind == int32(ENpcLevelKind::Boss))
        {
            const UWorld* World = GetWorld();
            const auto* NewGamePlus = GetSubsystem<UNewGamePlusSystemInterface>(World);
            return NewGamePlus ? uint8(Override + NewGamePlus->GetBossesLevelOffset()) : Override;
        }
        return Override;
    }
    // Stays 1 when there is no pawn or it does not provide a character level.
    int32 PlayerLevel = 1;
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (const auto* Provider = Cast<ICharacterStateProvider>(Controller ? Controller->GetPawn() : nullptr))
    {
        PlayerLevel = Provider->GetCharacterLevel();
    }
    const FRegionData Region = GetRegionForPosition(Position);
    if (!Region.IsRealRegion())
    {
        // Outside the real regions there is no level range to fit into, so the player's level is
        // used as it is.
        return uint8(PlayerLevel);
    }
    const UPopulationSettings* Population = GetDefault<UPopulationSettings>();
    // Filled by position, so the order here must follow the order of the members in
    // FNpcSpawnLevelOffsets.
    const FNpcSpawnLevelOffsets Offsets{Population->SpawnLevelOffsetNormal, Population->SpawnLevelOffsetBosses,
                                        Population->SpawnLevelOffsetNormalOutscaled, Population->SpawnLevelOffsetBossesOutscaled};
    return ComputeNpcLevel(Kind, PlayerLevel, Region.MinNpcLevel, Region.MaxNpcLevel, Offsets);
}

bool URegionsSubsystem::Save(SaveArchiveBase& Archive)
{
    FRegionsSaveRecord Record{RegionLevels, LockedRegionIndex};
    Record.Write(Archive);
    return !Archive.IsError();
}

bool URegionsSubsystem::Load(SaveArchiveBase& Archive)
{
    FRegionsSaveRecord Record;
    if (!Record.Read(Archive))
    {
        // The save system reports the refusal, with the archive's reason, in one line naming the section.
        Archive.RefuseRecord("Regions record: damaged");
        return false;
    }
    // Taken over after the whole record has been read, so a refused save leaves the present levels
    // and lock alone. CurrentRegionIndex is not part of the save; the next Tick compares it with
    // the regions found under the loaded lock.
    RegionLevels = std::move(Record.RegionLevels);
    LockedRegionIndex = Record.LockedRegionIndex;
    return true;
}

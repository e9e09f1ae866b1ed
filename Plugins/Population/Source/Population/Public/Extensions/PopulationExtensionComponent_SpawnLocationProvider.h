#pragma once
// Extensions that find the places where an entry's NPCs appear: the component kind and the interface an extension
// implements (usually by forwarding to its component). Game thread only.
#include "Core/Math.h"
#include "Extensions/PopulationExtension.h"
#include "Object/WeakObjectPtr.h"

#include <optional>
#include <vector>

class UWorld;

// Whether an entry's locations come from one pool per extension shared by the entries that answer EntryGroup, or
// are asked for the entry alone.
QS_ENUM(EPopulationSpawnDistributionScope, int32, EntryGroup = 0, Default = 0, Entry = 1)

// One place an NPC may appear at, and which way it faces there; copied as one block.
struct FPopulationSpawnLocation
{
    QS_STRUCT(FPopulationSpawnLocation)
    FVector Location;
    FVector Orientation;
};

// What the area asks for: its world and itself, where to look (an optional centre and radius in cm, the boxes a
// location must lie in with their half extents, as many of each), the entry's configuration record (null for
// none) and how many locations are wanted.
struct FPopulationSpawnLocationRequest
{
    UWorld* World = nullptr;
    TWeakObjectPtr<UObject> Area;
    std::optional<FVector> Center;
    std::optional<float> Radius;
    std::vector<FTransform> Volumes;
    std::vector<FVector> VolumeExtents;
    const FInstancedStruct* Config = nullptr;
    int32 Count = 0;
};

class UPopulationExtensionComponent_SpawnLocationProvider : public UPopulationExtensionComponent
{
    QS_CLASS(UPopulationExtensionComponent_SpawnLocationProvider, UPopulationExtensionComponent)
public:
    virtual EPopulationSpawnDistributionScope GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest& Request) = 0;
    // Appends what it finds to OutLocations (kept); true when it appended at least one.
    virtual bool ProvideLocations(const FPopulationSpawnLocationRequest& Request, std::vector<FPopulationSpawnLocation>& OutLocations) = 0;
};

class UPopulationExtensionInterface_SpawnLocationProvider : public UInterface
{
    QS_CLASS(UPopulationExtensionInterface_SpawnLocationProvider, UInterface)
};

class IPopulationExtensionInterface_SpawnLocationProvider
{
    QS_INTERFACE(UPopulationExtensionInterface_SpawnLocationProvider)
public:
    virtual ~IPopulationExtensionInterface_SpawnLocationProvider() = default;
    // As the component's.
    virtual EPopulationSpawnDistributionScope GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest& Request) = 0;
    virtual bool ProvideLocations(const FPopulationSpawnLocationRequest& Request, std::vector<FPopulationSpawnLocation>& OutLocations) = 0;
};

#pragma once
// The world state's streaming sources, addressed by GUID: each is a streaming actor placed to pre-load a
// place (a teleport target) before the player arrives.
#include "GameSystem/WorldStateSystemInterface.h"
#include "Object/WeakObjectPtr.h"

#include <map>

class AQuillstoneStreamingActor;
class SaveArchiveBase;
class UWorld;

struct FStreamingEntry
{
    TWeakObjectPtr<AQuillstoneStreamingActor> StreamingActor;
    FVector Location;
};

class UQuillstoneStreamingManager : public UObject
{
    QS_CLASS(UQuillstoneStreamingManager, UObject)
public:
    // Squared distance within which a source counts as near a location.
    static constexpr double NearDistanceSquared = 10000.0;

    // Spawns a streaming actor at Location in World; the zero GUID when the spawn fails.
    FGuid CreateStreamingSource(UWorld* World, const FVector& Location);
    bool DestroyStreamingSource(const FGuid& SourceGuid);
    void DestroyAllStreamingSources();
    FStreamingProbeResult GetStreamingStatusNear(const FVector& Location) const;
    bool IsStreamingSourceReady(const FGuid& SourceGuid) const;

    // The sources' GUIDs and locations: an int32 count, then per source its GUID and location. Loading places
    // the sources again in World.
    bool Serialize(SaveArchiveBase& Archive, UWorld* World);

    std::map<FGuid, FStreamingEntry> AddressableStreamingSources;

private:
    bool SpawnSource(UWorld* World, const FGuid& SourceGuid, const FVector& Location);
};

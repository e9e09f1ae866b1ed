#pragma once
// A transport's saved state, kept by the persistency service under the transport's persistent id (type name
// "QuillstoneTransportActorPS"), and the transport service's own saved section.
//
// In a save the record is, in order: bEnabled, bActive (32-bit 0/1), WaypointIndex (1 byte), LegStartIndex (int32),
// bDefeated (32-bit 0/1), all from SavingTransportState, then DefeatTime (int32) from TransportTimeToReactivate. A
// save older than a field leaves that field as it is; a stored flag other than 0 reads as true. The GUID and the
// service pointer are never saved.
#include "Core/Guid.h"
#include "Object/ObjectMacros.h"

#include <unordered_map>

class SaveArchiveBase;
class UQuillstoneTransportSubsystem;

// The GUID key of the transport maps: the engine's GUID hash.
struct FTransportGuidHash
{
    size_t operator()(const FGuid& Guid) const noexcept { return size_t(GetTypeHash(Guid)); }
};

struct FQuillstoneTransportActorPS
{
    QS_STRUCT(FQuillstoneTransportActorPS)

    // The transport exists in the game at all.
    bool bEnabled = false;
    // The transport should be out on the road now.
    bool bActive = false;
    bool bDefeated = false;
    // The route point at which the current leg began (the one last reached); -1: never started.
    int8 WaypointIndex = -1;
    FGuid TransportGuid;
    // The point inside the current leg's road path at which a restored transport resumes; -1: none.
    int32 LegStartIndex = -1;
    // The AI clock (whole seconds) when the transport was defeated.
    int32 DefeatTime = 0;
    // Set while the transport is in the world: the save asks it for the current leg position.
    UQuillstoneTransportSubsystem* Subsystem = nullptr;

    bool operator==(const FQuillstoneTransportActorPS& Other) const
    {
        return bEnabled == Other.bEnabled && bActive == Other.bActive && bDefeated == Other.bDefeated && WaypointIndex == Other.WaypointIndex &&
               TransportGuid == Other.TransportGuid && LegStartIndex == Other.LegStartIndex && DefeatTime == Other.DefeatTime;
    }
};

// Writes or reads the saved fields (the layout above) through the archive; false when the archive failed.
bool SerializeTransportActorPS(FQuillstoneTransportActorPS& Record, SaveArchiveBase& Archive);

// The transports asked to be enabled (or not) while not in the world, by GUID.
using FPendingEnabledTransports = std::unordered_map<FGuid, bool, FTransportGuidHash>;
// The transport service's section (from SavingTransportEnabledInfo): an int32 count, then per entry the GUID as four
// uint32 and a 32-bit bool. Reading replaces the map; a negative count, or one the rest of the section cannot hold,
// fails the archive and leaves the map empty.
bool SerializePendingEnabledTransports(FPendingEnabledTransports& Pending, SaveArchiveBase& Archive);

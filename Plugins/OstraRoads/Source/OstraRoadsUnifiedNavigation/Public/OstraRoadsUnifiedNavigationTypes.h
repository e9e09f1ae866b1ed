#pragma once
// How a querier asks to travel: a navigation profile ("Recast", "Roads" or "Unified"), which kinds of navigation
// data may be used, and the road search's options; and the decision the path finding takes from them.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/ObjectMacros.h"
#include "OstraRoadsSubsystemInterface.h"

#include <array>

QS_ENUM(EOstraUnifiedNavigationMode, uint8, Recast = 0, Roads = 1, Unified = 2)

struct FOstraRoadsUnifiedNavigationProfile
{
    FName Name;
    EOstraUnifiedNavigationMode Mode = EOstraUnifiedNavigationMode::Recast;
    // Option switches 0 to 5 (1 on).
    std::array<uint8, 6> Options{};
};

struct FOstraRoadsUnifiedRoadOptions
{
    // The road search adds its direction penalties (backwards travel, the start segment, sharp angles).
    bool bShouldAvoidUTurns = false;
    // The zone below is valid and constrains the road search.
    bool bUseNavigationZoneConstraint = false;
    FTransform NavigationZoneTransform;
    FVector NavigationZoneExtent;
};

namespace EOstraUnifiedAvailability
{
enum Type : uint8
{
    RoadGraph = 0x01,
    NavMesh = 0x02,
};
}

struct FOstraRoadsUnifiedNavigationRequest;

namespace OstraRoadsUnified
{
// "Recast", "Roads" or "Unified" (compared without case); any other name is a "Recast" profile of that name.
FOstraRoadsUnifiedNavigationProfile MakeNavigationProfile(FName Name);
} // namespace OstraRoadsUnified

struct FOstraRoadsUnifiedNavigationRequest
{
    FOstraRoadsUnifiedNavigationProfile Profile = OstraRoadsUnified::MakeNavigationProfile(FName("Unified"));
    // EOstraUnifiedAvailability bits.
    uint8 AvailabilityFlags = EOstraUnifiedAvailability::RoadGraph | EOstraUnifiedAvailability::NavMesh;
    FOstraRoadsUnifiedRoadOptions RoadOptions;
};

// The mode served and the option bits (only RoadsAllowed and NavMeshAllowed steer the path finding).
struct FOstraUnifiedNavigationDecision
{
    enum EOptionBits : uint8
    {
        RoadsAllowed = 0x01,
        NavMeshAllowed = 0x02,
    };
    EOstraUnifiedNavigationMode Mode = EOstraUnifiedNavigationMode::Recast;
    uint8 OptionBits = 0;

    bool Allows(EOptionBits Bit) const { return (OptionBits & Bit) != 0; }
};

namespace OstraRoadsUnified
{
// A unified profile without both kinds of data falls back to roads (with road data) or the mesh; a roads profile
// without road data to the mesh.
FOstraUnifiedNavigationDecision DecideNavigationMode(const FOstraRoadsUnifiedNavigationRequest& Request);
// The road options of the request: a road path when roads are allowed, direction penalties against U-turns, the
// navigation zone when it constrains.
FOstraRoadsPathFindingOptions MakeRoadPathFindingOptions(const FOstraRoadsUnifiedNavigationRequest& Request, const FOstraUnifiedNavigationDecision& Decision);
} // namespace OstraRoadsUnified

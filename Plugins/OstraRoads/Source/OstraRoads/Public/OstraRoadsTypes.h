#pragma once
// The road enumerations that every roads class shares.
#include "Object/Object.h"

// Bits: the lane's place across the road.
QS_ENUM(EOstraRoadsLaneFlags, uint8, None = 0, Left = 1, Right = 2, Center = 4)
// Bits: which end of the owning lane a link leaves from (outgoing) or arrives at (incoming).
QS_ENUM(EOstraRoadsLaneLinkFlags, uint8, None = 0, OutgoingStart = 1, OutgoingEnd = 2, IncomingStart = 4, IncomingEnd = 8)
// The sense of travel along a lane against its segment's direction; Auto lets the road's side decide.
QS_ENUM(EOstraRoadsLaneDirection, uint8, None = 0, Auto = 1, Forward = 2, Backward = 3, Both = 4)
QS_ENUM(EOstraRoadsLanePosition, uint8, None = 0, Left = 1, Center = 2, Right = 3)
QS_ENUM(EOstraRoadsCrossingType, uint8, Tight = 0)
// The temporary nodes a road path search places around its start and end.
QS_ENUM(EOstraRoadsVirtualNodeType, uint8, None = 0, Start = 1, End = 2, ProjectedStart = 3, ProjectedEnd = 4, BeforeProjectedStart = 5,
        AfterProjectedStart = 6, BeforeProjectedEnd = 7, AfterProjectedEnd = 8, Count = 9)
QS_ENUM(EOstraRoadsFeaturePolicy, uint8, Disabled = 0, OnDemand = 1, Enabled = 2)
// The independent sources that may switch an agent's road use; Max is their number.
QS_ENUM(EOstraRoadsUseRoadsChannel, uint8, Volume = 0, Trait = 1, Blueprint = 2, BTServiceIgnoreRoads = 3, Max = 4)

constexpr uint8 operator&(EOstraRoadsLaneLinkFlags A, EOstraRoadsLaneLinkFlags B) { return uint8(A) & uint8(B); }

// A road navigation profile that content may name; it carries nothing yet, since no road search reads one.
struct FOstraRoadsNavigationProfile
{
    QS_STRUCT(FOstraRoadsNavigationProfile)
};

#pragma once
// The profiles roads are authored with: the lanes across a road and a crossing's kind.
#include "Content/DataAsset.h"
#include "OstraRoadsGraphData.h"

class UOstraRoadsLaneProfileDataAsset : public UDataAsset
{
    QS_CLASS(UOstraRoadsLaneProfileDataAsset, UDataAsset)
public:
    // One entry per lane, from the road's right to its left.
    std::vector<FOstraRoadsLaneProfile> Lanes;
};

class UOstraRoadsCrossingProfileDataAsset : public UDataAsset
{
    QS_CLASS(UOstraRoadsCrossingProfileDataAsset, UDataAsset)
public:
    EOstraRoadsCrossingType CrossingType = EOstraRoadsCrossingType::Tight;
};

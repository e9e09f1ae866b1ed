#pragma once
// A road between two way points while roads are authored: editor-only, stripped from the game like its way points.
#include "Framework/Actor.h"

class UOstraRoadsSegmentRenderingComponent;

class AOstraRoadsWayPoint;
class UOstraRoadsLaneProfileDataAsset;

class AOstraRoadsSegment : public AActor
{
    QS_CLASS(AOstraRoadsSegment, AActor)
public:
    AOstraRoadsSegment();

    // A new segment takes the settings' default lane profile and needs a rebuild (unless transient).
    void PostActorCreated() override;

    // Script event: bNeedsRebuild was set.
    virtual void OnNeedsRebuildChanged(bool bInNeedsRebuild) {}

    bool bNeedsRebuild = true;
    UOstraRoadsLaneProfileDataAsset* LaneProfile = nullptr;
    // The root, its debug drawing.
    UOstraRoadsSegmentRenderingComponent* DrawComponent = nullptr;
    AOstraRoadsWayPoint* WayPoint1 = nullptr;
    AOstraRoadsWayPoint* WayPoint2 = nullptr;
};

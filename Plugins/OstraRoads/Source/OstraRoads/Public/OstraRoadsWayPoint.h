#pragma once
// A node of the road network while roads are authored: editor-only, stripped from the game, which sees only the
// graph actor's baked record. bNeedsRebuild tells the authoring build that the record no longer shows this node.
#include "Framework/Actor.h"

class UOstraRoadsWayPointRenderingComponent;

class AOstraRoadsSegment;
class UOstraRoadsCrossingProfileDataAsset;

class AOstraRoadsWayPoint : public AActor
{
    QS_CLASS(AOstraRoadsWayPoint, AActor)
public:
    AOstraRoadsWayPoint();

    // An ordinary copy starts unconnected: its segments belong to the original.
    void PostDuplicate(EDuplicateMode Mode) override;
    // A new way point takes the settings' default crossing profile and needs a rebuild (unless transient).
    void PostActorCreated() override;
    // Sets bNeedsRebuild and tells OnNeedsRebuildChanged; without force nothing happens when it is set already.
    void MarkNeedsRebuild(bool bForce);

    // What way points and segments share: hidden, stripped from the game, never damaged, no level-of-detail meshes.
    static void MakeAuthoringOnly(AActor& Actor);

    // Script event: bNeedsRebuild was set.
    virtual void OnNeedsRebuildChanged(bool bInNeedsRebuild) {}

    bool bNeedsRebuild = true;
    UOstraRoadsCrossingProfileDataAsset* CrossingProfile = nullptr;
    // The segments that end here; the authoring tools connect them.
    std::vector<AOstraRoadsSegment*> Segments;
    // The root, its debug drawing.
    UOstraRoadsWayPointRenderingComponent* DrawComponent = nullptr;
};

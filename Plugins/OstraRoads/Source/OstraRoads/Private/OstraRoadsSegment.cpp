/*
 * Sets up the actor that stands for one road segment between two way points: its root component
 * draws it, and on creation it takes the default lane profile from the settings and asks for a
 * rebuild.
 */
#include "OstraRoadsSegment.h"

#include "Object/ClassRegistration.h"
#include "OstraRoadsSegmentRenderingComponent.h"
#include "OstraRoadsProfiles.h"
#include "OstraRoadsSettings.h"
#include "OstraRoadsWayPoint.h"

QS_IMPLEMENT_CLASS(AOstraRoadsSegment, "OstraRoads", [](auto& C) {
    QS_PROPERTY(C, bNeedsRebuild);
    QS_PROPERTY(C, LaneProfile);
    QS_PROPERTY(C, DrawComponent);
    QS_PROPERTY(C, WayPoint1);
    QS_PROPERTY(C, WayPoint2);
})

AOstraRoadsSegment::AOstraRoadsSegment()
{
    AOstraRoadsWayPoint::MakeAuthoringOnly(*this);
    DrawComponent = CreateDefaultSubobject<UOstraRoadsSegmentRenderingComponent>("DrawComponent");
    SetRootComponent(DrawComponent);
}

void AOstraRoadsSegment::PostActorCreated()
{
    Super::PostActorCreated();
    LaneProfile = GetDefault<UOstraRoadsSettings>()->DefaultLaneProfile.LoadSynchronous();
    // Transient segments still receive the lane profile above, but creating one requests no
    // rebuild.
    if (HasAnyFlags(EObjectFlags::Transient))
        return;
    bNeedsRebuild = true;
    OnNeedsRebuildChanged(true);
}

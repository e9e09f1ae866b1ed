/*
 * Keeps a way point's rebuild flag: creating the actor raises it, and so does duplicating one that
 * has segments. Both go through MarkNeedsRebuild, which sets the flag before telling
 * OnNeedsRebuildChanged.
 */
#include "OstraRoadsWayPoint.h"

#include "Object/ClassRegistration.h"
#include "OstraRoadsWayPointRenderingComponent.h"
#include "OstraRoadsProfiles.h"
#include "OstraRoadsSegment.h"
#include "OstraRoadsSettings.h"

QS_IMPLEMENT_CLASS(AOstraRoadsWayPoint, "OstraRoads", [](auto& C) {
    QS_PROPERTY(C, bNeedsRebuild);
    QS_PROPERTY(C, CrossingProfile);
    QS_PROPERTY(C, Segments);
    QS_PROPERTY(C, DrawComponent);
})

void AOstraRoadsWayPoint::MakeAuthoringOnly(AActor& Actor)
{
    Actor.SetActorHiddenInGame(true);
    Actor.bIsEditorOnlyActor = true;
    Actor.bCanBeDamaged = false;
    Actor.bEnableAutoLODGeneration = false;
}

AOstraRoadsWayPoint::AOstraRoadsWayPoint()
{
    MakeAuthoringOnly(*this);
    DrawComponent = CreateDefaultSubobject<UOstraRoadsWayPointRenderingComponent>("DrawComponent");
    SetRootComponent(DrawComponent);
}

void AOstraRoadsWayPoint::PostDuplicate(EDuplicateMode Mode)
{
    Super::PostDuplicate(Mode);
    if (Mode != EDuplicateMode::Normal)
        return;
    // Read before the clear, since only a copy that arrived with the original's segments has lost
    // something and needs dirtying.
    const bool bHadSegments = !Segments.empty();
    Segments.clear();
    if (bHadSegments)
    {
        MarkPackageDirty();
        MarkNeedsRebuild(false);
    }
}

void AOstraRoadsWayPoint::PostActorCreated()
{
    Super::PostActorCreated();
    CrossingProfile = GetDefault<UOstraRoadsSettings>()->DefaultCrossingProfile.LoadSynchronous();
    // Forced, so the notification goes out even if the flag is already set; transient actors are
    // left unmarked.
    if (!HasAnyFlags(EObjectFlags::Transient))
        MarkNeedsRebuild(true);
}

void AOstraRoadsWayPoint::MarkNeedsRebuild(bool bForce)
{
    // Unforced calls stop here while the flag is up, so repeats send no further notification.
    if (bNeedsRebuild && !bForce)
        return;
    bNeedsRebuild = true;
    OnNeedsRebuildChanged(true);
}

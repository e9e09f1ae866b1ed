/*
 * Finds map pin positions by reading the transport actor afresh on each call; no result is cached.
 * Both mappings resolve a soft Transport reference, but only the group mapping starts a load, so a
 * member pin stays at the origin until the actor has been loaded by other means.
 */
#include "Quest/QuillstoneTransportMappings.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportRoute.h"
#include "Actors/WayPoint.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneTransportPawnMapping, "Quillstone", [](auto& C) { QS_PROPERTY(C, SelectedActor); })
QS_IMPLEMENT_CLASS(UQuillstoneTransportMapping, "Quillstone", [](auto&) {})

void UQuillstoneTransportPawnMapping::GetTransportLocation(FVector& OutLocation) const
{
    const AQuillstoneTransportActor* Actor = Cast<AQuillstoneTransportActor>(Transport.Get());
    OutLocation = Actor && Actor->GroupFormation ? Actor->GroupFormation->GetMemberLocation(SelectedActor.SelectedIndex) : FVector();
}

void UQuillstoneTransportMapping::GetTransportLocation(FVector& OutLocation) const
{
    if (Transport.IsNull())
    {
        OutLocation = TransportSavedLocation;
        return;
    }
    const AQuillstoneTransportActor* Actor = Cast<AQuillstoneTransportActor>(Transport.Get());
    // Null means either not loaded or not a transport actor; only the first case asks for a load.
    if (!Actor)
    {
        if (!bLoadRequested && !Transport.Get())
        {
            bLoadRequested = true;
            // The mapping may be destroyed before the load finishes, so the callback holds it
            // weakly.
            const TWeakObjectPtr<const UQuillstoneTransportMapping> WeakThis(this);
            UAssetManager::GetStreamableManager().RequestAsyncLoad(Transport.ToSoftObjectPath(), [WeakThis]() {
                if (const UQuillstoneTransportMapping* Self = WeakThis.Get())
                {
                    // Reopens the request, so a transport unloaded later can be loaded again.
                    Self->bLoadRequested = false;
                }
            });
        }
        OutLocation = FVector();
        return;
    }
    // A zero formation position counts as not set and falls through to the route.
    if (Actor->GroupFormation && !Actor->GroupFormation->GetFormationPosition().IsZero())
    {
        OutLocation = Actor->GroupFormation->GetFormationPosition();
        return;
    }
    const AQuillstoneTransportRoute* Route = Actor->Route.Get();
    const AWayPoint* First = Route && !Route->Waypoints.empty() ? Route->Waypoints.front().Get() : nullptr;
    OutLocation = First ? First->GetActorLocation() : Actor->GetActorLocation();
}

/*
 * Turns a stored transport reference into a live actor: the transport itself, or the move location
 * of its formation group. ForEachResolvedActor tries Resolve first and, when that yields nothing,
 * reports whether waiting can still help. The guid serves both steps, since it drives the lookup
 * and keeps an unresolved reference pending.
 */
#include "Actors/QuillstoneTransportReference.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationMoveLocation.h"

QS_IMPLEMENT_CLASS(UQuillstoneTransportReference, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Transport);
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, TransportGuid);
})

TSoftObjectPtr<AActor> UQuillstoneTransportReference::Resolve(UWorld* World) const
{
    AQuillstoneTransportActor* Actor = QuillstoneTransports::FindRegisteredTransport(World, TransportGuid, Transport);
    // The direct pointer is a fallback for references without a guid; with a valid guid, a failed
    // lookup gives an empty result.
    if (!Actor && !TransportGuid.IsValid())
    {
        Actor = Transport.Get();
    }
    if (!Actor)
    {
        return TSoftObjectPtr<AActor>();
    }
    if (Type == ETransportReferenceType::Actor)
    {
        return TSoftObjectPtr<AActor>(Actor);
    }
    AActor* Position = Actor->GetFormationGroup()->GetOrCreateMoveLocation(true);
    // A location exactly at the world origin counts as not yet placed and is moved to the
    // transport; any other location is kept.
    if (Position && Position->GetActorLocation().IsZero())
    {
        Position->SetActorLocation(Actor->GetActorLocation());
    }
    return TSoftObjectPtr<AActor>(Position);
}

EActorReferenceResolveResult UQuillstoneTransportReference::ForEachResolvedActor(const FActorReferenceResolveContext& Context,
                                                                               const FResolvedActorCallback& ActorCallback)
{
    if (AActor* Actor = Resolve(Context.GetWorld()).Get())
    {
        ActorCallback(Actor);
        return EActorReferenceResolveResult::Resolved;
    }
    // Without a path there is nothing to load, but a valid guid may still match a transport that
    // registers later.
    if (Transport.IsNull())
    {
        return TransportGuid.IsValid() ? EActorReferenceResolveResult::Pending : EActorReferenceResolveResult::Failed;
    }
    // The transport's level may load: ask for it and answer again later.
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Transport.ToSoftObjectPath());
    return EActorReferenceResolveResult::Pending;
}

#pragma once
// A reference to a transport itself: the registered transport of TransportGuid (or of the actor behind Transport),
// as the actor or as the position actor its group marches with.
#include "AI/Transport/QuillstoneTransportTypes.h"
#include "Actors/ActorReference.h"

class AQuillstoneTransportActor;

class UQuillstoneTransportReference : public UStaticBaseReference
{
    QS_CLASS(UQuillstoneTransportReference, UStaticBaseReference)
public:
    // Resolved with the actor Resolve answers; Pending (an asynchronous load of Transport started) while there is
    // none but Transport names one; Failed when nothing is named.
    EActorReferenceResolveResult ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback) override;
    bool IsValid() const override { return !Transport.IsNull() || TransportGuid.IsValid(); }
    TSoftObjectPtr<AActor> GetActorPtr() const override { return TSoftObjectPtr<AActor>(Transport.ToSoftObjectPath()); }
    // The transport (Actor) or its group's position actor (Position), moved to the transport first while it still
    // stands at the world origin; empty without a registered or loaded transport.
    TSoftObjectPtr<AActor> Resolve(UWorld* World) const;

    TSoftObjectPtr<AQuillstoneTransportActor> Transport;
    ETransportReferenceType Type = ETransportReferenceType::Actor;
    FGuid TransportGuid;
};

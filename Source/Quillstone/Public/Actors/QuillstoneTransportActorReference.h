#pragma once
// A reference to one member of a transport's group (a guard or one of the crew): the member's pawn and stub while
// it is spawned, its community row otherwise. The transport is found by TransportGuid when set, else by the soft
// pointer. Asking its location while the transport is not loaded starts one asynchronous load.
#include "AI/Transport/QuillstoneTransportTypes.h"
#include "Actors/ActorReference.h"

class AQuillstoneTransportActor;

class UQuillstoneTransportActorReference : public UBaseStubReference
{
    QS_CLASS(UQuillstoneTransportActorReference, UBaseStubReference)
public:
    // The transport is loaded and a member is picked.
    bool IsValid() const override;
    // Short: the picked member's option label (empty out of range). Long: "[Guard]" (type 0) or "[Transport]"
    // (type 1), then the index in brackets.
    FString ToString(bool bShort) const override;
    // Failed unless the transport is registered and the member exists; then the member's pawn (while spawned).
    EActorReferenceResolveResult ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback) override;
    // The same path to the member's AI stub.
    EActorReferenceResolveResult ForEachStub(const FActorReferenceResolveContext& Context, const FResolvedStubCallback& StubCallback) override;
    // The member's community rows.
    const UDataTable* GetCommunityDefinition() const override;
    // The first row of those rows: 0; 1 when there is none.
    int32 ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const override;
    // The member's location (the transport's while the member's is zero); the world origin while the transport
    // loads, is not in the world or no member is picked.
    FVector GetReferenceLocation() const override;
    // The completion of the load: a later query may ask again (the transport may be unloaded meanwhile).
    void OnTransportLoaded() const { bLoadRequested = false; }
    bool IsLoadRequested() const { return bLoadRequested; }

    TSoftObjectPtr<AQuillstoneTransportActor> Transport;
    FName TransportRowName;
    FQuillstoneSelectedTransportActor SelectedActor;
    // Used instead of the GUID of the actor behind Transport when set.
    FGuid TransportGuid;

private:
    AQuillstoneTransportActor* FindTransport(const UWorld* World) const;
    void RequestTransportLoad() const;
    mutable bool bLoadRequested = false;
};

/*
 * Lets game data point at one member of a transport group by index and turns that into a pawn, an
 * AI stub, a community row or a location. The lookups first search the world for the registered
 * transport, by guid or soft pointer, and then pick the member from it. The community and location
 * queries can also fall back on the loaded Transport asset pointer when no registered transport is
 * found. Asking for the location starts an asynchronous load of that pointer, so the answer may
 * improve on a later call.
 */
#include "Actors/QuillstoneTransportActorReference.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "Content/AssetManager.h"
#include "Content/DataTable.h"
#include "Content/StreamableManager.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraFormationGroup_PawnData.h"

QS_IMPLEMENT_CLASS(UQuillstoneTransportActorReference, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Transport);
    QS_PROPERTY(C, TransportRowName);
    QS_PROPERTY(C, SelectedActor);
    QS_PROPERTY(C, TransportGuid);
})

bool UQuillstoneTransportActorReference::IsValid() const { return (!Transport.IsNull() || TransportGuid.IsValid()) && SelectedActor.SelectedIndex >= 0; }

FString UQuillstoneTransportActorReference::ToString(bool bShort) const
{
    const int32 Index = SelectedActor.SelectedIndex;
    if (bShort)
    {
        const std::vector<FString> Options = QuillstoneTransports::GetMemberOptions(SelectedActor.TransportDefinition.Get());
        // An index outside the options, or a definition that offers none, gives an empty string
        // instead of reading past the end.
        return Index >= 0 && size_t(Index) < Options.size() ? Options[size_t(Index)] : FString();
    }
    // The type only selects a prefix: type 0 with index 2 becomes [Guard][2], and a type other
    // than 0 or 1 leaves just the index.
    const char* Kind = SelectedActor.SelectedType == 0 ? "[Guard]" : SelectedActor.SelectedType == 1 ? "[Transport]" : "";
    return FString(Kind) + "[" + std::to_string(Index) + "]";
}

AQuillstoneTransportActor* UQuillstoneTransportActorReference::FindTransport(const UWorld* World) const
{
    return QuillstoneTransports::FindRegisteredTransport(World, TransportGuid, Transport);
}

EActorReferenceResolveResult UQuillstoneTransportActorReference::ForEachResolvedActor(const FActorReferenceResolveContext& Context,
                                                                                    const FResolvedActorCallback& ActorCallback)
{
    const int32 Index = SelectedActor.SelectedIndex;
    // Index -1 means that nothing is selected, so the transport is not even looked up.
    const UOstraFormationGroup_PawnData* Member = Index == -1 ? nullptr : QuillstoneTransports::FindMember(FindTransport(Context.GetWorld()), Index);
    if (!Member)
    {
        return EActorReferenceResolveResult::Failed;
    }
    // A member that exists but has no pawn still counts as resolved. Callers must not take
    // Resolved as proof that the callback ran; Failed is kept for a member that could not be
    // found.
    if (Member->PawnPtr)
    {
        ActorCallback(Member->PawnPtr);
    }
    return EActorReferenceResolveResult::Resolved;
}

EActorReferenceResolveResult UQuillstoneTransportActorReference::ForEachStub(const FActorReferenceResolveContext& Context, const FResolvedStubCallback& StubCallback)
{
    const int32 Index = SelectedActor.SelectedIndex;
    const UOstraFormationGroup_PawnData* Member = Index == -1 ? nullptr : QuillstoneTransports::FindMember(FindTransport(Context.GetWorld()), Index);
    const UOstraAISubsystem* AI = Context.GetWorld() ? Context.GetWorld()->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (!Member || !AI)
    {
        return EActorReferenceResolveResult::Failed;
    }
    // The stub is found through the pawn, so a member without a pawn reports no stub and yet
    // returns Resolved.
    if (UOstraAIStub* Stub = Member->PawnPtr ? AI->FindStubByActor(Member->PawnPtr) : nullptr)
    {
        StubCallback(Stub);
    }
    return EActorReferenceResolveResult::Resolved;
}

const UDataTable* UQuillstoneTransportActorReference::GetCommunityDefinition() const
{
    const AQuillstoneTransportActor* Found = FindTransport(GetWorld());
    return QuillstoneTransports::FindMemberCommunityTable(Found ? Found : Transport.Get(), SelectedActor.SelectedIndex);
}

// Reports the first row of the member's table only. The return value is not a count: it is 1 when
// there was no row to report and 0 after the callback has run.
int32 UQuillstoneTransportActorReference::ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const
{
    const UDataTable* Table = GetCommunityDefinition();
    const std::vector<FName> Rows = Table ? Table->GetRowNames() : std::vector<FName>();
    if (Rows.empty())
    {
        return 1;
    }
    EntryCallback(Table, Rows.front());
    return 0;
}

void UQuillstoneTransportActorReference::RequestTransportLoad() const
{
    // Nothing to load, already loaded, or already asked for: each makes a further request
    // pointless. This keeps repeated location queries cheap.
    if (Transport.IsNull() || Transport.Get() || bLoadRequested)
    {
        return;
    }
    // Raised before the request goes out, so that a callback which runs at once and asks for the
    // location again cannot start a second load.
    bLoadRequested = true;
    // The load can outlast this object, so the callback holds a weak reference and does nothing if
    // the object is gone by then.
    const TWeakObjectPtr<const UQuillstoneTransportActorReference> WeakThis(this);
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Transport.ToSoftObjectPath(), [WeakThis]() {
        if (const UQuillstoneTransportActorReference* Self = WeakThis.Get())
        {
            Self->OnTransportLoaded();
        }
    });
}

FVector UQuillstoneTransportActorReference::GetReferenceLocation() const
{
    // Only helps later calls. This one carries on with whatever is available now, and returns a
    // default vector if that is nothing.
    RequestTransportLoad();
    AQuillstoneTransportActor* Found = FindTransport(GetWorld());
    if (!Found)
    {
        Found = Transport.Get();
    }
    if (!Found || SelectedActor.SelectedIndex == -1 || !Found->GroupFormation)
    {
        return FVector();
    }
    const FVector Location = Found->GroupFormation->GetMemberLocation(SelectedActor.SelectedIndex);
    // A zero vector is read as the formation having no position for the member, and the
    // transport's own location stands in for it.
    return Location.IsZero() ? Found->GetActorLocation() : Location;
}

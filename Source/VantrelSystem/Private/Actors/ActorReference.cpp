/*
 * Turns a stored reference into live actors or actor stubs. FActorReferenceResolveContext pairs a
 * world with the reference's type object and forwards each request to it; the type then finds its
 * targets through a soft pointer, the quest observer, the first player controller or the community
 * system. Targets are handed to a callback, which returns 1 to end a walk over several of them.
 * The result is separate from the callback: Resolved can come without a single call, Pending means
 * a later try may find more, and Failed means the request could not be answered.
 */
#include "Actors/ActorReference.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Framework/WorldContextSubsystem.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSystemInterface.h"
#include "Framework/Actor.h"
#include "Framework/ActorComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UActorReferenceType, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UStaticBaseReference, "VantrelSystem")
QS_IMPLEMENT_CLASS(UStaticActorReference, "VantrelSystem", [](auto& C) { QS_PROPERTY(C, Actor); })
QS_IMPLEMENT_CLASS(UStaticMappinableReference, "VantrelSystem", [](auto& C) { QS_PROPERTY(C, Actor); })
QS_IMPLEMENT_STRUCT(FQuestActorRequest, "VantrelSystem", [](auto& S) { QS_PROPERTY(S, Tag); })
QS_IMPLEMENT_CLASS(UTaggedActorReference, "VantrelSystem", [](auto& C) { QS_PROPERTY(C, ActorRequest); })
QS_IMPLEMENT_CLASS(UPlayerReference, "VantrelSystem", [](auto& C) { QS_PROPERTY(C, Tag); })
QS_IMPLEMENT_ABSTRACT_CLASS(UBaseStubReference, "VantrelSystem")
QS_IMPLEMENT_CLASS(UCommunityStubReferenceType, "VantrelSystem", [](auto& C) {
    QS_PROPERTY(C, CommunityStubDefinition);
})
QS_IMPLEMENT_CLASS(UCommunityStubAllRowsReferenceType, "VantrelSystem", [](auto& C) {
    QS_PROPERTY(C, CommunityDefinition);
})
QS_IMPLEMENT_CLASS(UUEncounterActorReference, "VantrelSystem")
QS_IMPLEMENT_STRUCT(FActorReference, "VantrelSystem", [](auto& S) {
    // Instanced makes the type object a subobject that belongs to the holder, not a shared asset.
    QS_PROPERTY(S, ReferenceType, EPropertyFlags::Instanced);
})

namespace
{
// Looks at the first player controller only, and gives null when the world, the controller or its
// pawn is missing.
APawn* GetPlayerPawn(const FActorReferenceResolveContext& Context)
{
    UWorld* World = Context.GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}

FString TableName(const UDataTable* Table, bool bShort)
{
    if (!Table)
    {
        return "None";
    }
    return bShort ? Table->GetName() : Table->GetPathName();
}
} // namespace

// --- base ---

EActorReferenceResolveResult UActorReferenceType::ForEachResolvedActor(const FActorReferenceResolveContext&, const FResolvedActorCallback&)
{
    // A type that does not override this fails without running the callback.
    return EActorReferenceResolveResult::Failed;
}

// --- static actors ---

EActorReferenceResolveResult UStaticBaseReference::ForEachResolvedActor(const FActorReferenceResolveContext&, const FResolvedActorCallback& ActorCallback)
{
    AActor* Actor = ResolveActor();
    // The global qualifier is needed because the member IsValid() hides the free function. An
    // actor that is not in memory gives Pending, since it may be loaded later; a reference without
    // a path ends here as well, so IsValid() is what tells the two apart.
    if (!::IsValid(Actor))
    {
        return EActorReferenceResolveResult::Pending;
    }
    ActorCallback(Actor);
    return EActorReferenceResolveResult::Resolved;
}

// Get() on a soft pointer finds an object that is already in memory and never loads one, so
// resolving does not block on a level.
AActor* UStaticBaseReference::ResolveActor() const { return GetActorPtr().Get(); }
AActor* UStaticActorReference::ResolveActor() const { return Actor.Get(); }
AActor* UStaticMappinableReference::ResolveActor() const { return Actor.Get(); }

// Valid means that a path is set, not that the actor is loaded.
bool UStaticBaseReference::IsValid() const { return !GetActorPtr().IsNull(); }

FString UStaticBaseReference::ToString(bool bShort) const
{
    const FString Path = GetActorPtr().ToString();
    if (!bShort)
    {
        return Path;
    }
    return PlacedActorDisplayName(Path);
}

// Cuts a path down to the text after its last dot, then drops a "_UAID" suffix and what follows
// it. "/Game/City.City:PersistentLevel.Door_UAID_01" becomes "Door_UAID_01" and then "Door".
// Without a dot the whole path is kept, and without the suffix the name stays as it is.
FString PlacedActorDisplayName(const FString& Path)
{
    const size_t Dot = Path.rfind('.');
    FString Name = Dot == FString::npos ? Path : Path.substr(Dot + 1);
    if (const size_t Suffix = Name.rfind("_UAID"); Suffix != FString::npos)
    {
        Name.resize(Suffix);
    }
    return Name;
}

// --- tagged actors ---

EActorReferenceResolveResult UTaggedActorReference::ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback)
{
    UQuestSystemInterface* QuestSystem = GetSubsystem<UQuestSystemInterface>(Context.GetWorld());
    UQuestActorObserver* Observer = QuestSystem ? QuestSystem->GetActorObserver() : nullptr;
    if (!Observer || !ActorRequest.Tag.IsValid())
    {
        return EActorReferenceResolveResult::Failed;
    }
    // Only the key spelled exactly as the tag's name.
    const FString TagName = ActorRequest.Tag.GetTagName().ToString();
    // Points into the observer's own map, so it may be used only until the callbacks run, as they
    // can change that map.
    FQuestComponentEntry* Entry = nullptr;
    for (auto& [Key, Components] : Observer->TaggedQuestComponents)
    {
        if (Key.QuestComponentTag.GetTagName().ToString() == TagName)
        {
            Entry = &Components;
            break;
        }
    }
    if (!Entry)
    {
        // No quest component is registered under the tag, which is an empty answer and not a
        // failure.
        return EActorReferenceResolveResult::Resolved;
    }
    // Collected before the callbacks run, which may register or unregister quest components.
    std::vector<TWeakObjectPtr<AActor>> Owners;
    for (const TWeakObjectPtr<UQuestComponent>& Component : Entry->Components)
    {
        if (UQuestComponent* Live = Component.Get(); Live && Live->GetOwner())
        {
            Owners.emplace_back(Live->GetOwner());
        }
    }
    // Drops dead components from the observer's list in passing. This has to stay ahead of the
    // callbacks, after which Entry may no longer be valid.
    std::erase_if(Entry->Components, [](const TWeakObjectPtr<UQuestComponent>& Component) { return !Component.IsValid(); });
    for (const TWeakObjectPtr<AActor>& Owner : Owners)
    {
        // Each owner is checked again because an earlier callback may have destroyed it. Owners
        // are not made unique, so an actor with two components under this tag is visited twice.
        if (AActor* Actor = Owner.Get(); Actor && ActorCallback(Actor) == 1)
        {
            break;
        }
    }
    return EActorReferenceResolveResult::Resolved;
}

FString UTaggedActorReference::ToString(bool) const { return "Tagged Actor [" + ActorRequest.Tag.GetTagName().ToString() + "]"; }

// --- player ---

EActorReferenceResolveResult UPlayerReference::ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback)
{
    // A player without a pawn still counts as Resolved, so callers must not take the result as
    // proof that the callback ran.
    if (APawn* Pawn = GetPlayerPawn(Context))
    {
        ActorCallback(Pawn);
    }
    return EActorReferenceResolveResult::Resolved;
}

EActorReferenceResolveResult UPlayerReference::ForEachStub(const FActorReferenceResolveContext& Context, const FResolvedStubCallback& StubCallback)
{
    // The stub is reached through a component on the pawn; if the pawn, the component or the stub
    // is missing, the result is Resolved with no call.
    APawn* Pawn = GetPlayerPawn(Context);
    UActorStubComponent* StubComponent = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
    if (UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr)
    {
        StubCallback(Stub);
    }
    return EActorReferenceResolveResult::Resolved;
}

// --- community stubs ---

EActorReferenceResolveResult UBaseStubReference::ResolveEntries(const FActorReferenceResolveContext& Context, const FResolvedStubCallback& StubCallback)
{
    UCommunitySystemInterface* Communities = Context.GetCommunitySystem();
    if (!Communities)
    {
        return EActorReferenceResolveResult::Failed;
    }
    const uint32 CommunityId = Communities->GetDataSourceId(Context);
    // An id of 0 means that the community system has no data source for this context.
    if (CommunityId == 0)
    {
        return EActorReferenceResolveResult::Failed;
    }
    // These flags fold the status of all visited entries into one result. Resolved and Resolved
    // give Resolved, one entry that is neither Resolved nor Invalid turns that into Pending, and
    // one Invalid entry makes it Failed even though stubs of other entries were already handed
    // out. A definition with no rows stays Resolved.
    bool bAllResolved = true;
    bool bAnyInvalid = false;
    bool bStopped = false;
    const int32 EntriesResult = ForEachCommunityEntry([&](const UDataTable* Table, FName RowName) -> uint8 {
        const ECommunityEntryStatus Status = Communities->ForEachStubOfEntry(CommunityId, RowName, [&](UActorStub* Stub) -> uint8 {
            const uint8 Answer = StubCallback(Stub);
            // Carries a stop from the inner walk over stubs to the outer walk over entries,
            // because the entry status does not report it.
            bStopped = bStopped || Answer == 1;
            return Answer;
        });
        bAllResolved = bAllResolved && Status == ECommunityEntryStatus::Resolved;
        bAnyInvalid = bAnyInvalid || Status == ECommunityEntryStatus::Invalid;
        return bStopped ? 1 : 0;
    });
    // A 1 from the entry walk means that the definition itself is unusable. A stop asked for by
    // the callback comes back as 0, so it is not mistaken for a failure.
    if (EntriesResult == 1 || bAnyInvalid)
    {
        return EActorReferenceResolveResult::Failed;
    }
    return bAllResolved ? EActorReferenceResolveResult::Resolved : EActorReferenceResolveResult::Pending;
}

EActorReferenceResolveResult UBaseStubReference::ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback)
{
    return ResolveEntries(Context, [&ActorCallback](UActorStub* Stub) -> uint8 {
        APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
        // A stub without a live pawn is passed over and the walk goes on, so fewer actors than
        // stubs may be reported under the same result.
        return ::IsValid(Pawn) ? ActorCallback(Pawn) : 0;
    });
}

EActorReferenceResolveResult UBaseStubReference::ForEachStub(const FActorReferenceResolveContext& Context, const FResolvedStubCallback& StubCallback)
{
    return ResolveEntries(Context, StubCallback);
}

FString UCommunityStubReferenceType::ToString(bool bShort) const
{
    return TableName(CommunityStubDefinition.DataTable, bShort) + "/" + CommunityStubDefinition.RowName.ToString();
}

int32 UCommunityStubReferenceType::ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const
{
    if (!IsValid())
    {
        return 1;
    }
    // The answer is ignored because there is no second row to stop before.
    EntryCallback(CommunityStubDefinition.DataTable, CommunityStubDefinition.RowName);
    return 0;
}

FString UCommunityStubAllRowsReferenceType::ToString(bool bShort) const { return TableName(CommunityDefinition, bShort); }

int32 UCommunityStubAllRowsReferenceType::ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const
{
    if (!CommunityDefinition)
    {
        return 1;
    }
    for (FName RowName : CommunityDefinition->GetRowNames())
    {
        if (EntryCallback(CommunityDefinition, RowName) == 1)
        {
            break;
        }
    }
    return 0;
}

// --- resolve context ---

FActorReferenceResolveContext::FActorReferenceResolveContext(UWorld* InWorld, const FActorReference& InReference)
    : World(InWorld), Reference(InReference.ReferenceType)
{
    if (Reference)
    {
        // Runs once per context, before any resolve call. The context keeps the type object and
        // not the FActorReference, so the holder may be a temporary as long as the type object
        // lives.
        Reference->PrepareForResolve();
    }
}

EActorReferenceResolveResult FActorReferenceResolveContext::ResolveActors(const FResolvedActorCallback& ActorCallback) const
{
    if (!World || !Reference)
    {
        return EActorReferenceResolveResult::Failed;
    }
    return Reference->ForEachResolvedActor(*this, ActorCallback);
}

EActorReferenceResolveResult FActorReferenceResolveContext::ResolveStubs(const FResolvedStubCallback& StubCallback) const
{
    if (!World)
    {
        return EActorReferenceResolveResult::Failed;
    }
    // Only player and community references can name stubs. Other types fail here even if their
    // actors have a stub component.
    if (auto* Player = Cast<UPlayerReference>(Reference))
    {
        return Player->ForEachStub(*this, StubCallback);
    }
    if (auto* Stubs = Cast<UBaseStubReference>(Reference))
    {
        return Stubs->ForEachStub(*this, StubCallback);
    }
    return EActorReferenceResolveResult::Failed;
}

AActor* FActorReferenceResolveContext::GetFirstActor() const
{
    AActor* First = nullptr;
    // Returning 1 ends the walk at the first hit. The result is dropped, so null can mean failed,
    // pending or simply empty.
    ResolveActors([&First](AActor* Actor) -> uint8 {
        First = Actor;
        return 1;
    });
    return First;
}

UActorStub* FActorReferenceResolveContext::GetFirstStub() const
{
    UActorStub* First = nullptr;
    ResolveStubs([&First](UActorStub* Stub) -> uint8 {
        First = Stub;
        return 1;
    });
    return First;
}

const UDataTable* FActorReferenceResolveContext::GetCommunityDefinition() const
{
    const auto* Stubs = Cast<UBaseStubReference>(Reference);
    return Stubs ? Stubs->GetCommunityDefinition() : nullptr;
}

const FActorStubFilter* FActorReferenceResolveContext::GetStubFilter() const
{
    // Static, so the returned pointer stays valid after the context is gone.
    static const FActorStubFilter AcceptAll;
    return &AcceptAll;
}

UCommunitySystemInterface* FActorReferenceResolveContext::GetCommunitySystem() const
{
    return World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
}

// Replaces whatever type the reference held before; Outer becomes the outer of the new object.
void MakeDefaultPlayerReference(FActorReference& Reference, UObject* Outer) { Reference.ReferenceType = NewObject<UPlayerReference>(Outer); }

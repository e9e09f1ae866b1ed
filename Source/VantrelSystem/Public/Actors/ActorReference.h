#pragma once
// Actor references: authored descriptions of the actors a quest node, condition, dialogue or map pin acts
// on (a placed level actor, the player, the actors carrying a quest tag, the NPCs of community rows), which
// resolve at run time to the live actors and, for NPCs, to their actor stubs.
//
// Resolution answers Resolved (every actor it stands for was handed over, possibly none), Pending (valid,
// but something is not there yet: an unloaded level, an unspawned NPC) or Failed (no service to ask,
// nothing filled in, an unknown community entry). Per-item callbacks answer 0 to go on, 1 to stop.
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>

class AActor;
class UActorStub;
class UWorld;
class FActorReferenceResolveContext;

QS_ENUM(EActorReferenceResolveResult, uint8, Resolved = 0, Pending = 1, Failed = 2)

using FResolvedActorCallback = std::function<uint8(AActor*)>;
using FResolvedStubCallback = std::function<uint8(UActorStub*)>;
// (community definition table, row name) -> 0 go on, 1 stop.
using FCommunityEntryCallback = std::function<uint8(const UDataTable*, FName)>;

class UActorReferenceType : public UObject
{
    QS_CLASS(UActorReferenceType, UObject)
public:
    // Hands each live actor the reference stands for to ActorCallback. The base resolves nothing: Failed.
    virtual EActorReferenceResolveResult ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback);
    // Filled in enough to resolve (the actors need not exist).
    virtual bool IsValid() const = 0;
    // For logs, debug views and error messages.
    virtual FString ToString(bool bShort) const { return FString(); }
    // Called whenever a resolve context is built for this reference.
    virtual void PrepareForResolve() {}
    virtual bool IsStubBacked() const { return false; }
    virtual FVector GetReferenceLocation() const { return FVector(); }
};

// A placed level actor, by soft pointer: Resolved with it while it is loaded, Pending otherwise (no load is
// started).
class UStaticBaseReference : public UActorReferenceType
{
    QS_CLASS(UStaticBaseReference, UActorReferenceType)
public:
    EActorReferenceResolveResult ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback) override;
    bool IsValid() const override;
    // Long: the actor's path. Short: its object name without the "_UAID..." suffix of placed actors.
    FString ToString(bool bShort) const override;
    virtual TSoftObjectPtr<AActor> GetActorPtr() const { return TSoftObjectPtr<AActor>(); }

protected:
    // Resolved on the held pointer itself: a copy would allocate its path and start with a cold cache (quest
    // conditions resolve their references on every quest tick).
    virtual AActor* ResolveActor() const;
};

class UStaticActorReference : public UStaticBaseReference
{
    QS_CLASS(UStaticActorReference, UStaticBaseReference)
public:
    TSoftObjectPtr<AActor> GetActorPtr() const override { return Actor; }
    TSoftObjectPtr<AActor> Actor;

protected:
    AActor* ResolveActor() const override;
};

// The same as a static actor reference; the map-pin system may show these on the map.
class UStaticMappinableReference : public UStaticBaseReference
{
    QS_CLASS(UStaticMappinableReference, UStaticBaseReference)
public:
    TSoftObjectPtr<AActor> GetActorPtr() const override { return Actor; }
    TSoftObjectPtr<AActor> Actor;

protected:
    AActor* ResolveActor() const override;
};

struct FQuestActorRequest
{
    QS_STRUCT(FQuestActorRequest)
    FGameplayTag Tag;
};

// The owners of every quest component registered under a tag with the quest system.
class UTaggedActorReference : public UActorReferenceType
{
    QS_CLASS(UTaggedActorReference, UActorReferenceType)
public:
    EActorReferenceResolveResult ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback) override;
    bool IsValid() const override { return ActorRequest.Tag.IsValid(); }
    // "Tagged Actor [Tag]"
    FString ToString(bool bShort) const override;
    FQuestActorRequest ActorRequest;
};

// The pawn of the world's first player controller.
class UPlayerReference : public UActorReferenceType
{
    QS_CLASS(UPlayerReference, UActorReferenceType)
public:
    // Resolved also when there is no pawn (nothing is handed over then).
    EActorReferenceResolveResult ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback) override;
    bool IsValid() const override { return true; }
    FString ToString(bool bShort) const override { return "Player"; }
    // The stub held by the player pawn's actor-stub component, when there is one; Resolved.
    virtual EActorReferenceResolveResult ForEachStub(const FActorReferenceResolveContext& Context, const FResolvedStubCallback& StubCallback);
    // Not read by the reference itself.
    FGameplayTag Tag;
};

// The NPCs of community entries (a community definition table and a row). Actors are the live pawns of
// the entries' stubs; stubs without a live pawn make the answer Pending.
class UBaseStubReference : public UActorReferenceType
{
    QS_CLASS(UBaseStubReference, UActorReferenceType)
public:
    EActorReferenceResolveResult ForEachResolvedActor(const FActorReferenceResolveContext& Context, const FResolvedActorCallback& ActorCallback) override;
    // Each kind of entry list says itself when it is filled in and how it reads.
    bool IsValid() const override = 0;
    FString ToString(bool bShort) const override = 0;
    bool IsStubBacked() const override { return true; }
    virtual const UDataTable* GetCommunityDefinition() const = 0;
    virtual EActorReferenceResolveResult ForEachStub(const FActorReferenceResolveContext& Context, const FResolvedStubCallback& StubCallback);
    // Calls EntryCallback for each entry; 1 without calling anything when the reference is not valid, else 0.
    virtual int32 ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const = 0;

private:
    EActorReferenceResolveResult ResolveEntries(const FActorReferenceResolveContext& Context, const FResolvedStubCallback& StubCallback);
};

// One row of a community definition table.
class UCommunityStubReferenceType : public UBaseStubReference
{
    QS_CLASS(UCommunityStubReferenceType, UBaseStubReference)
public:
    bool IsValid() const override { return CommunityStubDefinition.DataTable && !CommunityStubDefinition.RowName.IsNone(); }
    // "Table/Row": the table's object name (short) or path (long); "None" for what is unset.
    FString ToString(bool bShort) const override;
    const UDataTable* GetCommunityDefinition() const override { return CommunityStubDefinition.DataTable; }
    int32 ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const override;
    FDataTableRowHandle CommunityStubDefinition;
};

// Every row of a community definition table, in the table's order.
class UCommunityStubAllRowsReferenceType : public UBaseStubReference
{
    QS_CLASS(UCommunityStubAllRowsReferenceType, UBaseStubReference)
public:
    bool IsValid() const override { return CommunityDefinition != nullptr; }
    FString ToString(bool bShort) const override;
    const UDataTable* GetCommunityDefinition() const override { return CommunityDefinition; }
    int32 ForEachCommunityEntry(const FCommunityEntryCallback& EntryCallback) const override;
    UDataTable* CommunityDefinition = nullptr;
};

// Marks encounter actors; the encounter code finds them, the reference itself resolves nothing.
class UUEncounterActorReference : public UActorReferenceType
{
    QS_CLASS(UUEncounterActorReference, UActorReferenceType)
public:
    bool IsValid() const override { return true; }
};

// How nodes, conditions and components hold a reference: null names no actor.
struct FActorReference
{
    QS_STRUCT(FActorReference)
    UActorReferenceType* ReferenceType = nullptr;
};

// One resolution of a reference in a world, built on the stack.
class FActorReferenceResolveContext : public ICommunityResolveContext
{
public:
    // Calls the reference's PrepareForResolve.
    FActorReferenceResolveContext(UWorld* InWorld, const FActorReference& InReference);

    UWorld* GetWorld() const { return World; }
    UActorReferenceType* GetReference() const { return Reference; }

    // Failed without a world or a reference; otherwise the reference's own resolution.
    EActorReferenceResolveResult ResolveActors(const FResolvedActorCallback& ActorCallback) const;
    // Player and stub references hand over stubs; every other kind is Failed.
    EActorReferenceResolveResult ResolveStubs(const FResolvedStubCallback& StubCallback) const;
    AActor* GetFirstActor() const;
    UActorStub* GetFirstStub() const;

    // What the community service asks.
    const UDataTable* GetCommunityDefinition() const override;
    const FActorStubFilter* GetStubFilter() const override;
    UCommunitySystemInterface* GetCommunitySystem() const override;
    UObject* GetResolveOwner() const override { return nullptr; }

private:
    UWorld* World = nullptr;
    UActorReferenceType* Reference = nullptr;
};

// A placed actor's name from its path: what follows the last ".", without the last "_UAID" suffix that streamed
// levels add to actor names (case-sensitive; nothing is cut without one).
FString PlacedActorDisplayName(const FString& Path);

// Stores a new player reference, made in Outer, into Reference (conditions that default to the player).
void MakeDefaultPlayerReference(FActorReference& Reference, UObject* Outer);

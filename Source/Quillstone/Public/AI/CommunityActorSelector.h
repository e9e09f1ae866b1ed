#pragma once
// Names the NPC of one entry of a community (the row EntryName of the community's definition table Definition), so
// that dialogues and quests can address that NPC without holding its actor. The community system knows the
// community by its definition, which the selector provides as a resolve context.
#include "Cinematic/BaseActorSelector.h"
#include "CommunitySystemInterface.h"
#include "Core/Name.h"

class AActor;
class UDataTable;

class UCommunityActorSelector : public UBaseActorSelector, public ICommunityResolveContext
{
    QS_CLASS(UCommunityActorSelector, UBaseActorSelector)
public:
    // The table is set, the entry name is not none and the table has that row.
    bool IsSelectorValid() const override;
    // (Definition, EntryName), whether or not the row exists.
    FDataTableRowHandle GetRowHandle() const override;
    // The pawn of the entry's first member that the population has spawned; null when none is in the world (or the
    // community is unknown).
    UObject* GetSelectedObject() const override;
    // The first member of the entry whose pawn is not in the world, so that a dialogue can have it spawned; 0 when
    // every member stands in the world, the entry has none or the community is unknown.
    uint32 GetStubIdToSpawn() const override;
    // The choices an editor offers for EntryName: none.
    std::vector<FString> GetEntryNameOptions() const { return {}; }

    const UObject* GetCommunityDefinition() const override;
    const FActorStubFilter* GetStubFilter() const override { return nullptr; }
    // The community system of the selector's world; null outside a world.
    UCommunitySystemInterface* GetCommunitySystem() const override;
    UObject* GetResolveOwner() const override { return const_cast<UCommunityActorSelector*>(this); }

    // The community definition table: its rows are the community's entries.
    UDataTable* Definition = nullptr;
    FName EntryName;
    // An actor spawned for the selector when no community member could be used; kept for the selector's users, not
    // saved.
    AActor* ActorSpawnedByFallback = nullptr;
};

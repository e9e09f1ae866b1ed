/*
 * Keeps the map pins of authored open-world records in step with the things they stand on.
 * Construction registers the content assets found in the asset registry, making an entry and a pin
 * for each record that can be placed. Changes of availability are queued and take effect in the
 * next Tick, which then moves the active pins that stand on stubs. The owner holds the pins
 * themselves while the registry keeps their identifiers, so the owner must still be usable when
 * the registry is destroyed.
 */
#include "OpenWorldMappinRegistry.h"
#include "MappinSystemInterface.h"
#include "OpenWorldContent.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "Actors/ActorReference.h"
#include "Content/AssetRegistry.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Framework/GameInstance.h"
#include "ActorStub.h"

#include <optional>

namespace
{
UOpenWorldJournalInterface* FindOpenWorldJournal(const UMappinSystemInterface& Mappins)
{
    const UGameInstance* GameInstance = Mappins.GetGameInstance();
    return GameInstance ? GameInstance->GetSubsystem<UOpenWorldJournalInterface>() : nullptr;
}

// Where the first stub of a community reference stands now, through the community's resolution; none while no stub
// resolves (the entry unknown, its community not loaded).
std::optional<FVector> FirstStubLocationOf(const UMappinSystemInterface& Mappins, UActorReferenceType* Reference)
{
    UWorld* World = Mappins.GetWorld();
    // No value, rather than a zero vector, lets callers tell an unknown place from the world
    // origin.
    if (!Reference || !Reference->IsStubBacked() || !World)
    {
        return std::nullopt;
    }
    FActorReference Holder;
    Holder.ReferenceType = Reference;
    std::optional<FVector> Location;
    FActorReferenceResolveContext(World, Holder).ResolveStubs([&Location](UActorStub* Stub) -> uint8 {
        if (!IsValid(Stub))
        {
            return 0;
        }
        Location = Stub->GetStubLocation();
        return 1;
    });
    return Location;
}
} // namespace

FOpenWorldMappinRegistry::FOpenWorldMappinRegistry(UMappinSystemInterface& InOwner) : Owner(InOwner)
{
    for (const FAssetData& Asset : FAssetRegistry::Get().GetAssetsByClass(UOpenWorldContent::StaticClass(), true))
    {
        if (const auto* Content = Cast<UOpenWorldContent>(Asset.GetAsset()))
        {
            RegisterContent(*Content);
        }
    }
}

void FOpenWorldMappinRegistry::RegisterContent(const UOpenWorldContent& Content)
{
    // The journal may be absent; records then count as available.
    const UOpenWorldJournalInterface* Journal = FindOpenWorldJournal(Owner);
    for (const FOpenWorldContentGroup& Group : Content.Groups)
    {
        for (const FOpenWorldContentMappin& ContentMappin : Group.Mappins)
        {
            const auto* Static = Cast<UStaticBaseReference>(ContentMappin.ActorRef);
            const AActor* Actor = Static ? Static->GetActorPtr().Get() : nullptr;
            const bool bStubBacked = ContentMappin.ActorRef && ContentMappin.ActorRef->IsStubBacked();
            // A record needs a loaded actor or a stub-backed reference to get an entry. One that
            // already has an entry is skipped, so the first of two records with the same Id wins,
            // and registering an asset again adds only the records that were passed over before.
            if ((!Actor && !bStubBacked) || Entries.contains(ContentMappin.Id))
            {
                continue;
            }
            FVector Location = FVector::ZeroVector();
            // The sources are tried in order: the cached row, the loaded actor's root component,
            // then the first stub. If none answers, the pin starts at the zero vector, and a
            // stub-backed one is moved by a later Tick once its stub resolves and the entry is
            // active.
            if (const FOpenWorldMappinCacheRow* Row = Owner.FindOpenWorldMappinCacheRow(ContentMappin.Id))
            {
                Location = Row->MappinLocation;
            }
            else if (const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr)
            {
                Location = Root->GetComponentLocation();
            }
            else if (const std::optional<FVector> StubLocation = FirstStubLocationOf(Owner, ContentMappin.ActorRef))
            {
                Location = *StubLocation;
            }
            FOpenWorldMappinEntry& Entry = AddEntry(ContentMappin.Id, ContentMappin.ActorRef);
            Entry.bAvailable = !Journal || Journal->GetMappinInstanceState(ContentMappin.Id) != EMappinState::Invisible;
            if (Entry.bAvailable)
            {
                PendingActivation.insert(ContentMappin.Id);
            }
            // The entry stays even when the owner returns no valid identifier; its list is then
            // empty and later moves and broadcasts do nothing for it.
            if (const FMappinInstanceId Id = Owner.AddOpenWorldMappin(ContentMappin, 0, Location, false); Id.IsValid())
            {
                Entry.Ids.push_back(Id);
            }
        }
    }
}

void FOpenWorldMappinRegistry::Tick()
{
    // Additions go in before removals, so a GUID found in both queues would end up inactive.
    Active.insert(PendingActivation.begin(), PendingActivation.end());
    PendingActivation.clear();
    for (const FGuid& Guid : PendingDeactivation)
    {
        Active.erase(Guid);
    }
    PendingDeactivation.clear();
    // A community's NPC walks: the pins standing on one follow it.
    for (const FGuid& Guid : Active)
    {
        // Only stub-backed references are followed here; other pins keep their place until
        // MoveToWhereItStands is called for them.
        if (const FOpenWorldMappinEntry* Entry = FindEntry(Guid); Entry && Entry->StandsOn.Get() && Entry->StandsOn.Get()->IsStubBacked())
        {
            MoveToWhereItStands(*Entry);
        }
    }
}

FOpenWorldMappinRegistry::~FOpenWorldMappinRegistry()
{
    for (auto& [ContentMappinId, Entry] : Entries)
    {
        for (const FMappinInstanceId Id : Entry.Ids)
        {
            Owner.RemoveMappin(Id);
        }
    }
}

FOpenWorldMappinEntry& FOpenWorldMappinRegistry::AddEntry(const FGuid& ContentMappinId, UActorReferenceType* StandsOn)
{
    // An existing entry is reused: its identifiers and availability stay, and only what it stands
    // on is replaced.
    FOpenWorldMappinEntry& Entry = Entries[ContentMappinId];
    Entry.StandsOn = StandsOn;
    return Entry;
}

void FOpenWorldMappinRegistry::SetAvailable(const FOpenWorldContentMappin& ContentMappin, bool bAvailable)
{
    const auto Found = Entries.find(ContentMappin.Id);
    // Records that were never registered are ignored.
    if (Found == Entries.end())
    {
        return;
    }
    FOpenWorldMappinEntry& Entry = Found->second;
    Entry.bAvailable = bAvailable;
    if (bAvailable)
    {
        // Each direction takes the GUID out of the opposite queue, so the last call before a Tick
        // decides. Available and then unavailable between two Ticks leaves it only in
        // PendingDeactivation, given that the journal knows the record.
        PendingActivation.insert(ContentMappin.Id);
        PendingDeactivation.erase(ContentMappin.Id);
    }
    else if (const UOpenWorldJournalInterface* Journal = FindOpenWorldJournal(Owner); Journal && Journal->IsContentMappinRecorded(ContentMappin.Id))
    {
        // The pins are placed once more here, because after the next Tick they are no longer
        // followed.
        MoveToWhereItStands(Entry);
        PendingActivation.erase(ContentMappin.Id);
        PendingDeactivation.insert(ContentMappin.Id);
    }
    const EMappinType Type = MappinTypeFromName(ContentMappin.MappinType.ToString());
    // The loop runs on a copy of the identifiers, so a listener that changes the entry's list
    // during the broadcast cannot invalidate it. Availability is already updated by now, and the
    // state is asked from the owner anew for each pin.
    for (const FMappinInstanceId Id : std::vector<FMappinInstanceId>(Entry.Ids))
    {
        Owner.OnMappinStateUpdatedMulticastDelegate.Broadcast(Id, Type, Owner.GetMappinInstanceState(Id));
    }
}

void FOpenWorldMappinRegistry::MoveToWhereItStands(const FOpenWorldMappinEntry& Entry)
{
    UActorReferenceType* Reference = Entry.StandsOn.Get();
    if (!Reference)
    {
        return;
    }
    if (Reference->IsStubBacked())
    {
        if (const std::optional<FVector> StubLocation = FirstStubLocationOf(Owner, Reference))
        {
            for (const FMappinInstanceId Id : Entry.Ids)
            {
                // Tick comes here for each active stub-backed entry, so a pin whose stub stood
                // still is not set again.
                if (Owner.GetMappinInstanceLocation(Id) != *StubLocation)
                {
                    Owner.SetMappinInstanceLocation(Id, *StubLocation);
                }
            }
        }
        // A stub-backed reference ends here even when no stub resolved; its pins then keep their
        // last location.
        return;
    }
    FVector Location = Reference->GetReferenceLocation();
    // A zero vector is read as "no location known", and the loaded actor is asked instead: a zero
    // answer with the actor at (100, 200, 0) puts the pins at (100, 200, 0). An actor that really
    // stands at the origin gives the same zero again, so nothing is lost. Without a loaded actor
    // the pins stay where they are.
    if (Location == FVector::ZeroVector())
    {
        const auto* Static = Cast<UStaticBaseReference>(Reference);
        const AActor* Actor = Static ? Static->GetActorPtr().Get() : nullptr;
        if (!Actor)
        {
            return;
        }
        Location = Actor->GetActorLocation();
    }
    for (const FMappinInstanceId Id : Entry.Ids)
    {
        Owner.SetMappinInstanceLocation(Id, Location);
    }
}

const std::vector<FMappinInstanceId>& FOpenWorldMappinRegistry::FindIds(const FGuid& ContentMappinId) const
{
    // The shared empty list gives unknown records something that outlives the call, since the
    // result is a reference.
    static const std::vector<FMappinInstanceId> None;
    const FOpenWorldMappinEntry* Entry = FindEntry(ContentMappinId);
    return Entry ? Entry->Ids : None;
}

const FOpenWorldMappinEntry* FOpenWorldMappinRegistry::FindEntry(const FGuid& ContentMappinId) const
{
    const auto Found = Entries.find(ContentMappinId);
    return Found == Entries.end() ? nullptr : &Found->second;
}

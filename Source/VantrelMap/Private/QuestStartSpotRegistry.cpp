/*
 * Puts each quest's start pin on the map and keeps it there while the quest's start spot is
 * enabled. The constructor makes one entry per quest asset, and every later change goes through
 * SetMappinSourceEnabled, which stores the flag and queues the quest for the next Tick. A spot on
 * a static actor gets or loses its pin at the moment its flag changes. A spot on a community stub
 * or transport moves, so Tick places its pins again as long as the quest is in Active. The entries
 * hold the pin handles and reach the map's pin service through their registry.
 */
#include "QuestStartSpotRegistry.h"
#include "MappinSourcePins.h"
#include "CommunitySystemInterface.h"
#include "MappinSource.h"
#include "MappinSystemInterface.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "Framework/GameInstance.h"
#include "Quest.h"
#include "Content/AssetRegistry.h"
#include "Core/GuidBytes.h"
#include "Core/Hash.h"
#include "Framework/Actor.h"
#include "Framework/World.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace
{
enum class EStartSpotSource : uint8
{
    None,
    StaticActor,
    CommunityStub,
    Transport,
};

// Works out the kind from the source object's class on every call, so nothing has to be kept in
// step when a quest's source changes. A source of another class gives None, and such a quest never
// gets a pin here.
EStartSpotSource SourceKind(const UQuest& Quest)
{
    const UMappinSource* Source = Quest.StartSpotMappin.MappinSource;
    if (Cast<UCommunityStubMappinSource>(Source))
    {
        return EStartSpotSource::CommunityStub;
    }
    if (Cast<UStaticActorMappinSource>(Source))
    {
        return EStartSpotSource::StaticActor;
    }
    return Cast<UTransportMappinSource>(Source) ? EStartSpotSource::Transport : EStartSpotSource::None;
}

} // namespace


// --- entries ---

void FMappinSourceEntry::RegisterMappin(int32 KindIndex, const FVector& Location)
{
    UMappinSystemInterface& Mappins = Registry->GetOwner();
    EMappinType Kind = EMappinType::None;
    FName Reference;
    if (Quest->StartSpotMappinReference && !Quest->StartSpotMappinReference->IsGarbage())
    {
        Quest->StartSpotMappinReference->GetMappinReference(Reference);
    }
    // A named map content reference decides the pin's kind. The quest's own type counts only when
    // the name is none, and types other than Story and NanoPOI then give None.
    if (!Reference.IsNone())
    {
        Kind = Mappins.GetMapContentRegistryEntry(Reference);
    }
    else
    {
        Kind = Quest->NewType == ENewQuestType::Story       ? EMappinType::StoryQuestStart
               : Quest->NewType == ENewQuestType::NanoPOI ? EMappinType::NanoPOIQuestStart
                                                          : EMappinType::None;
    }
    const EMappinDayPhaseType DayPhase = MappinDayPhaseFromSource(uint8(Quest->DayPhase));
    const FMappinInstanceId Handle = Mappins.AddMappin(Kind, Quest->Id, KindIndex, Location, DayPhase, false, Quest->StartSpotMappin.bDisableGuidance);
    // A refused pin leaves no handle to remove later, and the journal does not hear of a start
    // spot that has no pin.
    if (!Handle.IsValid())
    {
        return;
    }
    MappinHandles.push_back(Handle);
    // Without the open-world journal the start spot is told to no one.
    const UGameInstance* GameInstance = Mappins.GetGameInstance();
    if (auto* Journal = GameInstance ? GameInstance->GetSubsystem<UOpenWorldJournalInterface>() : nullptr)
    {
        Journal->SpawnQuestStart(Quest->Id, Kind, Location);
    }
}

void FMappinSourceEntry::UnregisterAll()
{
    for (const FMappinInstanceId Handle : MappinHandles)
    {
        Registry->GetOwner().RemoveMappin(Handle);
    }
    // With the list emptied, a second call removes nothing, and a spot enabled again starts from
    // no pins.
    MappinHandles.clear();
}

void FMappinSourceEntry::Refresh() { Registry->RegisterMappinSource(*this); }

// --- the registry ---

FQuestStartSpotRegistry::FQuestStartSpotRegistry(UMappinSystemInterface& InOwner) : Owner(InOwner)
{
    for (const FAssetData& Asset : FAssetRegistry::Get().GetAssetsByClass(UQuest::StaticClass(), true))
    {
        if (auto* Quest = Cast<UQuest>(Asset.GetAsset()))
        {
            AddQuestAsset(*Quest);
        }
    }
}

void FQuestStartSpotRegistry::AddQuestAsset(UQuest& Quest)
{
    FMappinSourceEntry& Entry = Entries[Quest.Id];
    Entry.Registry = this;
    Entry.Quest = &Quest;
    // A quest that showed or hid its start spot before (a loaded game's choice) keeps that.
    const std::optional<uint8> Stored = Owner.FindQuestStartMappinState(Quest.Id);
    // A stored 1 enables the spot and any other stored value disables it, whatever the quest asset
    // says. For example, a stored 0 beats bInitiallyEnabled = true, which counts only when nothing
    // is stored.
    Entry.bEnabled = Stored ? *Stored == 1 : Quest.StartSpotMappin.bInitiallyEnabled;
    if (Entry.bEnabled)
    {
        // Goes straight into Active instead of the pending set, so a moving spot is refreshed from
        // the first Tick on.
        Active.insert(Quest.Id);
    }
    RegisterMappinSource(Entry);
}

FMappinSourceEntry* FQuestStartSpotRegistry::FindEntry(const FGuid& QuestId)
{
    const auto Found = Entries.find(QuestId);
    return Found == Entries.end() ? nullptr : &Found->second;
}

// Brings the entry's pins in line with its flag. Each call for an enabled static spot adds a pin
// without looking for an earlier one, so callers must call it only when that spot has just become
// enabled.
void FQuestStartSpotRegistry::RegisterMappinSource(FMappinSourceEntry& Entry)
{
    const UQuest* Quest = Entry.Quest;
    const EStartSpotSource Kind = Quest ? SourceKind(*Quest) : EStartSpotSource::None;
    if (Kind == EStartSpotSource::None)
    {
        return;
    }
    if (!Entry.bEnabled)
    {
        Entry.UnregisterAll();
        return;
    }
    const UMappinSource* Source = Quest->StartSpotMappin.MappinSource;
    switch (Kind)
    {
    case EStartSpotSource::StaticActor:
    {
        // The largest double in all three axes means that no place was found. The origin could not
        // serve as that mark, because it is a valid location.
        FVector Position(DBL_MAX, DBL_MAX, DBL_MAX);
        // The cached row comes first, so the pin can be placed while the actor itself is not
        // loaded.
        if (const FQuestStartMappinCacheRow* Stored = Owner.FindQuestStartMappinCacheRow(Quest->Id))
        {
            Position = Stored->MappinLocation;
        }
        else if (const AActor* Actor = static_cast<const UStaticActorMappinSource*>(Source)->Actor.Get())
        {
            Position = Actor->GetActorLocation();
        }
        if (Position != FVector(DBL_MAX, DBL_MAX, DBL_MAX))
        {
            Entry.RegisterMappin(0, Position);
        }
        break;
    }
    case EStartSpotSource::CommunityStub:
    case EStartSpotSource::Transport:
        // Pins made by the callback are appended to Entry.MappinHandles, the same list that is
        // handed over here.
        PlaceMovingSourcePins(Owner, Source, Quest->Id, Entry.MappinHandles, [&](int32 Index, const FVector& Location) { Entry.RegisterMappin(Index, Location); });
        break;
    case EStartSpotSource::None:
        break;
    }
}

void FQuestStartSpotRegistry::SetMappinSourceEnabled(const FGuid& QuestId, bool bEnabled)
{
    FMappinSourceEntry* Entry = FindEntry(QuestId);
    if (!Entry || !Entry->Quest)
    {
        return;
    }
    const EStartSpotSource Kind = SourceKind(*Entry->Quest);
    // Only a real change of the flag touches a static spot's pin, so enabling it twice does not
    // add a second one. The pending sets below are updated either way.
    if (Entry->bEnabled != bEnabled)
    {
        Entry->bEnabled = bEnabled;
        if (Kind == EStartSpotSource::StaticActor)
        {
            RegisterMappinSource(*Entry);
        }
    }
    if (bEnabled)
    {
        PendingActivation.insert(QuestId);
        // An id sits in at most one pending set, so the last request before a Tick wins. Enabling
        // and then disabling a quest in one frame leaves it only in PendingDeactivation.
        PendingDeactivation.erase(QuestId);
        return;
    }
    // A moving spot's pins go at once; the next tick stops refreshing it.
    if (Kind == EStartSpotSource::CommunityStub || Kind == EStartSpotSource::Transport)
    {
        Entry->UnregisterAll();
    }
    PendingActivation.erase(QuestId);
    PendingDeactivation.insert(QuestId);
}

void FQuestStartSpotRegistry::Tick()
{
    Active.insert(PendingActivation.begin(), PendingActivation.end());
    PendingActivation.clear();
    for (const FGuid& QuestId : PendingDeactivation)
    {
        Active.erase(QuestId);
    }
    PendingDeactivation.clear();
    for (const FGuid& QuestId : Active)
    {
        FMappinSourceEntry* Entry = FindEntry(QuestId);
        // Static spots stay in Active too but are skipped, since a refresh would register their
        // pin again on every tick.
        if (Entry && Entry->Quest && IsMovingMappinSource(Entry->Quest->StartSpotMappin.MappinSource))
        {
            Entry->Refresh();
        }
    }
}

// The entries remove their pins through Owner, so the pin service must still be alive when the
// registry is destroyed.
FQuestStartSpotRegistry::~FQuestStartSpotRegistry()
{
    for (auto& [QuestId, Entry] : Entries)
    {
        Entry.UnregisterAll();
    }
}

// State 1 enables a spot and every other value disables it. Quests missing from the map keep their
// state, and ids without an entry are ignored.
void FQuestStartSpotRegistry::RefreshAll(const std::map<FGuid, int32>& States)
{
    for (const auto& [QuestId, State] : States)
    {
        SetMappinSourceEnabled(QuestId, State == 1);
    }
}

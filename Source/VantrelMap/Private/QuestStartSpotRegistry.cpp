#include "QuestStartSpotRegistry.h"
#include "CommunitySystemInterface.h"
#include "MappinSource.h"
#include "MappinSystemInterface.h"
#include "OpenWorldJournalInterface.h"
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

bool Lists(const std::vector<FMappinInstanceId>& Handles, FMappinInstanceId Handle) { return std::find(Handles.begin(), Handles.end(), Handle) != Handles.end(); }

UCommunitySystemInterface* FindCommunitySystem(const UMappinSystemInterface& Mappins)
{
    UWorld* World = Mappins.GetWorld();
    return World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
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
    if (!Handle.IsValid())
    {
        return;
    }
    MappinHandles.push_back(Handle);
    // Without the open-world journal the start spot is told to no one.
    const UGameInstance* GameInstance = Mappins.GetGameInstance();
    if (auto* Journal = GameInstance ? GameInstance->GetSubsystem<UOpenWorldJournalInterface>() : nullptr)
    {
        Journal->RegisterQuestStartSpot(Quest->Id, Kind, Location);
    }
}

void FMappinSourceEntry::UnregisterAll()
{
    for (const FMappinInstanceId Handle : MappinHandles)
    {
        Registry->GetOwner().RemoveMappin(Handle);
    }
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
    Entry.bEnabled = Quest.StartSpotMappin.bInitiallyEnabled;
    RegisterMappinSource(Entry);
}

FMappinSourceEntry* FQuestStartSpotRegistry::FindEntry(const FGuid& QuestId)
{
    const auto Found = Entries.find(QuestId);
    return Found == Entries.end() ? nullptr : &Found->second;
}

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
        FVector Position(DBL_MAX, DBL_MAX, DBL_MAX);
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
    {
        const auto* StubSource = static_cast<const UCommunityStubMappinSource*>(Source);
        UCommunitySystemInterface* Communities = FindCommunitySystem(Owner);
        const uint32 StubId = Communities ? Communities->ResolveStubDefinition(StubSource->CommunityStubDefinition) : 0;
        if (StubId == 0)
        {
            break;
        }
        const std::vector<FMappinInstanceId> Previous = Entry.MappinHandles;
        std::vector<FMappinInstanceId> Seen;
        Communities->ForEachStubMember(StubId, StubSource->CommunityStubDefinition, [&](const FCommunityStubMember& Member) {
            const FVector Location = Member.Actor ? Member.Actor->GetActorLocation() : Member.KeptLocation.value_or(FVector::ZeroVector());
            const FMappinInstanceId Handle = MakeStartSpotHandle(Quest->Id, Member.Index);
            Seen.push_back(Handle);
            if (Lists(Entry.MappinHandles, Handle))
            {
                Owner.SetMappinInstanceLocation(Handle, Location);
            }
            else
            {
                Entry.RegisterMappin(Member.Index, Location);
            }
        });
        for (const FMappinInstanceId Handle : Previous)
        {
            if (!Lists(Seen, Handle))
            {
                Owner.RemoveMappin(Handle);
                std::erase(Entry.MappinHandles, Handle);
            }
        }
        break;
    }
    case EStartSpotSource::Transport:
    {
        const FMappinInstanceId Handle = MakeStartSpotHandle(Quest->Id, 0);
        FVector Position;
        static_cast<const UTransportMappinSource*>(Source)->GetTransportLocation(Position);
        if (Lists(Entry.MappinHandles, Handle))
        {
            Owner.SetMappinInstanceLocation(Handle, Position);
        }
        else
        {
            Entry.RegisterMappin(0, Position);
        }
        break;
    }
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
    if (Entry->bEnabled != bEnabled)
    {
        Entry->bEnabled = bEnabled;
        if (Kind == EStartSpotSource::StaticActor)
        {
            RegisterMappinSource(*Entry);
        }
    }
    if (Kind != EStartSpotSource::CommunityStub && Kind != EStartSpotSource::Transport)
    {
        return;
    }
    if (bEnabled)
    {
        EnabledMovingSources.insert(QuestId);
        DisabledMovingSources.erase(QuestId);
    }
    else
    {
        Entry->Refresh();
        EnabledMovingSources.erase(QuestId);
        DisabledMovingSources.insert(QuestId);
    }
}

void FQuestStartSpotRegistry::RefreshAll(const std::map<FGuid, int32>& States)
{
    for (const auto& [QuestId, State] : States)
    {
        SetMappinSourceEnabled(QuestId, State == 1);
    }
}

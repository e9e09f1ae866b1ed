// The per-agent situation filters of the reactions controller, the blocking queries over them, and their save block.
#include "OstraAIControllers.h"

#include "ActorIdCounters.h"
#include "Actors/CommunityObject.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraFormationGroup.h"
#include "OstraFormationGroup_PawnData.h"
#include "SaveArchiveBase.h"
#include "SaveVersion.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/Pawn.h"
#include "OstraAIConsoleVariables.h"
#include "Tags/GameplayTagsManager.h"

#include <algorithm>

#include <limits>

// The one rule that both agent filters and formation filters go through. A listed tag also covers
// its children, so listing A.B matches A.B.C.
bool FOstraAISituationFilter::Blocks(const FGameplayTag& Situation) const
{
    switch (FilterMode)
    {
    case EOstraAISituationsFilterMode::Allow:
        // Everything not listed is blocked, so Allow with an empty list blocks every situation,
        // while Block with an empty list blocks none.
        return !Situation.MatchesAny(Situations);
    case EOstraAISituationsFilterMode::Block:
        return Situation.MatchesAny(Situations);
    case EOstraAISituationsFilterMode::BlockAll:
        return true;
    case EOstraAISituationsFilterMode::Default:
        break;
    }
    return false;
}

void UOstraAIReactionsController::SetStubSituationFilter(int32 StubId, EOstraAISituationsFilterMode FilterMode, const FGameplayTagContainer& Situations)
{
    if (FilterMode == EOstraAISituationsFilterMode::Default)
    {
        // Default is expressed by having no entry, which keeps unfiltered agents out of the map
        // and out of the save.
        StubSituationFilters.erase(StubId);
        return;
    }
    StubSituationFilters[StubId] = {FilterMode, Situations};
}

bool UOstraAIReactionsController::IsSituationBlocked(const UOstraAIStub* Stub, const FGameplayTag& Situation) const
{
    // One blocking source is enough, and none can lift another's block. Each part returns false
    // for a null stub, so a missing agent is never blocked.
    return IsSituationBlockedByStubFilter(Stub, Situation) || IsSituationBlockedByCommunityObject(Stub, Situation) ||
           IsSituationBlockedByFormation(Stub, Situation);
}

bool UOstraAIReactionsController::IsSituationBlockedByStubFilter(const UOstraAIStub* Stub, const FGameplayTag& Situation) const
{
    if (!Stub)
    {
        return false;
    }
    const auto Found = StubSituationFilters.find(int32(Stub->GetStubId()));
    return Found != StubSituationFilters.end() && Found->second.Blocks(Situation);
}

bool UOstraAIReactionsController::IsSituationBlockedByFormation(const UOstraAIStub* Stub, const FGameplayTag& Situation) const
{
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    // Member data is looked up by pawn, so an agent without one is never blocked by its formation,
    // whatever filter was set for it.
    const UOstraAIBoard* Board = Pawn ? Stub->GetAIBoard() : nullptr;
    const UOstraFormationGroup* Formation = Board ? Board->Formation.Get() : nullptr;
    const UOstraFormationGroup_PawnData* Member = Formation ? Formation->FindPawnData(Pawn) : nullptr;
    if (!Member)
    {
        return false;
    }
    // Rebuilds a filter from the member's stored mode and tags so that Blocks applies the same
    // rules as for agent filters.
    const FOstraAISituationFilter Filter{EOstraAISituationsFilterMode(Member->FilterMode), Member->Situations};
    return Filter.Blocks(Situation);
}

void UOstraAIReactionsController::SetFormationMemberSituationFilter(UOstraFormationGroup_PawnData* PawnData, EOstraAISituationsFilterMode FilterMode,
                                                                    const FGameplayTagContainer& Situations)
{
    if (!PawnData)
    {
        return;
    }
    PawnData->FilterMode = uint8(FilterMode);
    // Default ignores the tags, so they are cleared instead of leaving an old list behind.
    PawnData->Situations = FilterMode == EOstraAISituationsFilterMode::Default ? FGameplayTagContainer() : Situations;
}

bool UOstraAIReactionsController::IsSituationBlockedByCommunityObject(const UOstraAIStub* Stub, const FGameplayTag& Situation) const
{
    // The assignment is read only from an initialised stub; before that nothing is blocked from
    // this side.
    if (!Stub || (Stub->StubState & UOstraAIStub::StubStateInitialized) == 0)
    {
        return false;
    }
    const ACommunityObject* Object = Stub->Assignment.Object.Get();
    return Object && Object->IsSituationBlocked(Situation, Stub->GetStubId());
}

// --- the save block -------------------------------------------------------------------------------------------------

namespace
{
// The mask has one bit per table entry; the count is 16 bits.
constexpr size_t MaxSavedSituationTags = 64;
constexpr size_t MaxSavedFilters = std::numeric_limits<uint16>::max();
// Four bytes of stub id, one of mode, three reserved and eight of mask. It must follow any change
// to the record written below.
constexpr int64 FilterRecordBytes = 16;
// The smallest name in the archive (its length and one byte).
constexpr int64 MinNameBytes = 2;
} // namespace

// Writes the tag count, the tag names, the filter count and then the records, and
// ReadPersistentState must read them in that same order. Only the per-agent filters go in; those
// held by formation members are not part of this block.
void UOstraAIReactionsController::WritePersistentState(SaveArchiveBase& Archive)
{
    std::vector<std::pair<int32, const FOstraAISituationFilter*>> Saved;
    for (const auto& [Id, Filter] : StubSituationFilters)
    {
        if (UOstraAIFactionsController::IsPersistentStubIdIn(GetWorld(), uint32(Id)))
        {
            Saved.emplace_back(Id, &Filter);
        }
    }
    size_t DroppedFilters = 0;
    if (Saved.size() > MaxSavedFilters)
    {
        DroppedFilters = Saved.size() - MaxSavedFilters;
        // The map is sorted by id, so the filters cut off are those with the highest ids.
        Saved.resize(MaxSavedFilters);
    }
    // Distinct tags in order of first appearance; past 64 they would alias onto earlier bits, so they are left out.
    std::vector<FName> Table;
    size_t DroppedTags = 0;
    for (const auto& [Id, Filter] : Saved)
    {
        for (const FGameplayTag& Tag : Filter->Situations)
        {
            const FName Name = Tag.GetTagName();
            if (std::find(Table.begin(), Table.end(), Name) != Table.end())
            {
                continue;
            }
            if (Table.size() < MaxSavedSituationTags)
            {
                Table.push_back(Name);
            }
            else
            {
                // Counts occurrences, not distinct tags: one left-out tag used by three filters
                // adds three to the warning.
                ++DroppedTags;
            }
        }
    }
    if (DroppedFilters > 0 || DroppedTags > 0)
    {
        QS_LOG(LogOstraAI, Warning, "Reactions save: %d situation filters and %d situation tags beyond the block's room are not saved", int32(DroppedFilters),
               int32(DroppedTags));
    }

    int32 TableCount = int32(Table.size());
    Archive << TableCount;
    for (FName& Name : Table)
    {
        Archive << Name;
    }
    uint16 Count = uint16(Saved.size());
    Archive << Count;
    for (const auto& [Id, Filter] : Saved)
    {
        int32 StubId = Id;
        uint8 Mode = uint8(Filter->FilterMode);
        uint8 Reserved[3] = {0, 0, 0};
        // Bit n stands for table entry n. With a table of A, B, C, a filter holding A and C gets 1
        // + 4 = 5.
        uint64 Mask = 0;
        for (const FGameplayTag& Tag : Filter->Situations)
        {
            const auto Found = std::find(Table.begin(), Table.end(), Tag.GetTagName());
            if (Found != Table.end())
            {
                Mask |= uint64(1) << (size_t(Found - Table.begin()) % 64);
            }
        }
        Archive << StubId << Mode << Reserved[0] << Reserved[1] << Reserved[2] << Mask;
    }
}

bool UOstraAIReactionsController::ReadPersistentState(SaveArchiveBase& Archive)
{
    // What the game held before the load is not part of the loaded game.
    StubSituationFilters.clear();
    // Older saves hold no such block, so nothing may be read from the archive here, and the agents
    // simply start without filters.
    if (uint16(Archive.GetSaveVersion()) < uint16(ESaveVersion::SavingAIReactionFilters))
    {
        return !Archive.IsError();
    }
    const auto Refuse = [&Archive](const FString& Reason) {
        // An error already set by the archive is kept, since it is nearer to the cause than the
        // reason given here.
        if (!Archive.IsError())
        {
            Archive.SetError("AI reactions block: " + Reason);
        }
        return false;
    };
    int32 TableCount = 0;
    Archive << TableCount;
    // Checked before the vector is sized, so a damaged count cannot request a huge allocation.
    if (Archive.IsError() || TableCount < 0 || !Archive.IsCountPlausible(TableCount, MinNameBytes))
    {
        return Refuse(QS::Printf("a table of %d situation names does not fit in the save", TableCount));
    }
    std::vector<FName> Table(static_cast<size_t>(TableCount));
    for (FName& Name : Table)
    {
        Archive << Name;
    }
    uint16 Count = 0;
    Archive << Count;
    if (Archive.IsError() || !Archive.IsCountPlausible(Count, FilterRecordBytes))
    {
        return Refuse(QS::Printf("%u situation filters do not fit in the save", uint32(Count)));
    }
    // Filled apart from the live map, so a refusal halfway leaves no filters rather than some of
    // them.
    std::map<int32, FOstraAISituationFilter> Loaded;
    for (uint16 Index = 0; Index < Count; ++Index)
    {
        int32 StubId = 0;
        uint8 Mode = 0;
        uint8 Reserved[3] = {0, 0, 0};
        uint64 Mask = 0;
        Archive << StubId << Mode << Reserved[0] << Reserved[1] << Reserved[2] << Mask;
        if (Archive.IsError())
        {
            return Refuse("the situation filters are cut short");
        }
        // Tested on the raw byte, before it is turned into the enum.
        if (Mode > uint8(EOstraAISituationsFilterMode::BlockAll))
        {
            return Refuse(QS::Printf("filter mode %u of stub %d is out of range", uint32(Mode), StubId));
        }
        // Accepts the player's id or one that ActorStubIds has handed out, so the outcome depends
        // on what ActorStubIds knows at the time of loading.
        if (uint32(StubId) != ActorStubIds::Player && !ActorStubIds::IsHandedOut(uint32(StubId)))
        {
            return Refuse(QS::Printf("a situation filter of stub %d, not a stub id (the player's %u, or %s)", StubId, ActorStubIds::Player,
                                     ActorStubIds::DescribeHandedOut().c_str()));
        }
        FOstraAISituationFilter Filter;
        Filter.FilterMode = EOstraAISituationsFilterMode(Mode);
        // Bits beyond the end of the table are ignored, and the mask of 5 from the example above
        // selects entries 0 and 2.
        for (size_t Bit = 0; Bit < 64 && Bit < Table.size(); ++Bit)
        {
            if ((Mask >> Bit) & 1u)
            {
                // A name that is no longer a known tag gives an invalid tag and is skipped, so it
                // does not make the load fail.
                if (const FGameplayTag Tag = FGameplayTag::RequestGameplayTag(Table[Bit], false); Tag.IsValid())
                {
                    Filter.Situations.AddTag(Tag);
                }
            }
        }
        // If an id appears twice, the later record replaces the earlier one.
        Loaded[StubId] = std::move(Filter);
    }
    StubSituationFilters = std::move(Loaded);
    return true;
}

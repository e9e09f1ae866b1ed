/*
 * Activators choose which phase of a community entry to start and describe that choice as text.
 * The first-phase variants share one helper, while named phases can be looked up in the entry's
 * row. The population area activator also filters entries, comparing the start of their first life
 * phase with the day or night state of the area that owns it. The name options come from the data
 * table of the enclosing community volume, and are empty when there is no suitable table.
 */
#include "Activators/CommunityBaseActivator.h"
#include "Activators/Community_AllEntries_FirstPhase_Activator.h"
#include "Activators/Community_AllEntries_SinglePhase_Activator.h"
#include "Activators/Community_Deactivate_AllEntries.h"
#include "Activators/Community_PopulationArea.h"
#include "Activators/Community_SinleEntry_FirstPhase_PhaseActivator.h"
#include "Activators/Community_SinleEntry_SinglePhase_PhaseActivator.h"
#include "Activators/DebugSpawnActivator.h"
#include "Activators/ForceRespawn_SingleEntry_Activator.h"
#include "Actors/CommunityVolume.h"
#include "Actors/PopulationArea.h"
#include "CommunityRow.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UCommunityBaseActivator, "Population", [](auto& C) { QS_PROPERTY(C, Mode); })
QS_IMPLEMENT_CLASS(UCommunity_AllEntries_FirstPhase_Activator, "Population")
QS_IMPLEMENT_CLASS(UCommunity_AllEntries_SinglePhase_Activator, "Population", [](auto& C) { QS_PROPERTY(C, PhaseName); })
QS_IMPLEMENT_CLASS(UCommunity_SinleEntry_FirstPhase_PhaseActivator, "Population", [](auto& C) { QS_PROPERTY(C, EntryName); })
QS_IMPLEMENT_CLASS(UCommunity_SinleEntry_SinglePhase_PhaseActivator, "Population", [](auto& C) {
    QS_PROPERTY(C, EntryName);
    QS_PROPERTY(C, PhaseName);
})
QS_IMPLEMENT_CLASS(UForceRespawn_SingleEntry_Activator, "Population", [](auto& C) { QS_PROPERTY(C, EntryName); })
QS_IMPLEMENT_CLASS(UDebugSpawnActivator, "Population")
QS_IMPLEMENT_CLASS(UCommunity_Deactivate_AllEntries, "Population")
QS_IMPLEMENT_CLASS(UCommunity_PopulationArea, "Population")

const char* UCommunityBaseActivator::GetOperationName(ECommunityEntryOperation Operation)
{
    // PopulationArea has no case of its own and takes the default.
    switch (Operation)
    {
    case ECommunityEntryOperation::Activate:
        return "Activate";
    case ECommunityEntryOperation::Deactivate:
        return "Deactivate";
    case ECommunityEntryOperation::ActivateWithTeleport:
        return "ActivateWithTeleport";
    case ECommunityEntryOperation::Respawn:
        return "Respawn";
    default:
        return "";
    }
}

// Returns the first phase with the name, so a duplicate further down is never reached. A missing
// row and an unknown name both give -1.
int32 FindPhaseIndexByName(const FCommunityEntry& Entry, FName PhaseName)
{
    if (!Entry.Row)
    {
        return -1;
    }
    const std::vector<FCommunityPhase>& Phases = Entry.Row->Phases;
    for (size_t Index = 0; Index < Phases.size(); ++Index)
    {
        if (Phases[Index].PhaseName == PhaseName)
        {
            return int32(Index);
        }
    }
    return -1;
}

namespace
{
// Index 0 is returned only when a phase really exists there; an entry without a row or with an
// empty phase list gives -1.
int32 FirstPhaseOf(const FCommunityEntry& Entry) { return Entry.Row && !Entry.Row->Phases.empty() ? 0 : -1; }
} // namespace

int32 UCommunity_AllEntries_FirstPhase_Activator::GetPhaseIndex(const FCommunityEntry& Entry) const { return FirstPhaseOf(Entry); }

FString UCommunity_AllEntries_FirstPhase_Activator::GetDescription() const { return QS::Printf("%s first phase of all entries.", GetOperationName()); }

FString UCommunity_AllEntries_SinglePhase_Activator::GetDescription() const
{
    return QS::Printf("%s phase \"%s\" of all entries.", GetOperationName(), PhaseName.ToString().c_str());
}

int32 UCommunity_SinleEntry_FirstPhase_PhaseActivator::GetPhaseIndex(const FCommunityEntry& Entry) const { return FirstPhaseOf(Entry); }

FString UCommunity_SinleEntry_FirstPhase_PhaseActivator::GetDescription() const
{
    return QS::Printf("%s first phase of entry \"%s\".", GetOperationName(), EntryName.ToString().c_str());
}

FString UCommunity_SinleEntry_SinglePhase_PhaseActivator::GetDescription() const
{
    return QS::Printf("%s phase \"%s\" of entry \"%s\".", GetOperationName(), PhaseName.ToString().c_str(), EntryName.ToString().c_str());
}

FString UForceRespawn_SingleEntry_Activator::GetDescription() const { return QS::Printf("Respawn all dead %s.", EntryName.ToString().c_str()); }

FString UDebugSpawnActivator::GetDescription() const { return QS::Printf("Activate (debug) entry %s, phase 0", EntryName.ToString().c_str()); }

// Activator is both input and output: the first call creates the object and stores it in the
// caller's pointer, later calls reuse it. InMode counts only at creation, so a reused activator
// keeps its Mode.
void UCommunity_PopulationArea::ApplyTo(UCommunity_PopulationArea*& Activator, UObject& Owner, ECommunityEntryOperation InMode,
                                        UCommunitySystemInterface& Communities, FCommunityActivationParams Params)
{
    if (!Activator)
    {
        // Owner becomes the outer, which is where AcceptsEntry looks for the APopulationArea.
        Activator = NewObject<UCommunity_PopulationArea>(&Owner);
        Activator->Mode = InMode;
    }
    // Params was passed by value, so setting the activator here does not touch the caller's copy.
    Params.Activator = Activator;
    Communities.ApplyActivation(Params);
}

bool UCommunity_PopulationArea::AcceptsEntry(const FCommunityEntry& Entry) const
{
    // In the other modes the area's time of day plays no part: an entry qualifies simply by being
    // active.
    if (Mode != ECommunityEntryOperation::PopulationArea)
    {
        return Entry.IsActive();
    }
    const auto* Area = Cast<APopulationArea>(GetOuter());
    if (!Area)
    {
        // Without an area as outer there is no day or night state to compare with, so nothing is
        // filtered out.
        return true;
    }
    // A row without a life phase has no start hour: it is taken at any time.
    const FCommunityPhase* First = Entry.Row ? Entry.Row->GetPhase(0) : nullptr;
    if (!First || First->LifeCycle.empty())
    {
        return true;
    }
    // Only the start of the first life phase of phase 0 decides. A start of 22 needs the night
    // phase, 8 and 19 both need the day phase, and 5 falls through to the end and is accepted at
    // any time.
    const uint8 Start = uint8(First->LifeCycle.front().Hour);
    if (Start > 19)
    {
        return Area->IsNightPhase();
    }
    if (Start >= 8)
    {
        return Area->IsDayPhase();
    }
    return true;
}

namespace
{
// The community table of the volume the activator belongs to; null outside one.
const UDataTable* ActivatorCommunityTable(const UCommunityBaseActivator& Activator)
{
    const auto* Volume = Activator.GetTypedOuter<ACommunityVolume>();
    const UDataTable* Table = Volume ? Volume->Definition : nullptr;
    // The row type must be checked here, because GetPhaseNameOptions casts the rows to
    // FCommunityRow without a check of its own. A table of another row type is treated like no
    // table.
    return Table && Table->GetRowStruct() && Table->GetRowStruct()->IsChildOf(FCommunityRow::StaticStruct()) ? Table : nullptr;
}
} // namespace

std::vector<FString> UCommunityBaseActivator::GetEntryNameOptions() const
{
    std::vector<FString> Names;
    if (const UDataTable* Table = ActivatorCommunityTable(*this))
    {
        for (const FName Row : Table->GetRowNames())
        {
            Names.push_back(Row.ToString());
        }
    }
    return Names;
}

// With EntryName set to None the phases of all rows are gathered, otherwise those of the one
// matching row. Rows holding Day, Night and then Day, Rain give Day, Night, Rain.
std::vector<FString> UCommunityBaseActivator::GetPhaseNameOptions(FName EntryName) const
{
    std::vector<FString> Names;
    const UDataTable* Table = ActivatorCommunityTable(*this);
    if (!Table)
    {
        return Names;
    }
    for (const FName RowName : Table->GetRowNames())
    {
        const auto* Row = static_cast<const FCommunityRow*>(Table->FindRowUnchecked(RowName));
        if (!Row || (!EntryName.IsNone() && RowName != EntryName))
        {
            continue;
        }
        for (const FCommunityPhase& Phase : Row->Phases)
        {
            FString Name = Phase.PhaseName.ToString();
            // Rows often share phase names, so each name is added once, at the place where it
            // first appeared.
            if (std::find(Names.begin(), Names.end(), Name) == Names.end())
            {
                Names.push_back(std::move(Name));
            }
        }
    }
    return Names;
}

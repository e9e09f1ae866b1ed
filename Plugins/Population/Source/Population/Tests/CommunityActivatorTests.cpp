// Community activators: what each answers for an entry (whether it applies, the phase, its description), the
// population area's day and night rule, and the community system applying them, queued or at once.
#include "ActorStubSystemInterface.h"
#include "Activators/Community_AllEntries_FirstPhase_Activator.h"
#include "Activators/Community_AllEntries_SinglePhase_Activator.h"
#include "Activators/Community_Deactivate_AllEntries.h"
#include "Activators/Community_PopulationArea.h"
#include "Activators/Community_SinleEntry_FirstPhase_PhaseActivator.h"
#include "Activators/Community_SinleEntry_SinglePhase_PhaseActivator.h"
#include "Activators/DebugSpawnActivator.h"
#include "Activators/ForceRespawn_SingleEntry_Activator.h"
#include "Actors/CommunityVolume.h"
#include "CommunityRow.h"
#include "CommunityTestFixture.h"
#include "Content/DataTable.h"
#include "PopulationDoubles.h"

namespace
{
// Phases keep the order of the names, so a name's place is its phase index: {"Day", "Siege"} gives
// Day 0 and Siege 1. An empty list gives a row without phases.
FCommunityRow RowOfPhases(std::vector<const char*> Names)
{
    FCommunityRow Row;
    for (const char* Name : Names)
    {
        FCommunityPhase& Phase = Row.Phases.emplace_back();
        Phase.PhaseName = FName(Name);
    }
    return Row;
}

class FCommunityActivatorTest : public FCommunityWorldTest
{
protected:
    // An entry of the row under the name, in phase Current (-1: inactive).
    FCommunityEntry& Entry(const FCommunityRow& Row, const char* Name, int16 Current)
    {
        // Each entry has its own allocation, so references handed out earlier stay valid when a
        // later call makes the vector grow.
        auto& Made = *Entries.emplace_back(std::make_unique<FCommunityEntry>());
        // Only the address is kept: the caller's row must live for as long as the entry is asked
        // about it.
        Made.Row = &Row;
        Made.RowName = FName(Name);
        Made.CurrentPhaseIndex = Current;
        return Made;
    }
    std::vector<std::unique_ptr<FCommunityEntry>> Entries;
};
} // namespace

TEST_F(FCommunityActivatorTest, EachActivatorAnswersItsTableForAnEntry)
{
    const FCommunityRow Smithy = RowOfPhases({"Day", "Siege"});
    const FCommunityRow Empty = RowOfPhases({});
    // Smith is inactive and Guard is in Siege, phase 1. Ghost shares Smith's name but its row has
    // no phases, which covers a name that matches with nothing to activate.
    FCommunityEntry& Smith = Entry(Smithy, "Smith", -1);
    FCommunityEntry& Guard = Entry(Smithy, "Guard", 1);
    FCommunityEntry& Ghost = Entry(Empty, "Smith", -1);

    auto* AllFirst = NewObject<UCommunity_AllEntries_FirstPhase_Activator>(World());
    auto* AllSiege = NewObject<UCommunity_AllEntries_SinglePhase_Activator>(World());
    AllSiege->PhaseName = FName("Siege");
    auto* SmithFirst = NewObject<UCommunity_SinleEntry_FirstPhase_PhaseActivator>(World());
    SmithFirst->EntryName = FName("Smith");
    auto* SmithSiege = NewObject<UCommunity_SinleEntry_SinglePhase_PhaseActivator>(World());
    SmithSiege->EntryName = FName("Smith");
    SmithSiege->PhaseName = FName("Siege");
    auto* Respawn = NewObject<UForceRespawn_SingleEntry_Activator>(World());
    Respawn->EntryName = FName("Guard");
    auto* Debug = NewObject<UDebugSpawnActivator>(World());
    Debug->EntryName = FName("Guard");
    auto* Deactivate = NewObject<UCommunity_Deactivate_AllEntries>(World());
    // Made in the world and not in a population area, so no area's day or night comes into it
    // here.
    auto* Area = NewObject<UCommunity_PopulationArea>(World());

    struct FCase
    {
        UCommunityBaseActivator* Activator;
        const FCommunityEntry* Entry;
        bool bAccepts;
        // The index expected whether or not the entry is accepted; -1 means there is no phase to
        // give.
        int32 Phase;
    };
    // The two answers are independent: SmithFirst refuses Guard yet gives phase 0, and accepts
    // Ghost yet gives -1. Respawn and Deactivate both take Guard at its current phase 1, but for
    // the inactive Smith, Respawn gives 0 and Deactivate gives -1. Debug gives 0 for Guard even
    // though it is in phase 1, as its own phase number was not set here.
    const FCase Cases[] = {
        {AllFirst, &Smith, true, 0},       {AllFirst, &Ghost, true, -1},     {AllSiege, &Guard, true, 1},
        {AllSiege, &Ghost, true, -1},      {SmithFirst, &Smith, true, 0},    {SmithFirst, &Guard, false, 0},
        {SmithFirst, &Ghost, true, -1},    {SmithSiege, &Smith, true, 1},    {SmithSiege, &Guard, false, 1},
        {Respawn, &Guard, true, 1},        {Respawn, &Smith, false, 0},      {Debug, &Guard, true, 0},
        {Debug, &Smith, false, 0},         {Deactivate, &Guard, true, 1},    {Deactivate, &Smith, false, -1},
        {Area, &Smith, true, 0},
    };
    for (const FCase& Case : Cases)
    {
        // Ghost's row name is also "Smith", so a failure on either prints the same name; the
        // expected phase tells them apart.
        EXPECT_EQ(Case.Activator->AcceptsEntry(*Case.Entry), Case.bAccepts) << Case.Activator->GetClass()->GetName() << " " << Case.Entry->RowName.ToString();
        EXPECT_EQ(Case.Activator->GetPhaseIndex(*Case.Entry), Case.Phase) << Case.Activator->GetClass()->GetName() << " " << Case.Entry->RowName.ToString();
    }
    // The area's despawn activator takes active entries only and keeps their phase.
    Area->Mode = ECommunityEntryOperation::Deactivate;
    EXPECT_FALSE(Area->AcceptsEntry(Smith));
    EXPECT_TRUE(Area->AcceptsEntry(Guard));
    EXPECT_EQ(Area->GetPhaseIndex(Guard), 1);

    // The modes below are changed only after the table has run, because a mode can alter which
    // entries are accepted, as the area's just did.
    EXPECT_EQ(AllFirst->GetDescription(), "Activate first phase of all entries.");
    EXPECT_EQ(AllSiege->GetDescription(), "Activate phase \"Siege\" of all entries.");
    SmithFirst->Mode = ECommunityEntryOperation::Deactivate;
    EXPECT_EQ(SmithFirst->GetDescription(), "Deactivate first phase of entry \"Smith\".");
    SmithSiege->Mode = ECommunityEntryOperation::ActivateWithTeleport;
    EXPECT_EQ(SmithSiege->GetDescription(), "ActivateWithTeleport phase \"Siege\" of entry \"Smith\".");
    EXPECT_EQ(Respawn->GetDescription(), "Respawn all dead Guard.");
    EXPECT_EQ(Debug->GetDescription(), "Activate (debug) entry Guard, phase 0");
    EXPECT_EQ(Deactivate->GetDescription(), "Deactivate all entries.");
    EXPECT_EQ(Area->GetDescription(), "Population area entries");
    EXPECT_STREQ(UCommunityBaseActivator::GetOperationName(ECommunityEntryOperation::Respawn), "Respawn");
    // This operation's name is an empty string and not null; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(UCommunityBaseActivator::GetOperationName(ECommunityEntryOperation::PopulationArea), "");
    // The test never set these two modes: both classes come with their own.
    EXPECT_EQ(Respawn->Mode, ECommunityEntryOperation::Respawn);
    EXPECT_EQ(Deactivate->Mode, ECommunityEntryOperation::Deactivate);
}

TEST_F(FCommunityActivatorTest, APopulationAreasActivatorTakesEveningRowsByNightDayRowsByDayAndEarlyRowsAlways)
{
    auto* Area = World()->SpawnActor<ATestPopulationArea>(ATestPopulationArea::StaticClass(), FTransform());
    // The area is the activator's outer, which is what ties the answers below to this area's bDay.
    auto* Activator = NewObject<UCommunity_PopulationArea>(Area);
    struct FCase
    {
        int32 StartHour;
        bool bByDay;
        bool bByNight;
    };
    // The hours lie on both sides of each limit, 7 and 8, then 19 and 20. A start from 20 on is
    // taken by night only, one from 8 to 19 by day only, and one before 8 at both times.
    for (const FCase& Case : {FCase{20, false, true}, FCase{23, false, true}, FCase{19, true, false}, FCase{8, true, false}, FCase{7, true, true}, FCase{0, true, true}})
    {
        FCommunityRow Row = RowOfPhases({"Default"});
        Row.Phases[0].LifeCycle = {FLifePhase{TimeOfDay(Case.StartHour), ETimeOfDay::Invalid, {}}};
        // The name "Night" plays no part: with a start at 8 the entry is still taken by day only.
        const FCommunityEntry& Made = Entry(Row, "Night", -1);
        Area->bDay = true;
        EXPECT_EQ(Activator->AcceptsEntry(Made), Case.bByDay) << Case.StartHour;
        // Same entry and same activator, so the area's state has to be read at each call and not
        // remembered from the first.
        Area->bDay = false;
        EXPECT_EQ(Activator->AcceptsEntry(Made), Case.bByNight) << Case.StartHour;
    }
}

TEST_F(FCommunityActivatorTest, TheSystemAppliesActivatorsAtOnceOrQueuedAndDropsThoseWhoseActivatorIsGone)
{
    auto* Table = NewObject<UDataTable>(World());
    // Set before the rows are added, since the table needs to know their type to store them.
    Table->SetRowStruct(FCommunityRow::StaticStruct());
    FCommunityRow Smith = RowOfPhases({"Day", "Siege"});
    Smith.SpawnPlace = ECommunityObjectType::None;
    // The two stubs expected after Siege is applied come from this quantity.
    Smith.Phases[1].Quantity = 2;
    Table->AddRow(FName("Smith"), Smith);
    Table->AddRow(FName("Guard"), RowOfPhases({"Day"}));
    FCommunityTableSource Source(Table);
    const uint32 Id = Communities->RegisterDataSource(Source);
    // Held for the whole test: the later checks read through it what each activation did to the
    // entry.
    FCommunityEntry* SmithEntry = Communities->FindEntry(Id, FName("Smith"));
    ASSERT_NE(SmithEntry, nullptr);

    auto* Siege = NewObject<UCommunity_SinleEntry_SinglePhase_PhaseActivator>(World());
    Siege->EntryName = FName("Smith");
    Siege->PhaseName = FName("Siege");
    FCommunityActivationParams Params;
    Params.CommunityId = Id;
    Params.Activator = Siege;
    EXPECT_FALSE(Communities->IsActivationApplied(Params));
    FCommunityActivationReport Report;
    Params.Report = &Report;
    // There is no tick between this call and the checks, so the phase and both stubs must be in
    // place when it returns.
    Communities->ApplyActivation(Params);
    EXPECT_EQ(SmithEntry->CurrentPhaseIndex, 1);
    EXPECT_EQ(SmithEntry->Stubs.size(), 2u);
    // The report is optional, as the first IsActivationApplied call went without one. Its created
    // ids must match the entry's in order as well as in number.
    EXPECT_EQ(Report.Created, SmithEntry->StubIds);
    EXPECT_TRUE(Communities->IsActivationApplied(Params));
    EXPECT_FALSE(Communities->IsEntryActive(Id, FName("Guard")));

    // Queued: applied on the next tick, in order; one whose activator is gone is dropped.
    auto* All = NewObject<UCommunity_Deactivate_AllEntries>(World());
    auto* Gone = NewObject<UCommunity_AllEntries_FirstPhase_Activator>(World());
    Communities->QueueActivation(Id, Gone, nullptr, FName("Test"));
    Communities->QueueActivation(Id, All, nullptr, FName("Test"));
    Gone->MarkAsGarbage();
    // Still two although one activator is already marked as garbage: the loss is dealt with when
    // the queue runs, not before.
    EXPECT_EQ(Communities->GetPendingEntryOperations().size(), 2u);
    // A time step of zero is enough, so queued operations wait for a tick and not for time to
    // pass.
    Communities->Tick(0.0f);
    EXPECT_TRUE(Communities->GetPendingEntryOperations().empty());
    EXPECT_FALSE(Communities->IsEntryActive(Id, FName("Smith")));
    EXPECT_FALSE(Communities->IsEntryActive(Id, FName("Guard")));

    // The debug views' run names the phase by number and sets the activator's names.
    auto* Debug = NewObject<UCommunity_SinleEntry_SinglePhase_PhaseActivator>(World());
    // The activator has no names yet: phase number 1 is looked up in Smith's row and stored as
    // "Siege". Smith was inactive after the tick, so its phase index of 1 below is the work of
    // this call, again without a tick.
    Communities->RunActivator(Debug, FName("Smith"), 1, FName("Debug"));
    EXPECT_EQ(Debug->PhaseName, FName("Siege"));
    EXPECT_EQ(SmithEntry->CurrentPhaseIndex, 1);
    // Smith's row has phases 0 and 1 only, so 5 is out of range and the entry must stay where it
    // was.
    Communities->RunActivator(Debug, FName("Smith"), 5, FName("Debug"));
    EXPECT_EQ(SmithEntry->CurrentPhaseIndex, 1) << "a phase the row does not have changes nothing";
}

TEST_F(FCommunityActivatorTest, TheEditorIsOfferedTheRowsAndPhasesOfTheTableOfTheVolumeHoldingTheActivator)
{
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FCommunityRow::StaticStruct());
    FCommunityRow Smith;
    Smith.Phases.resize(2);
    Smith.Phases[0].PhaseName = FName("Work");
    Smith.Phases[1].PhaseName = FName("Night");
    FCommunityRow Guard;
    Guard.Phases.resize(2);
    Guard.Phases[0].PhaseName = FName("Watch");
    Guard.Phases[1].PhaseName = FName("Work");
    Table->AddRow(FName("Smith"), Smith);
    Table->AddRow(FName("Guard"), Guard);
    // Deferred, so that the definition can be set before spawning is finished; the name options
    // need no more than the table.
    auto* Volume = World()->SpawnActorDeferred<ACommunityVolume>(ACommunityVolume::StaticClass(), FTransform());
    Volume->Definition = Table;
    // The outer is the only link between the activator and the volume's table; Loose below differs
    // in just that and gets no options.
    auto* Held = NewObject<UCommunity_SinleEntry_SinglePhase_PhaseActivator>(Volume);
    EXPECT_THAT(Held->GetEntryNameOptions(), testing::ElementsAre("Smith", "Guard"));
    EXPECT_THAT(Held->GetPhaseNameOptions(FName("Guard")), testing::ElementsAre("Watch", "Work"));
    // The first appearance in table order decides the place: Smith gives Work and Night, then
    // Guard adds Watch while its Work is dropped as a repeat.
    EXPECT_THAT(Held->GetPhaseNameOptions(), testing::ElementsAre("Work", "Night", "Watch")) << "every row's, each once";
    EXPECT_TRUE(Held->GetPhaseNameOptions(FName("Nobody")).empty());
    auto* Loose = NewObject<UCommunity_SinleEntry_SinglePhase_PhaseActivator>(World());
    EXPECT_TRUE(Loose->GetEntryNameOptions().empty()) << "no volume, no table";
}

// The population module's console variables and native tags, as the configuration and other systems address them.
#include "Core/ConsoleManager.h"
#include "PopulationConsoleVariables.h"
#include "PopulationTags.h"
#include "Tags/GameplayTagsManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Pins the population module's console variables and native tags to literal expectations. A table
// gives name, type, default, flags and help text per variable; the first test looks up each row in
// the global console manager and compares what is registered there. The second test writes
// pop.PawnLimit through that manager and reads the result from the C++ variable in
// PopulationCVars, and the third pairs native tag objects with their dotted names. The tests
// register nothing themselves, so the variables and tags have to be registered before they run.
struct FVariableRow
{
    // Serves as the lookup key, the expected result of GetName and the label in failure messages,
    // so it has to carry the full registered spelling, prefix included.
    const char* Name;
    // Also selects how Default is compared: Int and Float rows by number, Bool and String rows by
    // text.
    EConsoleVariableType Type;
    // Kept as text so that one column serves all types. Int and Float rows need text that
    // std::stof can parse, while a Bool row needs the exact characters the variable reports, 1 or
    // 0 in this table.
    const char* Default;
    // The complete flag value, not a subset: with 0 the variable must report no flags at all, and
    // an additional flag on the variable fails the row.
    uint32 Flags;
    // Compared in full, line breaks included, even a trailing one as in ov.ai.Crowd.Range.Back, so
    // an edit to a help text in the module needs the same edit here.
    const char* Help;
};

// Converted to uint32 to fit the Flags column. In this table just ov.ap.MontagesInSimulate carries
// it.
constexpr uint32 Cheat = uint32(EConsoleVariableFlags::Cheat);
// Expected on the four pop.Movement rows, pop.PawnLimit and pop.PawnLimit.Keep;
// pop.PawnLimit.SkipOrderNonOverlappingPart shares the prefix but expects 0.
constexpr uint32 Scal = uint32(EConsoleVariableFlags::Scalability);
using T = EConsoleVariableType;

// Row order has no effect on the outcome, since each row is looked up by its own name; it only
// decides which missing variable is reported first. The check runs from this table to the console
// manager, so a new variable is covered once it has a row here.
const FVariableRow VariableRows[] = {
        {"ov.ap.MontagesInSimulate", T::Int, "1", Cheat, "Show AP Montage names in editor simulate mode.\n  0: off\n  1: on"},
        {"ov.ap.ForceAnimRefresh.ClothSimDeltaTime", T::Float, "0.2", 0, "Delta time for which cloths will be simulated after animation force-refresh."},
        {"ov.ap.ForceAnimRefresh.MaxDistance", T::Float, "5000.0", 0, "Max distance at which AP animations with visibility optimization will be force-refreshed when camera changes."},
        {"ov.ai.Crowd.AutoQuantity.Day.Mul", T::Float, "-1.0", 0, "Enable automatic quantity calculation.\n<0: off\n>=0: on"},
        {"ov.ai.Crowd.AutoQuantity.Night.Mul", T::Float, "-1.0", 0, "Enable automatic quantity calculation.\n<0: off\n>=0: on"},
        {"ov.ai.Crowd.Enable", T::Int, "0", 0, "Enable Ostra Crowd.\n<=0: off\n  1: on"},
        {"ov.ai.Crowd.Grid.Override", T::String, "", 0, "Sets crowd spatial grid params.\n[empty]: off\n>=0: on"},
        {"ov.ai.Crowd.OffRoad.Enable", T::Int, "1", 0, "Enable off-road crowd spawn location generation.\n<=0: off\n  1: on"},
        {"ov.ai.Crowd.RainModifier", T::Int, "0", 0, "Enable Rain Modifier for Ostra Crowd.\n<=0: off\n  1: on"},
        {"ov.ai.Crowd.SpatialDeclustering.Enable", T::Bool, "1", 0, "Enable spatial declustering.\n<=0: off\n  1: on"},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.Enable", T::Bool, "1", 0, "Enable visibility timeout based spawn and unregister gating.\n<=0: off\n  1: on"},
        {"ov.ai.Crowd.Threat.Enable", T::Bool, "1", 0, "Enable threat-aware spawn filtering.\n<=0: off\n  1: on"},
        {"ov.ai.Crowd.CellCluster.HistorySize", T::Int, "8", 0, ""},
        {"ov.ai.Crowd.CellCluster.Lifetime", T::Float, "8.0", 0, ""},
        {"ov.ai.Crowd.CellCluster.Radius", T::Float, "450.0", 0, ""},
        {"ov.ai.Crowd.CellImportance.CloseProximityFactor", T::Float, "1.0", 0, ""},
        {"ov.ai.Crowd.CellImportance.ClusterDirectionFactor", T::Float, "0.4", 0, ""},
        {"ov.ai.Crowd.CellImportance.ClusterFactor", T::Float, "0.6", 0, ""},
        {"ov.ai.Crowd.CellImportance.DistToCameraXFactor", T::Float, "2.0", 0, ""},
        {"ov.ai.Crowd.CellImportance.DistToCameraYFactor", T::Float, "-0.2", 0, ""},
        {"ov.ai.Crowd.CellImportance.ForwardFactor", T::Float, "1.0", 0, ""},
        {"ov.ai.Crowd.CellImportance.FrustumFactor", T::Float, "1.0", 0, ""},
        {"ov.ai.Crowd.CellImportance.MoveDirFactor", T::Float, "2.0", 0, ""},
        {"ov.ai.Crowd.CellImportance.OffRoadFactor", T::Float, "-0.15", 0, ""},
        {"ov.ai.Crowd.CellImportance.PreferredSpawnRangeFactor", T::Float, "1.6", 0, ""},
        {"ov.ai.Crowd.CellImportance.ProximityFactor", T::Float, "0.1", 0, ""},
        {"ov.ai.Crowd.CellImportance.RoadAcrossViewFactor", T::Float, "0.2", 0, ""},
        {"ov.ai.Crowd.CellImportance.RoadAlongReferenceDirectionFactor", T::Float, "0.0", 0, ""},
        {"ov.ai.Crowd.CellImportance.SideEntryFactor", T::Float, "0.2", 0, ""},
        {"ov.ai.Crowd.Range.Back", T::Float, "1500.0", 0, "Sets back range of crowd system.\n"},
        {"ov.ai.Crowd.Range.CloseProximity", T::Float, "1500.0", 0, "Sets close proximity range.\n"},
        {"ov.ai.Crowd.Range.DespawnOffset", T::Float, "500.0", 0, "Sets despawn offset crowd system.\n"},
        {"ov.ai.Crowd.Range.Front", T::Float, "4200.0", 0, "Sets front range of crowd system.\n"},
        {"ov.ai.Crowd.Range.InvisibleSpawn", T::Float, "3500.0", 0, "Max distance for invisible stubs to request pawn spawn. Stubs beyond are rejected/unregistered early.\n<=0: disabled"},
        {"ov.ai.Crowd.Range.Min", T::Float, "650.0", 0, "Sets min spawn range of crowd system.\n"},
        {"ov.ai.Crowd.Range.PreferredSpawnMax", T::Float, "2900.0", 0, ""},
        {"ov.ai.Crowd.Range.PreferredSpawnMin", T::Float, "1000.0", 0, ""},
        {"ov.ai.Crowd.SpatialDeclustering.AllowedStubs", T::Int, "1", 0, "Spatial declustering allowed stubs in radius for grid cell."},
        {"ov.ai.Crowd.SpatialDeclustering.Cooldown", T::Float, "1.5", 0, "Spatial declustering cooldown for grid cell."},
        {"ov.ai.Crowd.SpatialDeclustering.Radius", T::Float, "300.0", 0, "Spatial declustering radius for grid cell."},
        {"ov.ai.Crowd.SpatialDeclustering.RejectCooldown", T::Float, "3.5", 0, "Spatial declustering reject cooldown for grid cell."},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.DespawnFarDistance", T::Float, "3000.0", 0, ""},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.DespawnFarTimeout", T::Float, "9.0", 0, ""},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.DespawnNearDistance", T::Float, "1200.0", 0, ""},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.DespawnNearTimeout", T::Float, "18.0", 0, ""},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.SpawnFarDistance", T::Float, "3000.0", 0, ""},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.SpawnFarTimeout", T::Float, "2.0", 0, ""},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.SpawnNearDistance", T::Float, "1200.0", 0, ""},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.SpawnNearTimeout", T::Float, "9.0", 0, ""},
        {"ov.ai.Crowd.StubImportance.CellFactor", T::Float, "2.0", 0, ""},
        {"ov.ai.Crowd.StubImportance.DirectionFactor", T::Float, "1.0", 0, ""},
        {"ov.ai.Crowd.StubImportance.DotToStubFactor", T::Float, "0.75", 0, ""},
        {"ov.ai.Crowd.Threat.MinSpawnDistance", T::Float, "2000.0", 0, "Min spawn distance for treat (attacking soldier, or any npc tagged as threat)."},
        {"ov.ai.Crowd.InitPawnStallTimeout", T::Float, "13.0", 0, "InitPawn stall timeout.\n<0: off\n>=0: on"},
        {"ov.ai.Crowd.PawnUnhideTimeout", T::Float, "15.0", 0, "Pawn unhiding timeout.\n<0: off\n>=0: on"},
        {"ov.ai.Crowd.VisibilityLongTestTimeout", T::Float, "0.35", 0, "Visibility long test time."},
        {"ov.ai.Crowd.VisibilityShortTestTimeout", T::Float, "0.12", 0, "Visibility short test time."},
        {"ov.ai.Crowd.WaitForPawnStallTimeout", T::Float, "13.0", 0, "WaitForPawn stall timeout.\n<0: off\n>=0: on"},
        {"ov.movement.budgeted.targetticks", T::Int, "30", 0, "Target tick count for budgeted movement."},
        {"pop.Debug.VisibleRange", T::Float, "-1.0", 0, "Debug for population visibility based optimizations, assume pawn is invisible above this range."},
        {"pop.DefaultStubExtent.XY", T::Float, "4.0", 0, "Default stub extent (X and Y)."},
        {"pop.DefaultStubExtent.Z", T::Float, "3.0", 0, "Default stub extent (Z)."},
        {"pop.Debug.DrawVisibility", T::Bool, "0", 0, "Debug draw visibility meshes."},
        {"pop.LargeStubExtent.XY", T::Float, "16.0", 0, "Large stub extent (X and Y), i.e. used for stubs with torch."},
        {"pop.LargeStubExtent.Z", T::Float, "16.0", 0, "Large stub extent (Z), i.e. used for stubs with torch."},
        {"ov.stub.MaxPostSpawnUpdateFrames", T::Int, "20", 0, "How long the stub updates post-spawn."},
        {"pop.MaxSpawnDelay", T::Float, "2.0", 0, "How many seconds spawn with animation can be delayed"},
        {"pop.Memory.SavingMode", T::Int, "0", 0, "0 = off, 1 = on, 2 = aggressive, 3 = debug verify"},
        {"pop.MinSpawnDelay", T::Float, "0.5", 0, "How many seconds spawn with animation can be delayed"},
        {"pop.Movement.MaxFullQualityPawns", T::Float, "0.4", Scal, ""},
        {"pop.Movement.MinFullQualityPawns", T::Float, "0.2", Scal, ""},
        {"pop.Movement.CloseDist", T::Float, "20.0", Scal, ""},
        {"pop.Movement.QualitySlope", T::Float, "0.05", Scal, ""},
        {"pop.PawnLimit", T::Int, "-1", Scal, "Maximum number of NPCs that can be spawned at a time. -1 = no limit. Please note that only the least important NPC Roles can be skipped."},
        {"pop.PawnLimit.Keep", T::Int, "-1", Scal, "Optimal number of NPC to keep."},
        {"pop.PawnLimit.SkipOrderNonOverlappingPart", T::Int, "30", 0, "What part of SkipOrder range is not overlaping for 'Background' and 'Last' spawn priorities (1-98)."},
        {"pop.CutsceneMode.Allowed", T::Bool, "1", 0, "Allow cutscene mode."},
        {"pop.CutsceneMode.BackgroundSpawnRangeNear", T::Float, "25.0", 0, "Fixed Near Spawn Range for background pawns in cutscene mode."},
        {"pop.Pool.Allowed", T::Bool, "0", 0, "Allow pooling."},
        {"pop.Pool.Capacity", T::Int, "20", 0, "Pool capacity."},
        {"pop.Pool.MaxRespawns", T::Int, "10", 0, "How many times can a pawn be reused."},
        {"pop.PopRange", T::Float, "-1.0", 0, "Population Pop Range in meters."},
        {"ov.stub.PostponedRevealEnabled", T::Bool, "1", 0, "If some crowd NPCs should be initially hidden."},
        {"pop.SeenRecentlySeconds", T::Float, "1.0", 0, "Time it takes to consider a pawn completely not visible."},
        {"pop.SpawnRangeNear", T::Float, "50.0", 0, "Population Near Spawn Range in meters. Used with pop.SpawnOptimization."},
        {"pop.SpawnRangeNearBg", T::Float, "50.0", 0, "Population Near Spawn Range in meters, but for background characters. Used with pop.SpawnOptimization."},
        {"pop.SpawnRangeFar", T::Float, "150.0", 0, "Population Far Spawn Range in meters."},
        {"pop.SpawnRangeNearAdaptive", T::Bool, "1", 0, "Compute Near Spawn Range dynamically based on number of spawned pawns. Used with pop.SpawnOptimization."},
        {"pop.SpawnRangeNearAdaptive.Max", T::Int, "50", 0, "Max allowed distance."},
        {"pop.SpawnRangeNearAdaptive.MaxPawns", T::Int, "100", 0, "Max allowed number of pawns."},
        {"pop.SpawnRangeNearAdaptive.Min", T::Float, "25.0", 0, "Min allowed distance."},
        {"pop.SpawnRangeNearAdaptive.PawnsSafeZone", T::Int, "10", 0, "Safe zone for number of pawns."},
        {"pop.SpawnRangeNearAdaptive.StepDecrease", T::Int, "2", 0, "Adjustemnt step when decreasing distance."},
        {"pop.SpawnRangeNearAdaptive.StepIncrease", T::Int, "1", 0, "Adjustemnt step when increasing distance."},
        {"pop.TeleportNumPawnsGCThreshold", T::Int, "20", 0, "Force GC when given number of pawns were despawned during teleport"},
        {"pop.Streaming.TestDownLength", T::Float, "57.6", 0, "Async streaming test trace - DOWN offset from Stub location."},
        {"pop.Streaming.TestMethod", T::Int, "3", 0, "0 = no test, always fail, 1 = no test, always succeed, 2 = sync trace, 3 = async trace (default)"},
        {"pop.Streaming.TestUpFactor", T::Float, "0.2", 0, "Async streaming test trace - UP offset from Stub location."},
        {"pop.VisibilityComponentsPoolEnable", T::Bool, "1", 0, "Enable visibility components pool"},
        {"pop.VisibilityComponentsPoolMaxSize", T::Int, "800", 0, "Max number of visibility components in pool"},
};
} // namespace

// Existence comes first, then the properties. A wrong property is recorded and the walk goes on,
// so a single run can list mismatches from several rows.
TEST(PopulationConsoleVariables, EachExistsOnceWithItsTypeDefaultFlagsAndHelpText)
{
    for (const FVariableRow& Row : VariableRows)
    {
        // Adds the variable's name to failures in this iteration. Without it, a mismatch in flags
        // or type would show two values but not the row they belong to.
        SCOPED_TRACE(Row.Name);
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Row.Name);
        // Has to be fatal: the lines below dereference Variable, and an EXPECT would carry on with
        // a null pointer. ASSERT returns from the test body, so the rows after a missing variable
        // stay unchecked in that run.
        ASSERT_NE(Variable, nullptr);
        EXPECT_EQ(Variable->GetName(), Row.Name);
        // On/off switches are not all of one type: ov.ai.Crowd.Enable is Int,
        // ov.ai.Crowd.Threat.Enable is Bool. Swapping them fails here even though 0 and 1 fit
        // both.
        EXPECT_EQ(Variable->GetType(), Row.Type);
        EXPECT_EQ(Variable->GetFlags(), Row.Flags);
        EXPECT_EQ(Variable->GetHelp(), Row.Help);
        // Branches on the type the row expects, not on the registered one. The type check above
        // does not stop the test, so a variable of another type still gets here and is judged by
        // the row's rule.
        if (Row.Type == T::Int || Row.Type == T::Float)
        {
            // Compares values, not spelling: 5000.0 in the table equals a default reported as 5000
            // or 5000.000000. Both sides go through the same conversion, so a fraction such as
            // 0.35 rounds alike and exact equality holds. Whole numbers up to 16777216 fit a float
            // exactly, far above the largest Int default here, 800.
            EXPECT_EQ(std::stof(Variable->GetDefaultString()), std::stof(Row.Default));
        }
        else
        {
            // Must stay text: std::stof throws std::invalid_argument on text without a number,
            // which a String variable may hold. For a Bool, a default reported as true would not
            // match the 1 in the table.
            EXPECT_EQ(Variable->GetDefaultString(), Row.Default);
        }
    }
}

// Shows that the console variable and the C++ variable share one value: the text 12 written
// through the manager arrives in PopulationCVars::PawnLimit as a number, and the reset brings back
// -1, the default in the row for pop.PawnLimit.
TEST(PopulationConsoleVariables, AReferenceVariableWritesTheValueThePopulationReads)
{
    // Comes from the console manager that the whole test program shares, so a value set through
    // this pointer outlives the test unless it is reset.
    IConsoleVariable* PawnLimit = FConsoleManager::Get().FindVariable("pop.PawnLimit");
    ASSERT_NE(PawnLimit, nullptr);
    // Fatal when the write is refused, since the next check would then say nothing about the link
    // between the two variables. 12 differs from the default -1, so a write that never arrives
    // cannot pass.
    ASSERT_TRUE(PawnLimit->Set("12", EConsoleSetBy::Scalability));
    // Not fatal, so on a mismatch the reset below still runs and no limit of 12 is left behind for
    // later tests.
    EXPECT_EQ(PopulationCVars::PawnLimit, 12);
    PawnLimit->ResetToDefault();
    // Reads the C++ variable again, because a reset has to reach it as well and not just change
    // what the console variable reports.
    EXPECT_EQ(PopulationCVars::PawnLimit, -1);
}

// Checks each tag from two sides: what the native object says about itself, and which tag the
// manager returns for the same name. Both have to agree, since a tag can be reached through the
// object or by name.
TEST(PopulationTags, TheFourNativeTagsExistUnderThePopulationModule)
{
    // Holds addresses, so the checks read the module's own tag objects rather than copies.
    // Position matters: each entry belongs to the name at the same index below.
    const FNativeGameplayTag* Tags[] = {&TAG_OstraCrowd_Modifiers_Threat, &TAG_Character_State_OneLinersBlocked,
                                        &TAG_Character_State_PlayingSpawnMontage, &TAG_Character_State_ActionPoint};
    // Needs at least as many entries as Tags, because the loop takes its bound from Tags alone; a
    // tag added there without a name here would be read past the end of this array.
    const char* Names[] = {"OstraCrowd.Modifiers.Threat", "Character.State.OneLinersBlocked", "Character.State.PlayingSpawnMontage",
                           "Character.State.ActionPoint"};
    for (size_t Index = 0; Index < std::size(Tags); ++Index)
    {
        SCOPED_TRACE(Names[Index]);
        EXPECT_EQ(Tags[Index]->GetTagNameText(), Names[Index]);
        // Module and plugin are separate properties that share the same text here, so each gets
        // its own check.
        EXPECT_EQ(Tags[Index]->GetModuleName(), "Population");
        EXPECT_EQ(Tags[Index]->GetPluginName(), "Population");
        EXPECT_EQ(Tags[Index]->GetDevComment(), "");
        // With false, Unreal raises no error for an unknown name but returns an empty tag. That
        // differs from a registered one, so a missing registration shows up as an ordinary failed
        // comparison.
        EXPECT_EQ(UGameplayTagsManager::Get().RequestGameplayTag(FName(Names[Index]), false), Tags[Index]->GetTag());
    }
}

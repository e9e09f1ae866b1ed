// The crowd's settings, read once from their console variables, and its grid of spawn cells.
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Crowd/OstraCrowdController.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

namespace
{
using FValues = FOstraCrowdSettingsValues;

// One expected variable: what the console must report about it, and how to fetch the field it
// lands in. The rows are written out by hand, so a change to a name, default or help text in the
// settings has to be repeated here.
struct FCrowdVariableRow
{
    const char* Name;
    EConsoleVariableType Type;
    // Held as a double for bools and integers too; a switch that is on by default is written as 1.
    double Default;
    // Compared character for character, line breaks included.
    const char* Help;
    // Returns a double whatever the field's type, so one comparison serves floats, integers and
    // bools; a bool reads as 0 or 1.
    std::function<double(const FValues&)> Read;
};

// Every settings variable with the field it is read into.
const std::vector<FCrowdVariableRow>& CrowdVariableRows()
{
    using T = EConsoleVariableType;
    // Built on the first call and shared afterwards. The position of a row decides the value it is
    // given in the settings test, 20 plus its index, so both loops there have to walk the same
    // order.
    static const std::vector<FCrowdVariableRow> Rows = {
        {"ov.ai.Crowd.Range.Min", T::Float, 650, "Sets min spawn range of crowd system.\n", [](const FValues& V) { return V.RangeMin; }},
        {"ov.ai.Crowd.Range.Front", T::Float, 4200, "Sets front range of crowd system.\n", [](const FValues& V) { return V.RangeFront; }},
        {"ov.ai.Crowd.Range.Back", T::Float, 1500, "Sets back range of crowd system.\n", [](const FValues& V) { return V.RangeBack; }},
        {"ov.ai.Crowd.Range.DespawnOffset", T::Float, 500, "Sets despawn offset crowd system.\n", [](const FValues& V) { return V.RangeDespawnOffset; }},
        {"ov.ai.Crowd.Range.CloseProximity", T::Float, 1500, "Sets close proximity range.\n", [](const FValues& V) { return V.RangeCloseProximity; }},
        {"ov.ai.Crowd.Range.InvisibleSpawn", T::Float, 3500,
         "Max distance for invisible stubs to request pawn spawn. Stubs beyond are rejected/unregistered early.\n<=0: disabled",
         [](const FValues& V) { return V.RangeInvisibleSpawn; }},
        {"ov.ai.Crowd.Range.PreferredSpawnMin", T::Float, 1000, "", [](const FValues& V) { return V.PreferredSpawnMin; }},
        {"ov.ai.Crowd.Range.PreferredSpawnMax", T::Float, 2900, "", [](const FValues& V) { return V.PreferredSpawnMax; }},
        {"ov.ai.Crowd.CellImportance.FrustumFactor", T::Float, 1.0, "", [](const FValues& V) { return V.CellImportance.FrustumFactor; }},
        {"ov.ai.Crowd.CellImportance.ProximityFactor", T::Float, 0.1, "", [](const FValues& V) { return V.CellImportance.ProximityFactor; }},
        {"ov.ai.Crowd.CellImportance.CloseProximityFactor", T::Float, 1.0, "", [](const FValues& V) { return V.CellImportance.CloseProximityFactor; }},
        {"ov.ai.Crowd.CellImportance.PreferredSpawnRangeFactor", T::Float, 1.6, "",
         [](const FValues& V) { return V.CellImportance.PreferredSpawnRangeFactor; }},
        {"ov.ai.Crowd.CellImportance.DistToCameraXFactor", T::Float, 2.0, "", [](const FValues& V) { return V.CellImportance.DistToCameraXFactor; }},
        {"ov.ai.Crowd.CellImportance.DistToCameraYFactor", T::Float, -0.2, "", [](const FValues& V) { return V.CellImportance.DistToCameraYFactor; }},
        {"ov.ai.Crowd.CellImportance.ForwardFactor", T::Float, 1.0, "", [](const FValues& V) { return V.CellImportance.ForwardFactor; }},
        {"ov.ai.Crowd.CellImportance.MoveDirFactor", T::Float, 2.0, "", [](const FValues& V) { return V.CellImportance.MoveDirFactor; }},
        {"ov.ai.Crowd.CellImportance.OffRoadFactor", T::Float, -0.15, "", [](const FValues& V) { return V.CellImportance.OffRoadFactor; }},
        {"ov.ai.Crowd.CellImportance.RoadAcrossViewFactor", T::Float, 0.2, "", [](const FValues& V) { return V.CellImportance.RoadAcrossViewFactor; }},
        {"ov.ai.Crowd.CellImportance.SideEntryFactor", T::Float, 0.2, "", [](const FValues& V) { return V.CellImportance.SideEntryFactor; }},
        {"ov.ai.Crowd.CellImportance.RoadAlongReferenceDirectionFactor", T::Float, 0.0, "",
         [](const FValues& V) { return V.CellImportance.RoadAlongReferenceDirectionFactor; }},
        {"ov.ai.Crowd.CellImportance.ClusterFactor", T::Float, 0.6, "", [](const FValues& V) { return V.CellImportance.ClusterFactor; }},
        {"ov.ai.Crowd.CellImportance.ClusterDirectionFactor", T::Float, 0.4, "", [](const FValues& V) { return V.CellImportance.ClusterDirectionFactor; }},
        {"ov.ai.Crowd.StubImportance.DirectionFactor", T::Float, 1.0, "", [](const FValues& V) { return V.StubImportance.DirectionFactor; }},
        {"ov.ai.Crowd.StubImportance.DotToStubFactor", T::Float, 0.75, "", [](const FValues& V) { return V.StubImportance.DotToStubFactor; }},
        {"ov.ai.Crowd.StubImportance.CellFactor", T::Float, 2.0, "", [](const FValues& V) { return V.StubImportance.CellFactor; }},
        {"ov.ai.Crowd.CellCluster.Radius", T::Float, 450, "", [](const FValues& V) { return V.CellClusterRadius; }},
        {"ov.ai.Crowd.CellCluster.Lifetime", T::Float, 8.0, "", [](const FValues& V) { return V.CellClusterLifetime; }},
        {"ov.ai.Crowd.CellCluster.HistorySize", T::Int, 8, "", [](const FValues& V) { return V.CellClusterHistorySize; }},
        {"ov.ai.Crowd.Threat.Enable", T::Bool, 1, "Enable threat-aware spawn filtering.\n<=0: off\n  1: on", [](const FValues& V) { return V.bThreatEnable; }},
        {"ov.ai.Crowd.Threat.MinSpawnDistance", T::Float, 2000, "Min spawn distance for treat (attacking soldier, or any npc tagged as threat).",
         [](const FValues& V) { return V.ThreatMinSpawnDistance; }},
        {"ov.ai.Crowd.VisibilityShortTestTimeout", T::Float, 0.12, "Visibility short test time.", [](const FValues& V) { return V.VisibilityShortTestTimeout; }},
        {"ov.ai.Crowd.VisibilityLongTestTimeout", T::Float, 0.35, "Visibility long test time.", [](const FValues& V) { return V.VisibilityLongTestTimeout; }},
        {"ov.ai.Crowd.WaitForPawnStallTimeout", T::Float, 13, "WaitForPawn stall timeout.\n<0: off\n>=0: on",
         [](const FValues& V) { return V.WaitForPawnStallTimeout; }},
        {"ov.ai.Crowd.InitPawnStallTimeout", T::Float, 13, "InitPawn stall timeout.\n<0: off\n>=0: on", [](const FValues& V) { return V.InitPawnStallTimeout; }},
        {"ov.ai.Crowd.PawnUnhideTimeout", T::Float, 15, "Pawn unhiding timeout.\n<0: off\n>=0: on", [](const FValues& V) { return V.PawnUnhideTimeout; }},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.Enable", T::Bool, 1, "Enable visibility timeout based spawn and unregister gating.\n<=0: off\n  1: on",
         [](const FValues& V) { return V.bSpawnDespawnTimeouts; }},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.SpawnNearTimeout", T::Float, 9, "", [](const FValues& V) { return V.SpawnNearTimeout; }},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.SpawnFarTimeout", T::Float, 2, "", [](const FValues& V) { return V.SpawnFarTimeout; }},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.SpawnNearDistance", T::Float, 1200, "", [](const FValues& V) { return V.SpawnNearDistance; }},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.SpawnFarDistance", T::Float, 3000, "", [](const FValues& V) { return V.SpawnFarDistance; }},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.DespawnNearTimeout", T::Float, 18, "", [](const FValues& V) { return V.DespawnNearTimeout; }},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.DespawnFarTimeout", T::Float, 9, "", [](const FValues& V) { return V.DespawnFarTimeout; }},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.DespawnNearDistance", T::Float, 1200, "", [](const FValues& V) { return V.DespawnNearDistance; }},
        {"ov.ai.Crowd.SpawnDespawnTimeouts.DespawnFarDistance", T::Float, 3000, "", [](const FValues& V) { return V.DespawnFarDistance; }},
        {"ov.ai.Crowd.SpatialDeclustering.Enable", T::Bool, 1, "Enable spatial declustering.\n<=0: off\n  1: on",
         [](const FValues& V) { return V.bSpatialDeclustering; }},
        {"ov.ai.Crowd.SpatialDeclustering.Cooldown", T::Float, 1.5, "Spatial declustering cooldown for grid cell.",
         [](const FValues& V) { return V.DeclusteringCooldown; }},
        {"ov.ai.Crowd.SpatialDeclustering.RejectCooldown", T::Float, 3.5, "Spatial declustering reject cooldown for grid cell.",
         [](const FValues& V) { return V.DeclusteringRejectCooldown; }},
        {"ov.ai.Crowd.SpatialDeclustering.Radius", T::Float, 300, "Spatial declustering radius for grid cell.",
         [](const FValues& V) { return V.DeclusteringRadius; }},
        {"ov.ai.Crowd.SpatialDeclustering.AllowedStubs", T::Int, 1, "Spatial declustering allowed stubs in radius for grid cell.",
         [](const FValues& V) { return V.DeclusteringAllowedStubs; }},
    };
    return Rows;
}

// A missing variable is only a non-fatal failure and null still comes back, so callers check the
// pointer before using it.
IConsoleVariable* CrowdVariable(std::string_view Name)
{
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
    EXPECT_NE(Variable, nullptr) << Name;
    return Variable;
}

// Sets variables for one test and puts every one back at its end.
class FCrowdVariablesTest : public ::testing::Test
{
protected:
    // A failing ASSERT_TRUE leaves this function only; the test body carries on with the variable
    // unchanged.
    void Set(std::string_view Name, std::string_view Value)
    {
        IConsoleVariable* Variable = CrowdVariable(Name);
        ASSERT_TRUE(Variable && Variable->Set(Value, EConsoleSetBy::Console)) << Name << " " << Value;
        // Reached only after the value was accepted, so a refused one leaves nothing to undo. A
        // variable set twice is listed twice and reset twice.
        Touched.push_back(Variable);
    }
    // GoogleTest runs this even after a fatal assertion in the body. Without it, changed values
    // would leak into later tests, because the variables live in the one shared console manager.
    void TearDown() override
    {
        for (IConsoleVariable* Variable : Touched)
            Variable->ResetToDefault();
    }
    std::vector<IConsoleVariable*> Touched;
};
} // namespace

// Works in two passes over the same rows. The first checks the defaults and gives each variable a
// new value; the second reads the settings again and looks for those values. A field fed by the
// wrong variable could slip through the first pass where defaults agree, such as 1500 for both
// Range.Back and Range.CloseProximity, but there the second pass sees two different numbers.
TEST_F(FCrowdVariablesTest, EverySettingHasItsVariableWithNameTypeDefaultAndHelpAndIsReadIntoItsOwnField)
{
    // Has to be read before the loop below starts setting variables, or the default comparisons
    // would see the new numbers.
    const FOstraCrowdSettings Defaults = FOstraCrowdSettings::FromConsoleVariables();
    int32 Index = 0;
    for (const FCrowdVariableRow& Row : CrowdVariableRows())
    {
        IConsoleVariable* Variable = CrowdVariable(Row.Name);
        ASSERT_NE(Variable, nullptr);
        EXPECT_EQ(Variable->GetName(), Row.Name);
        EXPECT_EQ(Variable->GetType(), Row.Type) << Row.Name;
        EXPECT_EQ(Variable->GetHelp(), Row.Help) << Row.Name;
        // No row has -12345 as its default, so a default string that doesn't parse as a number
        // fails here instead of matching by chance.
        EXPECT_NEAR(QS::ParseDouble(Variable->GetDefaultString()).value_or(-12345.0), Row.Default, 1e-6) << Row.Name;
        // The tolerance allows for float rounding: 0.1 stored as a float is not exactly the double
        // 0.1.
        EXPECT_NEAR(Row.Read(Defaults.Read), Row.Default, 1e-6) << Row.Name;
        // A distinct value per variable, so that a variable read into another's field shows (bools go off).
        Set(Row.Name, Row.Type == EConsoleVariableType::Bool ? "0" : QS::Printf("%d", 20 + Index));
        // Advances for bool rows too, so the second loop finds the same number at the same row:
        // the first row holds 20, the second 21, and so on.
        ++Index;
    }
    // No row covers this setting, so its value is checked on its own.
    EXPECT_EQ(Defaults.Read.RelocationMoveThreshold, 50.0f);

    const FOstraCrowdSettings Changed = FOstraCrowdSettings::FromConsoleVariables();
    Index = 0;
    for (const FCrowdVariableRow& Row : CrowdVariableRows())
    {
        // Exact equality is fine here, as small whole numbers have exact float representations.
        // Read is used rather than Applied because applying can limit a distance and hide the
        // number that was set.
        EXPECT_EQ(Row.Read(Changed.Read), Row.Type == EConsoleVariableType::Bool ? 0.0 : double(20 + Index)) << Row.Name;
        ++Index;
    }
}

TEST_F(FCrowdVariablesTest, TheSpawnAndDespawnDistancesAreAppliedWithinTheCrowdsReach)
{
    // Each of the four values lies outside its range, two above and two below, so both ends of the
    // limiting are exercised.
    Set("ov.ai.Crowd.SpawnDespawnTimeouts.SpawnNearDistance", "5000");
    Set("ov.ai.Crowd.SpawnDespawnTimeouts.SpawnFarDistance", "-10");
    Set("ov.ai.Crowd.SpawnDespawnTimeouts.DespawnNearDistance", "-1");
    Set("ov.ai.Crowd.SpawnDespawnTimeouts.DespawnFarDistance", "6000");
    const FOstraCrowdSettings Settings = FOstraCrowdSettings::FromConsoleVariables();
    // Read keeps the number as it was set; only Applied is limited.
    EXPECT_EQ(Settings.Read.SpawnNearDistance, 5000.0f);
    // 5000 is cut to the front range, which is at its default of 4200. The negative distances
    // below are raised to 0.
    EXPECT_EQ(Settings.Applied.SpawnNearDistance, 4200.0f);
    EXPECT_EQ(Settings.Applied.SpawnFarDistance, 0.0f);
    EXPECT_EQ(Settings.Applied.DespawnNearDistance, 0.0f);
    // Despawning reaches further than spawning: 6000 is cut to 4700, the front range of 4200 plus
    // the default despawn offset of 500.
    EXPECT_EQ(Settings.Applied.DespawnFarDistance, 4700.0f);
    EXPECT_EQ(Settings.Applied.RangeFront, 4200.0f);
}

TEST_F(FCrowdVariablesTest, AControllerKeepsTheSettingsAndGridItWasMadeWithWhileTheLiveSwitchesActAtOnce)
{
    // Made before any variable changes; this order is what lets the checks below tell kept
    // settings from freshly read ones.
    UOstraCrowdController* Controller = NewObject<UOstraCrowdController>();
    Set("ov.ai.Crowd.Range.Front", "100");
    Set("ov.ai.Crowd.Grid.Override", "150,50;2;-1;3.0");
    EXPECT_EQ(Controller->GetSettings().Applied.RangeFront, 4200.0f);
    // Three levels is the default grid; the override just set describes a single level.
    EXPECT_EQ(Controller->GetGrid().Levels.size(), 3u);

    // The three defaults are checked first, so that the changes after them are known to come from
    // the variables set here.
    EXPECT_TRUE(OstraCrowdLiveSwitches::IsOffRoadEnabled());
    EXPECT_FALSE(OstraCrowdLiveSwitches::IsRainModifierEnabled());
    EXPECT_EQ(OstraCrowdLiveSwitches::GetAutoQuantityDayMultiplier(), -1.0f);
    Set("ov.ai.Crowd.OffRoad.Enable", "0");
    Set("ov.ai.Crowd.RainModifier", "1");
    Set("ov.ai.Crowd.AutoQuantity.Night.Mul", "0.5");
    EXPECT_FALSE(OstraCrowdLiveSwitches::IsOffRoadEnabled());
    EXPECT_TRUE(OstraCrowdLiveSwitches::IsRainModifierEnabled());
    EXPECT_EQ(OstraCrowdLiveSwitches::GetAutoQuantityNightMultiplier(), 0.5f);

    // Made after the changes, so it picks up both of them: the front range of 100 and the
    // one-level grid.
    UOstraCrowdController* Later = NewObject<UOstraCrowdController>();
    EXPECT_EQ(Later->GetSettings().Applied.RangeFront, 100.0f);
    EXPECT_EQ(Later->GetGrid().Levels.size(), 1u);
    Controller->MarkAsGarbage();
    Later->MarkAsGarbage();
}

TEST(CrowdSettings, TimeoutsRunLinearlyFromTheNearToTheFarDistance)
{
    // Applies the member defaults without touching the console, so no fixture is needed to restore
    // anything.
    const FOstraCrowdSettings Settings = [] {
        FOstraCrowdSettings S;
        S.Apply();
        return S;
    }();
    struct FCase
    {
        float Distance, Spawn, Despawn;
    };
    // Near is 1200 and far is 3000. At 2100, halfway, spawning gives 9 - 7 * 0.5 = 5.5 and
    // despawning 18 - 9 * 0.5 = 13.5. Outside that stretch the nearer end's value is held: 0 gives
    // the same as 1200, and 5000 the same as 3000.
    for (const FCase& Case : {FCase{0, 9, 18}, FCase{1200, 9, 18}, FCase{2100, 5.5f, 13.5f}, FCase{3000, 2, 9}, FCase{5000, 2, 9}})
    {
        EXPECT_FLOAT_EQ(Settings.GetSpawnTimeout(Case.Distance), Case.Spawn) << Case.Distance;
        EXPECT_FLOAT_EQ(Settings.GetDespawnTimeout(Case.Distance), Case.Despawn) << Case.Distance;
    }
    // Equal distances: the far value from the far distance on, the near one below it.
    EXPECT_EQ(OstraCrowdDistanceTimeout(999, 1000, 1000, 9, 2), 9.0f);
    // With both distances at 1000 there is no stretch to interpolate over; dividing by its length
    // would be a division by zero.
    EXPECT_EQ(OstraCrowdDistanceTimeout(1000, 1000, 1000, 9, 2), 2.0f);
    // Near and far are swapped here, 2000 and 1000. The far distance decides: 1500 is past it, so
    // the result is 2 although 1500 is still below the near distance.
    EXPECT_EQ(OstraCrowdDistanceTimeout(1500, 2000, 1000, 9, 2), 2.0f);
}

TEST(CrowdGrid, TheOverrideReplacesEveryLevelParameterOrNone)
{
    // Four groups split by semicolons: a pair of numbers for the pitch, then per level the crowd
    // stub limit, the limit for other stubs and the spawn cooldown. The last three groups have one
    // entry per level.
    const std::optional<FOstraCrowdGridParameters> One = FOstraCrowdGridParameters::ParseOverride("150,50;2;-1;3.0");
    ASSERT_TRUE(One.has_value());
    FOstraCrowdGrid Grid;
    Grid.Configure(*One);
    ASSERT_EQ(Grid.Levels.size(), 1u);
    // The pair adds up to the pitch of the first level: 150 + 50 = 200.
    EXPECT_EQ(Grid.Levels[0].Pitch, 200.0f);
    EXPECT_EQ(Grid.Levels[0].MaxCrowdStubsPerCell, 2);
    EXPECT_EQ(Grid.Levels[0].MaxOtherStubsPerCell, -1);
    EXPECT_EQ(Grid.Levels[0].SpawnCooldown, 3.0f);

    const std::optional<FOstraCrowdGridParameters> Two = FOstraCrowdGridParameters::ParseOverride(" 100 , 100 ; 1, 6 ; 0,-1 ; 2, 0.25 ");
    // Blanks around numbers and separators are accepted. Two entries in each of the last three
    // groups make two levels.
    ASSERT_TRUE(Two.has_value());
    // Configuring the same grid again replaces its levels; if they were appended, the size would
    // be 3.
    Grid.Configure(*Two);
    ASSERT_EQ(Grid.Levels.size(), 2u);
    // The second level has twice the pitch of the first: 2 * (100 + 100) = 400.
    EXPECT_EQ(Grid.Levels[1].Pitch, 400.0f);
    EXPECT_EQ(Grid.Levels[1].MaxCrowdStubsPerCell, 6);
    EXPECT_EQ(Grid.Levels[1].SpawnCooldown, 0.25f);

    // In turn: a group too few or too many, one or three pitch numbers, level counts that differ,
    // empty groups, a fractional limit, limits outside the int16 range of -32768 to 32767, and
    // text for a number. Then come pitches that sum to 0 or to -200, one too large for a float, a
    // NaN, an infinite cooldown, and text with no groups at all.
    for (const char* Bad : {"150,50;2;-1", "150,50;2;-1;3.0;1", "150;2;-1;3.0", "150,50,1;2;-1;3.0", "150,50;2,2;-1;3.0", "150,50;;;",
                            "150,50;2.5;-1;3.0", "150,50;40000;-1;3.0", "150,50;2;-32769;3.0", "150,50;2;-1;x", "0,0;2;-1;3.0",
                            "-300,100;2;-1;3.0", "1e39,0;2;-1;3.0", "nan,1;2;-1;3.0", "150,50;2;-1;inf", "", "garbage"})
    {
        EXPECT_FALSE(FOstraCrowdGridParameters::ParseOverride(Bad).has_value()) << Bad;
    }
}

TEST_F(FCrowdVariablesTest, ABrokenOverrideKeepsTheDefaultGrid)
{
    // Two crowd limits stand against one entry in the other groups, so nothing of the override is
    // used. It has to be set before the controller is made, since the grid is fixed at that point.
    Set("ov.ai.Crowd.Grid.Override", "150,50;2,2;-1;3.0");
    UOstraCrowdController* Controller = NewObject<UOstraCrowdController>();
    const FOstraCrowdGrid& Grid = Controller->GetGrid();
    Controller->MarkAsGarbage();
    ASSERT_EQ(Grid.Levels.size(), 3u);
    // The default pitches double from level to level, each cell spanning two by two cells of the
    // level below.
    const float Pitches[] = {300, 600, 1200};
    const int16 Crowd[] = {1, 1, 4};
    const float Cooldowns[] = {5.0f, 1.5f, 0.5f};
    for (int32 Level = 0; Level < 3; ++Level)
    {
        EXPECT_EQ(Grid.Levels[Level].Pitch, Pitches[Level]);
        EXPECT_EQ(Grid.Levels[Level].MaxCrowdStubsPerCell, Crowd[Level]);
        EXPECT_EQ(Grid.Levels[Level].MaxOtherStubsPerCell, -1);
        EXPECT_EQ(Grid.Levels[Level].SpawnCooldown, Cooldowns[Level]);
    }
}

TEST(CrowdGrid, CellCoordinatesFloorAndStopAtTheEndsOfTheirRange)
{
    FOstraCrowdGridLevel Level;
    Level.Pitch = 300.0f;
    // Rounding goes down, not towards zero: -1 / 300 gives cell -1, where truncation would give 0
    // and make the cells around the origin share an index. 299.9 is still in cell 0.
    EXPECT_EQ(Level.GetCoords(FVector(-1, 299.9, 0)), (FIntPoint{-1, 0}));
    // A position exactly on a border belongs to the cell that starts there, so 300 is in cell 1
    // and -300 in cell -1.
    EXPECT_EQ(Level.GetCoords(FVector(300, -300, 0)), (FIntPoint{1, -1}));
    // The quotient is far outside int32, and converting such a double directly is undefined in
    // C++, so the coordinates must be limited before the conversion.
    EXPECT_EQ(Level.GetCoords(FVector(DBL_MAX, -DBL_MAX, 0)), (FIntPoint{INT32_MAX, INT32_MIN}));
    // The key has to depend on the order of the coordinates; a plain sum or XOR of the two would
    // give both cells the same key.
    EXPECT_NE(FOstraCrowdGridLevel::MakeKey({1, -1}), FOstraCrowdGridLevel::MakeKey({-1, 1}));
}

TEST(CrowdGrid, CountsRunUpTheParentsSaturatingAt127AndNeverBelowZero)
{
    // Linked by hand into a chain from Cell through Middle to Top, without a grid, so that only
    // the counting is exercised.
    FOstraCrowdCell Top, Middle, Cell;
    Middle.Parent = &Top;
    Cell.Parent = &Middle;
    // Three more than the counters can show. Each call adds to the cell and to its ancestors, so
    // all of them reach 127 and stay there instead of wrapping to a negative number.
    for (int32 Index = 0; Index < 130; ++Index)
        Cell.AddCrowdStub();
    // Counting starts at the cell it is called on and goes upwards only: Middle and Top gain one,
    // while Cell below stays at 0.
    Middle.AddOtherStub();
    EXPECT_EQ(Cell.CrowdStubsInCell, 127);
    EXPECT_EQ(Top.CrowdStubsInCell, 127);
    EXPECT_EQ(Cell.OtherStubsInCell, 0);
    EXPECT_EQ(Top.OtherStubsInCell, 1);
    // Puts the chain out of step on purpose, so that the removal meets a parent that is already at
    // zero.
    Top.CrowdStubsInCell = 0;
    Cell.RemoveCrowdStub();
    // Additions beyond 127 are not remembered: after 130 additions and one removal the count is
    // 126, not 129.
    EXPECT_EQ(Cell.CrowdStubsInCell, 126);
    EXPECT_EQ(Middle.CrowdStubsInCell, 126);
    // Stays at 0 rather than going to -1, while the cells below it are still reduced.
    EXPECT_EQ(Top.CrowdStubsInCell, 0);
}

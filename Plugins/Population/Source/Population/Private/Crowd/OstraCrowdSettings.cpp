// Every "ov.ai.Crowd." console variable but "ov.ai.Crowd.Enable" (read by the actor-stub service's start-up), the
// settings read from them and the grid override's parser.
#include "Crowd/OstraCrowdTypes.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"

#include <cmath>
#include <limits>

QS_DEFINE_LOG_CATEGORY(LogOstraCrowd, Log);

namespace
{
// Settings read when a controller is made.
TAutoConsoleVariable<float> CVarCrowdRangeMin("ov.ai.Crowd.Range.Min", 650.0f, FConsoleVariableRange{0.0, 10000000.0}, "Sets min spawn range of crowd system.\n");
// Also the ceiling for the spawn distances further down: Apply cuts them to this value, and the
// despawn distances to this value plus DespawnOffset.
TAutoConsoleVariable<float> CVarCrowdRangeFront("ov.ai.Crowd.Range.Front", 4200.0f, FConsoleVariableRange{0.0, 10000000.0}, "Sets front range of crowd system.\n");
TAutoConsoleVariable<float> CVarCrowdRangeBack("ov.ai.Crowd.Range.Back", 1500.0f, FConsoleVariableRange{0.0, 10000000.0}, "Sets back range of crowd system.\n");
TAutoConsoleVariable<float> CVarCrowdRangeDespawnOffset("ov.ai.Crowd.Range.DespawnOffset", 500.0f, FConsoleVariableRange{0.0, 10000000.0}, "Sets despawn offset crowd system.\n");
TAutoConsoleVariable<float> CVarCrowdRangeCloseProximity("ov.ai.Crowd.Range.CloseProximity", 1500.0f, FConsoleVariableRange{0.0, 10000000.0}, "Sets close proximity range.\n");
TAutoConsoleVariable<float> CVarCrowdRangeInvisibleSpawn(
    "ov.ai.Crowd.Range.InvisibleSpawn", 3500.0f, FConsoleVariableRange{-1.0, 10000000.0},
    "Max distance for invisible stubs to request pawn spawn. Stubs beyond are rejected/unregistered early.\n<=0: disabled");
TAutoConsoleVariable<float> CVarCrowdPreferredSpawnMin("ov.ai.Crowd.Range.PreferredSpawnMin", 1000.0f, FConsoleVariableRange{0.0, 10000000.0}, "");
TAutoConsoleVariable<float> CVarCrowdPreferredSpawnMax("ov.ai.Crowd.Range.PreferredSpawnMax", 2900.0f, FConsoleVariableRange{0.0, 10000000.0}, "");

// The importance factors may be negative, so a term can count against a cell as well as for it;
// two of the defaults below are negative.
TAutoConsoleVariable<float> CVarCellFrustumFactor("ov.ai.Crowd.CellImportance.FrustumFactor", 1.0f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellProximityFactor("ov.ai.Crowd.CellImportance.ProximityFactor", 0.1f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellCloseProximityFactor("ov.ai.Crowd.CellImportance.CloseProximityFactor", 1.0f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellPreferredSpawnRangeFactor("ov.ai.Crowd.CellImportance.PreferredSpawnRangeFactor", 1.6f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellDistToCameraXFactor("ov.ai.Crowd.CellImportance.DistToCameraXFactor", 2.0f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellDistToCameraYFactor("ov.ai.Crowd.CellImportance.DistToCameraYFactor", -0.2f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellForwardFactor("ov.ai.Crowd.CellImportance.ForwardFactor", 1.0f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellMoveDirFactor("ov.ai.Crowd.CellImportance.MoveDirFactor", 2.0f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellOffRoadFactor("ov.ai.Crowd.CellImportance.OffRoadFactor", -0.15f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellRoadAcrossViewFactor("ov.ai.Crowd.CellImportance.RoadAcrossViewFactor", 0.2f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellSideEntryFactor("ov.ai.Crowd.CellImportance.SideEntryFactor", 0.2f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellRoadAlongReferenceDirectionFactor("ov.ai.Crowd.CellImportance.RoadAlongReferenceDirectionFactor", 0.0f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellClusterFactor("ov.ai.Crowd.CellImportance.ClusterFactor", 0.6f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarCellClusterDirectionFactor("ov.ai.Crowd.CellImportance.ClusterDirectionFactor", 0.4f, FConsoleVariableRange{-100.0, 100.0}, "");

TAutoConsoleVariable<float> CVarStubDirectionFactor("ov.ai.Crowd.StubImportance.DirectionFactor", 1.0f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarStubDotToStubFactor("ov.ai.Crowd.StubImportance.DotToStubFactor", 0.75f, FConsoleVariableRange{-100.0, 100.0}, "");
TAutoConsoleVariable<float> CVarStubCellFactor("ov.ai.Crowd.StubImportance.CellFactor", 2.0f, FConsoleVariableRange{-100.0, 100.0}, "");

TAutoConsoleVariable<float> CVarCellClusterRadius("ov.ai.Crowd.CellCluster.Radius", 450.0f, FConsoleVariableRange{0.0, 10000000.0}, "");
TAutoConsoleVariable<float> CVarCellClusterLifetime("ov.ai.Crowd.CellCluster.Lifetime", 8.0f, FConsoleVariableRange{0.0, 3600.0}, "");
TAutoConsoleVariable<int32> CVarCellClusterHistorySize("ov.ai.Crowd.CellCluster.HistorySize", 8, "");

TAutoConsoleVariable<bool> CVarCrowdThreatEnable("ov.ai.Crowd.Threat.Enable", true, "Enable threat-aware spawn filtering.\n<=0: off\n  1: on");
TAutoConsoleVariable<float> CVarCrowdThreatMinSpawnDistance(
    "ov.ai.Crowd.Threat.MinSpawnDistance", 2000.0f, FConsoleVariableRange{0.0, 10000000.0}, "Min spawn distance for treat (attacking soldier, or any npc tagged as threat).");
TAutoConsoleVariable<float> CVarCrowdVisibilityShortTestTimeout("ov.ai.Crowd.VisibilityShortTestTimeout", 0.12f, FConsoleVariableRange{0.0, 60.0}, "Visibility short test time.");
TAutoConsoleVariable<float> CVarCrowdVisibilityLongTestTimeout("ov.ai.Crowd.VisibilityLongTestTimeout", 0.35f, FConsoleVariableRange{0.0, 60.0}, "Visibility long test time.");
// The lower bound of -1 leaves room for the negative values that switch this timeout off; the two
// timeouts after it follow the same pattern.
TAutoConsoleVariable<float> CVarCrowdWaitForPawnStallTimeout("ov.ai.Crowd.WaitForPawnStallTimeout", 13.0f, FConsoleVariableRange{-1.0, 3600.0}, "WaitForPawn stall timeout.\n<0: off\n>=0: on");
TAutoConsoleVariable<float> CVarCrowdInitPawnStallTimeout("ov.ai.Crowd.InitPawnStallTimeout", 13.0f, FConsoleVariableRange{-1.0, 3600.0}, "InitPawn stall timeout.\n<0: off\n>=0: on");
TAutoConsoleVariable<float> CVarCrowdPawnUnhideTimeout("ov.ai.Crowd.PawnUnhideTimeout", 15.0f, FConsoleVariableRange{-1.0, 3600.0}, "Pawn unhiding timeout.\n<0: off\n>=0: on");

TAutoConsoleVariable<bool> CVarCrowdSpawnDespawnTimeouts("ov.ai.Crowd.SpawnDespawnTimeouts.Enable", true,
                                                         "Enable visibility timeout based spawn and unregister gating.\n<=0: off\n  1: on");
// The near and far pairs are the ends of a straight line that OstraCrowdDistanceTimeout evaluates.
// With these defaults a spawn timeout falls from 9 at distance 1200 to 2 at distance 3000.
TAutoConsoleVariable<float> CVarCrowdSpawnNearTimeout("ov.ai.Crowd.SpawnDespawnTimeouts.SpawnNearTimeout", 9.0f, FConsoleVariableRange{0.0, 3600.0}, "");
TAutoConsoleVariable<float> CVarCrowdSpawnFarTimeout("ov.ai.Crowd.SpawnDespawnTimeouts.SpawnFarTimeout", 2.0f, FConsoleVariableRange{0.0, 3600.0}, "");
// Negative distances are accepted here, but Apply raises them to 0 before they are used for a
// timeout.
TAutoConsoleVariable<float> CVarCrowdSpawnNearDistance("ov.ai.Crowd.SpawnDespawnTimeouts.SpawnNearDistance", 1200.0f, FConsoleVariableRange{-10000000.0, 10000000.0}, "");
TAutoConsoleVariable<float> CVarCrowdSpawnFarDistance("ov.ai.Crowd.SpawnDespawnTimeouts.SpawnFarDistance", 3000.0f, FConsoleVariableRange{-10000000.0, 10000000.0}, "");
TAutoConsoleVariable<float> CVarCrowdDespawnNearTimeout("ov.ai.Crowd.SpawnDespawnTimeouts.DespawnNearTimeout", 18.0f, FConsoleVariableRange{0.0, 3600.0}, "");
TAutoConsoleVariable<float> CVarCrowdDespawnFarTimeout("ov.ai.Crowd.SpawnDespawnTimeouts.DespawnFarTimeout", 9.0f, FConsoleVariableRange{0.0, 3600.0}, "");
TAutoConsoleVariable<float> CVarCrowdDespawnNearDistance("ov.ai.Crowd.SpawnDespawnTimeouts.DespawnNearDistance", 1200.0f, FConsoleVariableRange{-10000000.0, 10000000.0}, "");
TAutoConsoleVariable<float> CVarCrowdDespawnFarDistance("ov.ai.Crowd.SpawnDespawnTimeouts.DespawnFarDistance", 3000.0f, FConsoleVariableRange{-10000000.0, 10000000.0}, "");

TAutoConsoleVariable<bool> CVarCrowdSpatialDeclustering("ov.ai.Crowd.SpatialDeclustering.Enable", true,
                                                        "Enable spatial declustering.\n<=0: off\n  1: on");
TAutoConsoleVariable<float> CVarCrowdDeclusteringCooldown("ov.ai.Crowd.SpatialDeclustering.Cooldown", 1.5f, FConsoleVariableRange{0.0, 3600.0},
                                                          "Spatial declustering cooldown for grid cell.");
TAutoConsoleVariable<float> CVarCrowdDeclusteringRejectCooldown("ov.ai.Crowd.SpatialDeclustering.RejectCooldown", 3.5f, FConsoleVariableRange{0.0, 3600.0},
                                                                "Spatial declustering reject cooldown for grid cell.");
TAutoConsoleVariable<float> CVarCrowdDeclusteringRadius("ov.ai.Crowd.SpatialDeclustering.Radius", 300.0f, FConsoleVariableRange{0.0, 10000000.0}, "Spatial declustering radius for grid cell.");
TAutoConsoleVariable<int32> CVarCrowdDeclusteringAllowedStubs("ov.ai.Crowd.SpatialDeclustering.AllowedStubs", 1,
                                                              "Spatial declustering allowed stubs in radius for grid cell.");

// Read as they are used.
TAutoConsoleVariable<int32> CVarCrowdOffRoadEnable("ov.ai.Crowd.OffRoad.Enable", 1, "Enable off-road crowd spawn location generation.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarCrowdRainModifier("ov.ai.Crowd.RainModifier", 0, "Enable Rain Modifier for Ostra Crowd.\n<=0: off\n  1: on");
// The default of -1 is the off state, which is why the range starts below zero; 0 is a valid
// multiplier and counts as on.
TAutoConsoleVariable<float> CVarCrowdAutoQuantityDayMul("ov.ai.Crowd.AutoQuantity.Day.Mul", -1.0f, FConsoleVariableRange{-1.0, 100.0},
                                                        "Enable automatic quantity calculation.\n<0: off\n>=0: on");
TAutoConsoleVariable<float> CVarCrowdAutoQuantityNightMul("ov.ai.Crowd.AutoQuantity.Night.Mul", -1.0f, FConsoleVariableRange{-1.0, 100.0},
                                                          "Enable automatic quantity calculation.\n<0: off\n>=0: on");
// Example: "1000,200;4,8;2,4;1.5,3" describes two levels with pitches 1200 and 2400, at most 4 and
// 8 crowd stubs, 2 and 4 other stubs, and cooldowns 1.5 and 3.
TAutoConsoleVariable<FString> CVarCrowdGridOverride("ov.ai.Crowd.Grid.Override", "", "Sets crowd spatial grid params.\n[empty]: off\n>=0: on");
} // namespace

// Takes a snapshot: the console values go into Read, and Apply then derives Applied from them. A
// console variable changed afterwards has no effect on settings already built, unlike the live
// switches below, which read theirs at each call.
FOstraCrowdSettings FOstraCrowdSettings::FromConsoleVariables()
{
    FOstraCrowdSettings Settings;
    // R refers to Settings.Read, so the assignments below fill the raw values only. A new setting
    // needs its console variable, its field and a line here.
    FOstraCrowdSettingsValues& R = Settings.Read;
    R.RangeMin = CVarCrowdRangeMin.GetValueOnGameThread();
    R.RangeFront = CVarCrowdRangeFront.GetValueOnGameThread();
    R.RangeBack = CVarCrowdRangeBack.GetValueOnGameThread();
    R.RangeDespawnOffset = CVarCrowdRangeDespawnOffset.GetValueOnGameThread();
    R.RangeCloseProximity = CVarCrowdRangeCloseProximity.GetValueOnGameThread();
    R.RangeInvisibleSpawn = CVarCrowdRangeInvisibleSpawn.GetValueOnGameThread();
    R.PreferredSpawnMin = CVarCrowdPreferredSpawnMin.GetValueOnGameThread();
    R.PreferredSpawnMax = CVarCrowdPreferredSpawnMax.GetValueOnGameThread();
    FOstraCrowdCellImportanceFactors& C = R.CellImportance;
    C.FrustumFactor = CVarCellFrustumFactor.GetValueOnGameThread();
    C.ProximityFactor = CVarCellProximityFactor.GetValueOnGameThread();
    C.CloseProximityFactor = CVarCellCloseProximityFactor.GetValueOnGameThread();
    C.PreferredSpawnRangeFactor = CVarCellPreferredSpawnRangeFactor.GetValueOnGameThread();
    C.DistToCameraXFactor = CVarCellDistToCameraXFactor.GetValueOnGameThread();
    C.DistToCameraYFactor = CVarCellDistToCameraYFactor.GetValueOnGameThread();
    C.ForwardFactor = CVarCellForwardFactor.GetValueOnGameThread();
    C.MoveDirFactor = CVarCellMoveDirFactor.GetValueOnGameThread();
    C.OffRoadFactor = CVarCellOffRoadFactor.GetValueOnGameThread();
    C.RoadAcrossViewFactor = CVarCellRoadAcrossViewFactor.GetValueOnGameThread();
    C.SideEntryFactor = CVarCellSideEntryFactor.GetValueOnGameThread();
    C.RoadAlongReferenceDirectionFactor = CVarCellRoadAlongReferenceDirectionFactor.GetValueOnGameThread();
    C.ClusterFactor = CVarCellClusterFactor.GetValueOnGameThread();
    C.ClusterDirectionFactor = CVarCellClusterDirectionFactor.GetValueOnGameThread();
    R.StubImportance.DirectionFactor = CVarStubDirectionFactor.GetValueOnGameThread();
    R.StubImportance.DotToStubFactor = CVarStubDotToStubFactor.GetValueOnGameThread();
    R.StubImportance.CellFactor = CVarStubCellFactor.GetValueOnGameThread();
    R.CellClusterRadius = CVarCellClusterRadius.GetValueOnGameThread();
    R.CellClusterLifetime = CVarCellClusterLifetime.GetValueOnGameThread();
    R.CellClusterHistorySize = CVarCellClusterHistorySize.GetValueOnGameThread();
    R.bThreatEnable = CVarCrowdThreatEnable.GetValueOnGameThread();
    R.ThreatMinSpawnDistance = CVarCrowdThreatMinSpawnDistance.GetValueOnGameThread();
    R.VisibilityShortTestTimeout = CVarCrowdVisibilityShortTestTimeout.GetValueOnGameThread();
    R.VisibilityLongTestTimeout = CVarCrowdVisibilityLongTestTimeout.GetValueOnGameThread();
    R.WaitForPawnStallTimeout = CVarCrowdWaitForPawnStallTimeout.GetValueOnGameThread();
    R.InitPawnStallTimeout = CVarCrowdInitPawnStallTimeout.GetValueOnGameThread();
    R.PawnUnhideTimeout = CVarCrowdPawnUnhideTimeout.GetValueOnGameThread();
    R.bSpawnDespawnTimeouts = CVarCrowdSpawnDespawnTimeouts.GetValueOnGameThread();
    R.SpawnNearTimeout = CVarCrowdSpawnNearTimeout.GetValueOnGameThread();
    R.SpawnFarTimeout = CVarCrowdSpawnFarTimeout.GetValueOnGameThread();
    R.SpawnNearDistance = CVarCrowdSpawnNearDistance.GetValueOnGameThread();
    R.SpawnFarDistance = CVarCrowdSpawnFarDistance.GetValueOnGameThread();
    R.DespawnNearTimeout = CVarCrowdDespawnNearTimeout.GetValueOnGameThread();
    R.DespawnFarTimeout = CVarCrowdDespawnFarTimeout.GetValueOnGameThread();
    R.DespawnNearDistance = CVarCrowdDespawnNearDistance.GetValueOnGameThread();
    R.DespawnFarDistance = CVarCrowdDespawnFarDistance.GetValueOnGameThread();
    R.bSpatialDeclustering = CVarCrowdSpatialDeclustering.GetValueOnGameThread();
    R.DeclusteringCooldown = CVarCrowdDeclusteringCooldown.GetValueOnGameThread();
    R.DeclusteringRejectCooldown = CVarCrowdDeclusteringRejectCooldown.GetValueOnGameThread();
    R.DeclusteringRadius = CVarCrowdDeclusteringRadius.GetValueOnGameThread();
    R.DeclusteringAllowedStubs = CVarCrowdDeclusteringAllowedStubs.GetValueOnGameThread();
    // A constant, not a console variable, but it is stored in Read like the rest so that Apply
    // carries it over.
    R.RelocationMoveThreshold = 50.0f;
    // Has to stay last: Apply copies the whole of Read, so a value assigned after it would be
    // absent from Applied.
    Settings.Apply();
    return Settings;
}

// Rebuilds Applied from Read and limits the four timeout distances to the range in which they can
// matter. Because it starts from the raw values each time, repeated calls give the same result,
// and raising RangeFront again restores distances that a smaller one had cut.
void FOstraCrowdSettings::Apply()
{
    Applied = Read;
    const float SpawnReach = Applied.RangeFront;
    // Despawning reaches further than spawning by the offset. With RangeFront 2000 and offset 500,
    // a far distance of 3000 becomes 2000 for spawning and 2500 for despawning.
    const float DespawnReach = Applied.RangeFront + Applied.RangeDespawnOffset;
    // The floor of 0 is applied last, so even a negative reach yields 0 and not a negative
    // distance.
    const auto Clamp = [](float Value, float Reach) { return std::max(std::min(Value, Reach), 0.0f); };
    Applied.SpawnNearDistance = Clamp(Applied.SpawnNearDistance, SpawnReach);
    Applied.SpawnFarDistance = Clamp(Applied.SpawnFarDistance, SpawnReach);
    Applied.DespawnNearDistance = Clamp(Applied.DespawnNearDistance, DespawnReach);
    Applied.DespawnFarDistance = Clamp(Applied.DespawnFarDistance, DespawnReach);
}

// Blends between two timeouts by distance and holds the end values outside the near and far
// distances, so the result never leaves the span between the two timeouts.
float OstraCrowdDistanceTimeout(float Distance, float NearDistance, float FarDistance, float NearTimeout, float FarTimeout)
{
    // Equal or reversed distances give no slope to follow and would divide by zero or run
    // backwards, so the result becomes a step at FarDistance. This happens when Apply cuts both to
    // the same reach: with RangeFront 1000 the spawn defaults both become 1000.
    if (FarDistance - NearDistance < 1e-8f)
    {
        return Distance >= FarDistance ? FarTimeout : NearTimeout;
    }
    if (Distance <= NearDistance)
    {
        return NearTimeout;
    }
    if (Distance >= FarDistance)
    {
        return FarTimeout;
    }
    // The checks above leave Alpha strictly between the two ends. At 2100 between 1200 and 3000 it
    // is 900 / 1800 = 0.5, so timeouts 9 and 2 give 9 - 7 * 0.5 = 5.5.
    const float Alpha = (Distance - NearDistance) / (FarDistance - NearDistance);
    return NearTimeout + (FarTimeout - NearTimeout) * Alpha;
}

// Uses Applied and not Read, so the distances are already limited to RangeFront.
float FOstraCrowdSettings::GetSpawnTimeout(float Distance) const
{
    return OstraCrowdDistanceTimeout(Distance, Applied.SpawnNearDistance, Applied.SpawnFarDistance, Applied.SpawnNearTimeout, Applied.SpawnFarTimeout);
}

// Same curve with the despawn values, whose distances may reach past RangeFront by the despawn
// offset. The defaults give 13.5 at distance 2100, halfway between 18 and 9.
float FOstraCrowdSettings::GetDespawnTimeout(float Distance) const
{
    return OstraCrowdDistanceTimeout(Distance, Applied.DespawnNearDistance, Applied.DespawnFarDistance, Applied.DespawnNearTimeout,
                                     Applied.DespawnFarTimeout);
}

// These four functions read their console variable at each call, so a change shows at the next
// call without new settings being built.
bool OstraCrowdLiveSwitches::IsOffRoadEnabled() { return CVarCrowdOffRoadEnable.GetValueOnGameThread() != 0; }
bool OstraCrowdLiveSwitches::IsRainModifierEnabled() { return CVarCrowdRainModifier.GetValueOnGameThread() != 0; }
// A negative value, the off state, is returned as it is, so a caller has to test the sign before
// multiplying.
float OstraCrowdLiveSwitches::GetAutoQuantityDayMultiplier() { return CVarCrowdAutoQuantityDayMul.GetValueOnGameThread(); }
float OstraCrowdLiveSwitches::GetAutoQuantityNightMultiplier() { return CVarCrowdAutoQuantityNightMul.GetValueOnGameThread(); }

namespace
{
// Returns nothing for text that is not a number and for infinity or NaN, so the caller can refuse
// the whole override.
std::optional<float> ParseCrowdGridFloat(std::string_view Text)
{
    const std::optional<double> Value = QS::ParseDouble(Text);
    if (!Value || !std::isfinite(*Value))
    {
        return std::nullopt;
    }
    return float(*Value);
}

std::optional<int16> ParseCrowdGridCount(std::string_view Text)
{
    const std::optional<int64> Value = QS::ParseInt(Text);
    // The range is checked in 64 bits before narrowing; cast directly, 40000 would wrap to -25536.
    // Negative counts down to -32768 are accepted.
    if (!Value || *Value < std::numeric_limits<int16>::min() || *Value > std::numeric_limits<int16>::max())
    {
        return std::nullopt;
    }
    return int16(*Value);
}
} // namespace

// Reads four groups split by semicolons: the two sizes, then crowd limits, other limits and
// cooldowns, with one entry per grid level. It is all or nothing: one bad entry anywhere yields
// nullopt, so no half-read grid gets out.
std::optional<FOstraCrowdGridParameters> FOstraCrowdGridParameters::ParseOverride(std::string_view Text)
{
    const std::vector<FString> Groups = QS::Split(Text, ";", false);
    if (Groups.size() != 4)
    {
        return std::nullopt;
    }
    const std::vector<FString> Sizes = QS::Split(Groups[0], ",", false);
    const std::vector<FString> Crowd = QS::Split(Groups[1], ",", false);
    const std::vector<FString> Other = QS::Split(Groups[2], ",", false);
    const std::vector<FString> Cooldown = QS::Split(Groups[3], ",", false);
    // The loop below reads the three level lists with one index, so they must be equally long, and
    // at least one level is required.
    if (Sizes.size() != 2 || Crowd.empty() || Crowd.size() != Other.size() || Crowd.size() != Cooldown.size())
    {
        return std::nullopt;
    }
    FOstraCrowdGridParameters Parameters;
    const std::optional<float> Core = ParseCrowdGridFloat(Sizes[0]);
    const std::optional<float> Gap = ParseCrowdGridFloat(Sizes[1]);
    // The sum is the pitch of the lowest level, by which GetCoords divides, so it must be finite
    // and above zero. Only the sum is tested: sizes 1000 and -200 pass with a pitch of 800.
    if (!Core || !Gap || !std::isfinite(*Core + *Gap) || !(*Core + *Gap > 0.0f))
    {
        return std::nullopt;
    }
    Parameters.CellCoreSize = *Core;
    Parameters.CellGap = *Gap;
    // The lists are emptied first because push_back appends, and levels a default object may hold
    // would otherwise come before the parsed ones.
    Parameters.MaxCrowdStubsPerCell.clear();
    Parameters.MaxOtherStubsPerCell.clear();
    Parameters.SpawnCooldown.clear();
    for (size_t Index = 0; Index < Crowd.size(); ++Index)
    {
        const std::optional<int16> CrowdCount = ParseCrowdGridCount(Crowd[Index]);
        const std::optional<int16> OtherCount = ParseCrowdGridCount(Other[Index]);
        const std::optional<float> LevelCooldown = ParseCrowdGridFloat(Cooldown[Index]);
        if (!CrowdCount || !OtherCount || !LevelCooldown)
        {
            return std::nullopt;
        }
        Parameters.MaxCrowdStubsPerCell.push_back(*CrowdCount);
        Parameters.MaxOtherStubsPerCell.push_back(*OtherCount);
        Parameters.SpawnCooldown.push_back(*LevelCooldown);
    }
    return Parameters;
}

// Falls back to default parameters in two cases: silently when no override is set, and with a
// warning when the text does not parse. The caller receives a usable set either way and cannot
// tell the cases apart.
FOstraCrowdGridParameters FOstraCrowdGridParameters::FromConsoleVariable()
{
    const FString Text = CVarCrowdGridOverride.GetValueOnGameThread();
    if (Text.empty())
    {
        return {};
    }
    if (std::optional<FOstraCrowdGridParameters> Parameters = ParseOverride(Text))
    {
        return *Parameters;
    }
    QS_LOG(LogOstraCrowd, Warning, "ov.ai.Crowd.Grid.Override '%s' is not 'core,gap;crowd,...;other,...;cooldown,...': the default grid stays.",
           Text.c_str());
    return {};
}

// Sets up one level per entry of MaxCrowdStubsPerCell; the other two lists must be at least as
// long, which ParseOverride ensures. Old levels are destroyed together with their cells, so cell
// pointers obtained earlier must not be used afterwards.
void FOstraCrowdGrid::Configure(const FOstraCrowdGridParameters& Parameters)
{
    CellCoreSize = Parameters.CellCoreSize;
    CellGap = Parameters.CellGap;
    Levels.clear();
    Levels.resize(Parameters.MaxCrowdStubsPerCell.size());
    float Pitch = CellCoreSize + CellGap;
    // The pitch doubles with each level, for example 1200, 2400, 4800, so a cell covers exactly
    // two by two cells of the level below.
    for (size_t Index = 0; Index < Levels.size(); ++Index, Pitch *= 2.0f)
    {
        Levels[Index].Pitch = Pitch;
        Levels[Index].MaxCrowdStubsPerCell = Parameters.MaxCrowdStubsPerCell[Index];
        Levels[Index].MaxOtherStubsPerCell = Parameters.MaxOtherStubsPerCell[Index];
        Levels[Index].SpawnCooldown = Parameters.SpawnCooldown[Index];
    }
}

// Gives each empty level its storage ahead of use. Configure must have run before, since the loop
// only visits levels that exist.
void FOstraCrowdGrid::ReserveCells()
{
    // A level holds a quarter of the cells of the one below.
    uint64 Reserved = ReservedLevel0Cells;
    for (FOstraCrowdGridLevel& Level : Levels)
    {
        // A level that holds cells already has its room (and its cells are pointed at).
        if (Level.Cells.empty())
        {
            Level.Cells.reserve(Reserved);
            // Reserving alone need not create the cells themselves, so placeholders under keys 0
            // to Reserved - 1 make the container go through that many insertions now.
            for (uint64 Key = 0; Key < Reserved; ++Key)
                Level.Cells.try_emplace(Key);
            // The placeholders must go, or Find could return one as a real cell for coordinates
            // whose key matches.
            Level.Cells.clear();
        }
        // A quarter, because doubling the pitch doubles both sides of a cell. The floor of 16
        // keeps high levels from shrinking to nothing: 1024 leads to 256, 64, 16 and then 16
        // again. It also runs for skipped levels, so the later ones still get their proper share.
        Reserved = std::max<uint64>(Reserved / 4, 16);
    }
}

// Maps a location to the cell that contains it, using X and Y only, so places above one another
// share a cell. Pitch must not be zero; Configure sets it.
FIntPoint FOstraCrowdGridLevel::GetCoords(const FVector& Location) const
{
    // Far beyond any reachable place (an unset placement is the largest double) the coordinates stop at the ends
    // of their range instead of overflowing.
    const auto ToCoord = [this](double Value) {
        // Rounds down and not towards zero, so cells keep their width across the origin. With
        // pitch 1200, 2500 falls in cell 2 and -100 in cell -1; truncation would put -100 in cell
        // 0 along with 100.
        const double Cell = std::floor(Value / Pitch);
        // Written as a negated comparison so that NaN, which fails every ordered comparison, also
        // ends at the minimum and does not reach the cast.
        if (!(Cell >= double(std::numeric_limits<int32>::min())))
            return std::numeric_limits<int32>::min();
        if (Cell > double(std::numeric_limits<int32>::max()))
            return std::numeric_limits<int32>::max();
        // Only values within the int32 range get here; converting a double outside it would be
        // undefined behaviour.
        return int32(Cell);
    };
    return FIntPoint{ToCoord(Location.X), ToCoord(Location.Y)};
}

// Looks a cell up without creating it, and returns null if the level holds none there. The pointer
// leads to the stored cell, so changes through it change the grid.
FOstraCrowdCell* FOstraCrowdGridLevel::Find(FIntPoint Coords)
{
    const auto It = Cells.find(MakeKey(Coords));
    return It == Cells.end() ? nullptr : &It->second;
}

// The same lookup for a const level, giving a cell that can be read but not changed.
const FOstraCrowdCell* FOstraCrowdGridLevel::Find(FIntPoint Coords) const
{
    const auto It = Cells.find(MakeKey(Coords));
    return It == Cells.end() ? nullptr : &It->second;
}

namespace
{
// Stops at 127, the int8 maximum; one more step would wrap to -128 and make a full cell look
// empty.
void AddSaturating(int8& Counter) { Counter = Counter < std::numeric_limits<int8>::max() ? int8(Counter + 1) : Counter; }
// Stops at 0, so a removal with no matching addition cannot leave a negative count behind.
void RemoveFloored(int8& Counter) { Counter = Counter > 0 ? int8(Counter - 1) : int8(0); }
} // namespace

// Counts the stub in this cell and in each ancestor, so a cell's count includes the stubs added in
// the cells below it and a limit can be checked at one level without visiting children. In a
// three-level grid, adding to a lowest cell raises three counters.
void FOstraCrowdCell::AddCrowdStub()
{
    // The walk ends at the cell whose Parent is null, so Parent links must be set before stubs are
    // counted and must not form a loop.
    for (FOstraCrowdCell* Cell = this; Cell; Cell = Cell->Parent)
        AddSaturating(Cell->CrowdStubsInCell);
}

// Undoes AddCrowdStub along the same chain. It has to be called on the cell the stub was added to:
// another cell would lower the wrong counters, and the floor at 0 would hide the mistake.
void FOstraCrowdCell::RemoveCrowdStub()
{
    for (FOstraCrowdCell* Cell = this; Cell; Cell = Cell->Parent)
        RemoveFloored(Cell->CrowdStubsInCell);
}

// Follows the same chain as AddCrowdStub but raises the separate count of other stubs, since the
// grid parameters limit the two kinds independently.
void FOstraCrowdCell::AddOtherStub()
{
    for (FOstraCrowdCell* Cell = this; Cell; Cell = Cell->Parent)
        AddSaturating(Cell->OtherStubsInCell);
}

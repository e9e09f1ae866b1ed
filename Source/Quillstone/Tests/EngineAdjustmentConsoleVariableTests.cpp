/*
 * Holds a table of console variables against the process-wide registry. The first test looks up
 * each row by name and compares type, default, flags and help text, and also the current value
 * where nothing has set it since construction. The second sets one variable through a console line
 * and resets it, then shows that two read-only switches refuse a console set, keep their value and
 * log the refusal.
 */
#include "Core/ConsoleManager.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

// The engine switches the game tunes live in the platform areas, the fog-scattering plug-in, the appearance and
// the lip-sync component; the game's tests link all of them, so one table checks them where they meet.
namespace
{
// The flags are cast to plain integers so that they can be joined with | and compared with what
// GetFlags returns.
constexpr uint32 EngineAdjustRT = uint32(EConsoleVariableFlags::RenderThreadSafe);
constexpr uint32 EngineAdjustScalability = uint32(EConsoleVariableFlags::Scalability);
constexpr uint32 EngineAdjustScalabilityRT = EngineAdjustScalability | EngineAdjustRT;
// The two rows that use this combination are the switches the second test tries to set from the
// console.
constexpr uint32 EngineAdjustReadOnlyRT = uint32(EConsoleVariableFlags::ReadOnly) | EngineAdjustRT;

// One expected variable. The rows fill the fields by position, and three of them are plain text,
// so swapping two of those here would still compile while every row changed its meaning.
struct FEngineAdjustmentRow
{
    const char* Name;
    // The type also settles how the default must be spelled. The row for
    // r.Shadow.ov.DistanceScaleMultiplier.Enable is a Float, so it expects "0.0", where an Int row
    // would expect "0".
    EConsoleVariableType Type;
    // As the registry writes the value: integers and booleans in decimal, floats with at least one decimal.
    const char* Default;
    // The complete flag set, compared for equality: an extra flag fails the row just as a lost one
    // does, and 0 means that no flag may be set.
    uint32 Flags;
    // Compared in full, line breaks included; the text for r.SSFS.Radius ends in one, and dropping
    // it would fail that row.
    const char* Help;
};

// The expected values are written out by hand, so a changed default, flag or help text needs the
// same change here. A variable without a row is not checked by the first test.
const FEngineAdjustmentRow EngineAdjustmentRows[] = {
    // The fog-scattering plug-in.
    {"r.SSFS", EConsoleVariableType::Int, "1", EngineAdjustScalabilityRT, "Enable or disable the Screen Space Fog Scattering post process effect."},
    {"r.SSFS.PassAmount", EConsoleVariableType::Int, "8", EngineAdjustScalabilityRT,
     "Number of passes to render the Scattering effect.\nRecommended values: 8 for Full HD, 9 for QHD, 10 for 4K resolutions.\nMax number of passes is clamped to 12."},
    {"r.SSFS.Radius", EConsoleVariableType::Float, "0.9", EngineAdjustRT,
     "The progressive radius of the scattering effect.\nCan be used to visibly increase (or decrease) the effect while staying with certain fog density.\nRecommended values are between 0.8-0.99.\n"},
    {"r.SSFS.Intensity", EConsoleVariableType::Float, "1.0", EngineAdjustRT, "Intensity of the effect scaled by the Exponential Height Fog density values."},
    {"r.SSFS.FullPrecision", EConsoleVariableType::Int, "1", EngineAdjustScalabilityRT,
     "Enables using full precision HDR render passes for the scattering effect.\nDisabling can save on performance, but might introduce some color loss."},
    {"r.SSFS.HighQuality", EConsoleVariableType::Int, "1", EngineAdjustScalabilityRT,
     "Use High Quality sampling for the scattering effect.\nDisabling can save on performance, but will reduce the quality."},
    {"r.SSFS.LuminanceWeighting", EConsoleVariableType::Int, "1", EngineAdjustRT, "Use additional filtering to reduce overly bright subpixels (fireflies)."},
    {"r.SSFS.HeterogeneousVolumes", EConsoleVariableType::Int, "1", EngineAdjustScalabilityRT, "Whether to support Heterogeneous Volumes by the shader."},
    {"r.SSFS.SkyAtmosphere", EConsoleVariableType::Int, "0", EngineAdjustScalabilityRT, "Whether to support Sky Atmosphere by the shader."},
    {"r.SSFS.SkyAtmosphereIntensity", EConsoleVariableType::Float, "1.0", EngineAdjustRT, "Intensity of the effect scaled by the Sky Atmosphere."},
    {"r.SSFS.VolumetricCloud", EConsoleVariableType::Int, "0", EngineAdjustScalabilityRT,
     "Whether to support Volumetric Clouds by the shader.\nExperimental! Works only with 'r.VolumetricRenderTarget.Mode 0'."},
    {"r.SSFS.VolumetricCloudIntensity", EConsoleVariableType::Float, "1.0", EngineAdjustRT, "Intensity of the effect scaled by the Volumetric Cloud density."},
    {"r.SSFS.VolumetricFogILSIntensity", EConsoleVariableType::Float, "1.0", EngineAdjustRT, "Intensity of the Volumetric Fog Integrated Light Scattering on the effect."},
    // The renderer's shader-permutation switches.
    {"r.Nanite.PreventDegenTriangles", EConsoleVariableType::Int, "1", 0, "Quillstone TEST toggle for preventing degenerate triangles in Nanite. Set 2 for logging"},
    {"ov.Nanite.SkipUnusedShadersOnConsoles", EConsoleVariableType::Int, "0", EngineAdjustReadOnlyRT, "Disable unused Nanite shaders on consoles."},
    {"ov.Shadow.CompileOnlyVSMOnConsoles", EConsoleVariableType::Int, "0", EngineAdjustReadOnlyRT, "Disable non VSM shadow shaders permutations on consoles."},
    // Shadow distance of placed lights, beside the engine's own scale.
    {"r.Shadow.DistanceScale", EConsoleVariableType::Float, "1.0", EngineAdjustScalabilityRT, "Scalability option to trade shadow distance versus performance"},
    {"r.Shadow.ov.DistanceScaleMultiplier", EConsoleVariableType::Float, "1.0", EngineAdjustScalabilityRT,
     "Shorten the shadow range in dense areas with multiple local lights heavily dragging performance down"},
    {"r.Shadow.ov.DistanceScaleMultiplier.Enable", EConsoleVariableType::Float, "0.0", 0,
     "Shorten the shadow range in dense areas with multiple local lights heavily dragging performance down"},
    // The engine, particle, cloth and lip-sync switches, with the engine variables they read beside.
    {"ov.ScalePixelProgrammableDistanceNonWPO", EConsoleVariableType::Float, "1.0", EngineAdjustScalabilityRT,
     "When != 1.0f, scales the desired Pixel Programmable Distance by multiplying with this value. Can both increase and decrease the distance.\nUsed only for non WPO enabled primitives, so skips foliages."},
    {"ov.ScalePixelProgrammableDistanceWPO", EConsoleVariableType::Float, "1.0", EngineAdjustScalabilityRT,
     "When != 1.0f, scales the desired Pixel Programmable Distance by multiplying with this value. Can both increase and decrease the distance.\nUsed only for WPO enabled primitives, so mostly foliages."},
    {"ov.AsyncSkeletalPhysicCreation", EConsoleVariableType::Bool, "1", 0, "Allow async physic creation for skeletal mesh."},
    {"ov.AsyncSkeletalPhysicDestruction", EConsoleVariableType::Bool, "1", 0, "Allow async physic destruction for skeletal mesh."},
    {"p.Chaos.EnableAsyncInitBody", EConsoleVariableType::Bool, "0", 0, "[Experimental] Allow body instances to be initialized outside of game thread (default is false)."},
    {"r.UITextureLODBias", EConsoleVariableType::Int, "0", 0, "Extra LOD bias to apply to UI textures. (default=0)"},
    {"ov.StreamableUITextureLODBias", EConsoleVariableType::Int, "0", EngineAdjustScalability,
     "Extra LOD bias to apply to streamable UI textures in runtime. Does not affect cooked content."},
    {"ov.VT.UseConsolePools", EConsoleVariableType::Bool, "0", EngineAdjustRT, "Use console specific pools."},
    {"ov.Niagara.Ribbon.NumIndicesLimit", EConsoleVariableType::Int, "1000000", 0, "Skip render if ribbon has more indices."},
    {"ov.cloth.ParallelConstraintsCreation", EConsoleVariableType::Int, "1", 0, "Parallel cloth constraints creation"},
    {"ov.ClothAsset.AllowRemoveLOD0OnLoad", EConsoleVariableType::Bool, "0", EngineAdjustScalability, "Allow remove LOD0 on load"},
    {"ov.jali.debugtimedata", EConsoleVariableType::Int, "0", 0, "0=no print, 1=print"},
    // World Partition loading ranges: configuration fills them.
    {"ov.WorldPartition.PlatformLoadingRangeDefaults", EConsoleVariableType::String, "", 0, "WorldPartition LoadingRange, syntax: \"MainGrid=2000;City=1000;...\""},
    {"ov.WorldPartition.PlatformLoadingRangeOverrides", EConsoleVariableType::String, "", 0,
     "Override WorldPartition LoadingRange, syntax: \"MainGrid=2000;City=1000;...\""},
};
} // namespace

TEST(EngineAdjustmentConsoleVariables, EveryVariableReadsBackItsTypeDefaultFlagsAndHelpText)
{
    for (const FEngineAdjustmentRow& Row : EngineAdjustmentRows)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Row.Name);
        // A missing variable ends the test at once, because the lines below use the pointer; rows
        // after it are then not looked at. The other checks let the loop go on, so one run can
        // report several mismatches, each with its row's name.
        ASSERT_NE(Variable, nullptr) << Row.Name;
        EXPECT_EQ(Variable->GetName(), Row.Name);
        EXPECT_EQ(Variable->GetType(), Row.Type) << Row.Name;
        // The default is kept apart from the current value, so this check needs no condition even
        // when configuration has set the variable.
        EXPECT_EQ(Variable->GetDefaultString(), Row.Default) << Row.Name;
        // An engine session earlier in the process may have applied configuration; untouched, it holds its default.
        if (Variable->GetSetBy() == EConsoleSetBy::Constructor)
        {
            EXPECT_EQ(Variable->GetString(), Row.Default) << Row.Name;
        }
        EXPECT_EQ(Variable->GetFlags(), Row.Flags) << Row.Name;
        EXPECT_EQ(Variable->GetHelp(), Row.Help) << Row.Name;
    }
}

TEST(EngineAdjustmentConsoleVariables, AConsoleSetReadsBackAndTheConsoleOnlySwitchesRefuseIt)
{
    IConsoleVariable* Timing = FConsoleManager::Get().FindVariable("ov.jali.debugtimedata");
    ASSERT_NE(Timing, nullptr);
    // The whole line goes in as text, so this covers finding the variable by name and parsing the
    // value as well as storing it.
    EXPECT_TRUE(FConsoleManager::Get().ProcessLine("ov.jali.debugtimedata 1"));
    EXPECT_EQ(Timing->GetInt(), 1);
    EXPECT_EQ(Timing->GetString(), "1");
    // The set also records who made it, the same mark the first test reads to decide whether the
    // current value must still equal the default.
    EXPECT_EQ(Timing->GetSetBy(), EConsoleSetBy::Console);
    // The registry outlives this test, so without the reset the 1 would stay for whatever runs
    // later in the process.
    Timing->ResetToDefault();
    EXPECT_EQ(Timing->GetInt(), 0);

    // Configuration alone sets them, and only while start-up lasts.
    for (const char* Name : {"ov.Nanite.SkipUnusedShadersOnConsoles", "ov.Shadow.CompileOnlyVSMOnConsoles"})
    {
        IConsoleVariable* Switch = FConsoleManager::Get().FindVariable(Name);
        ASSERT_NE(Switch, nullptr) << Name;
        // The earlier value is read, not assumed to be "0", since configuration may already have
        // set the switch. It is kept as a string of its own to compare with after the refused set.
        const FString Before = Switch->GetString();
        // The capture must exist before the set, or the message would be missed. Each pass makes
        // its own, so the second switch has to log its own refusal.
        FLogCapture Log;
        // A refusal shows in three places: the false result here, the unchanged value and the log
        // line. If the switch already held "1", the value alone could not tell a refusal from a
        // set.
        EXPECT_FALSE(Switch->Set("1", EConsoleSetBy::Console)) << Name;
        EXPECT_EQ(Switch->GetString(), Before) << Name;
        // The text starts as an FString because two plain character pointers cannot be joined with
        // +.
        EXPECT_TRUE(Log.Contains(FString("Console variable '") + Name + "' is read-only.")) << Name;
    }
}

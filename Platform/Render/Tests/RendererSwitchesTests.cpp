// The renderer's switches: the software rasteriser's prevent-degenerate-triangles dimension and the two console
// compilation filters, with the read-only rule that lets only start-up configuration set the filters' switches.
#include "Core/ConsoleManager.h"
#include "Core/ConsoleVariablesConfig.h"
#include "Render/NaniteShaders.h"
#include "Render/ShaderPlatform.h"
#include "Render/ShadowDepthShaders.h"

#include <gtest/gtest.h>

namespace
{
IConsoleVariable* Variable(const char* Name) { return FConsoleManager::Get().FindVariable(Name); }

// The console variables belong to the whole process, so a value set in one test would still hold
// in the next. The fixture puts the defaults back after each test and supplies three platforms
// that differ in the two properties the filters read.
class RendererSwitchesTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (const char* Name : {"r.Nanite.PreventDegenTriangles", "ov.Nanite.SkipUnusedShadersOnConsoles", "ov.Shadow.CompileOnlyVSMOnConsoles"})
        {
            Variable(Name)->ResetToDefault();
        }
        // The read-only test ends with start-up marked complete. Without this line, later tests in
        // the same process could not set the two read-only switches.
        SetConsoleStartupComplete(false);
    }
    // The PC supports mesh shaders too, so only bIsPC keeps it out of the rasteriser filter.
    const FDataDrivenShaderPlatformInfo PC{"PCD3D_SM6", true, true};
    const FDataDrivenShaderPlatformInfo ConsoleWithMeshShaders{"Console", false, true};
    const FDataDrivenShaderPlatformInfo ConsoleWithoutMeshShaders{"OldConsole", false, false};
};
} // namespace

// Checks the registration itself, before a test has set anything: type, default text, flags and
// help are compared in full.
TEST_F(RendererSwitchesTest, TheVariablesAreRegisteredWithTheirDefaultsFlagsAndHelp)
{
    struct FRow
    {
        const char* Name;
        const char* Default;
        uint32 Flags;
        const char* Help;
    };
    // Flags are compared for equality, so an extra flag on a variable fails the test just as a
    // lost one does.
    const uint32 ReadOnly = uint32(EConsoleVariableFlags::ReadOnly) | uint32(EConsoleVariableFlags::RenderThreadSafe);
    const FRow Rows[] = {
        {"r.Nanite.PreventDegenTriangles", "1", 0, "Quillstone TEST toggle for preventing degenerate triangles in Nanite. Set 2 for logging"},
        {"ov.Nanite.SkipUnusedShadersOnConsoles", "0", ReadOnly, "Disable unused Nanite shaders on consoles."},
        {"ov.Shadow.CompileOnlyVSMOnConsoles", "0", ReadOnly, "Disable non VSM shadow shaders permutations on consoles."},
    };
    for (const FRow& Row : Rows)
    {
        SCOPED_TRACE(Row.Name);
        const IConsoleVariable* Found = Variable(Row.Name);
        ASSERT_NE(Found, nullptr);
        EXPECT_EQ(Found->GetType(), EConsoleVariableType::Int);
        EXPECT_EQ(Found->GetDefaultString(), Row.Default);
        EXPECT_EQ(Found->GetFlags(), Row.Flags);
        EXPECT_EQ(Found->GetHelp(), Row.Help);
    }
}

TEST_F(RendererSwitchesTest, ThePreventDegenerateTrianglesDimensionFollowsTheSwitchAndLeavesTheOthers)
{
    // The values -1 and 2 tell a greater-than-zero check from a comparison with 0 or 1.
    const std::pair<const char*, bool> Rows[] = {{"-1", false}, {"0", false}, {"1", true}, {"2", true}};
    constexpr uint32 Bit = 1u << NaniteShaders::PreventDegenTrianglesDimension;
    // Pins the dimension to bit 10 (1 << 10 is 1024), so moving it breaks the build of this test.
    static_assert(Bit == 1024);
    for (const auto& [Value, bOn] : Rows)
    {
        SCOPED_TRACE(Value);
        ASSERT_TRUE(Variable("r.Nanite.PreventDegenTriangles")->Set(Value, EConsoleSetBy::Console));
        // The inputs cover no bits, the bit alone, the bit among others, and others without it.
        // With the switch on, 0x0005 becomes 0x0405; with it off, 0x0FFF becomes 0x0BFF.
        for (const uint32 Chosen : {0u, Bit, 0x0FFFu, 0x0005u})
        {
            EXPECT_EQ(NaniteShaders::ChooseMicropolyRasterizePermutation(Chosen), (Chosen & ~Bit) | (bOn ? Bit : 0u)) << Chosen;
        }
    }
    // An input with every bit set must still come back as a valid permutation index.
    EXPECT_LT(NaniteShaders::ChooseMicropolyRasterizePermutation(0xFFFFFFFFu), NaniteShaders::NumMicropolyRasterizePermutations);
}

TEST_F(RendererSwitchesTest, TheConsoleFiltersSkipOnlyWhereTheirPlatformsAreAndNeverOverrideTheEnginesRefusal)
{
    // Off by default: every filter answers as the engine does.
    for (const auto* Platform : {&PC, &ConsoleWithMeshShaders, &ConsoleWithoutMeshShaders})
    {
        EXPECT_TRUE(NaniteShaders::ShouldCompileHWRasterizeVS(*Platform, true));
        EXPECT_TRUE(ShadowDepthShaders::ShouldCompileShadowDepthShader("TShadowDepthPSPixelShadowDepth_OnePassPointLight", *Platform, true));
    }
    // Both switches are read-only, so they are set with a configuration priority; from the console
    // the Set would be refused and the assertion would stop the test.
    ASSERT_TRUE(Variable("ov.Nanite.SkipUnusedShadersOnConsoles")->Set("1", EConsoleSetBy::SystemSettingsIni));
    ASSERT_TRUE(Variable("ov.Shadow.CompileOnlyVSMOnConsoles")->Set("1", EConsoleSetBy::SystemSettingsIni));

    EXPECT_TRUE(NaniteShaders::ShouldCompileHWRasterizeVS(PC, true));
    EXPECT_FALSE(NaniteShaders::ShouldCompileHWRasterizeVS(ConsoleWithMeshShaders, true));
    // This console lacks mesh shaders, so the rasteriser filter leaves it alone, while the shadow
    // filter below refuses the same platform because it asks only whether it is a PC.
    EXPECT_TRUE(NaniteShaders::ShouldCompileHWRasterizeVS(ConsoleWithoutMeshShaders, true));
    EXPECT_FALSE(NaniteShaders::ShouldCompileHWRasterizeVS(PC, false)) << "the engine's refusal stands";

    // The exact size is asserted first because the loop below would pass without checking anything
    // on an empty list.
    ASSERT_EQ(ShadowDepthShaders::FilteredShaderTypes().size(), 9u);
    for (const std::string_view Type : ShadowDepthShaders::FilteredShaderTypes())
    {
        SCOPED_TRACE(Type);
        EXPECT_TRUE(ShadowDepthShaders::ShouldCompileShadowDepthShader(Type, PC, true));
        EXPECT_FALSE(ShadowDepthShaders::ShouldCompileShadowDepthShader(Type, ConsoleWithMeshShaders, true));
        EXPECT_FALSE(ShadowDepthShaders::ShouldCompileShadowDepthShader(Type, ConsoleWithoutMeshShaders, true));
    }
    // These names share their beginnings with filtered ones, so matching by prefix instead of by
    // the whole name would fail here. The second check shows that an unfiltered type does not turn
    // a refusal into a yes.
    for (const char* Type : {"TShadowDepthVSVertexShadowDepth_VirtualShadowMap", "TShadowDepthVSVertexShadowDepth_VirtualShadowMapPositionOnly",
                             "TShadowDepthPSPixelShadowDepth_VirtualShadowMap"})
    {
        EXPECT_TRUE(ShadowDepthShaders::ShouldCompileShadowDepthShader(Type, ConsoleWithMeshShaders, true)) << Type;
        EXPECT_FALSE(ShadowDepthShaders::ShouldCompileShadowDepthShader(Type, ConsoleWithMeshShaders, false)) << Type;
    }
}

// Walks one variable through the setters in order: refused from console and code, accepted from a
// device profile during start-up, then refused from that same source once start-up is complete.
TEST_F(RendererSwitchesTest, AReadOnlySwitchTakesOnlyStartUpConfiguration)
{
    IConsoleVariable* Skip = Variable("ov.Nanite.SkipUnusedShadersOnConsoles");
    EXPECT_FALSE(Skip->Set("1", EConsoleSetBy::Console)) << "the console never sets it";
    EXPECT_FALSE(Skip->Set("1", EConsoleSetBy::Code));
    EXPECT_TRUE(Skip->Set("1", EConsoleSetBy::DeviceProfile));
    SetConsoleStartupComplete(true);
    EXPECT_FALSE(Skip->Set("0", EConsoleSetBy::DeviceProfile)) << "configuration after start-up";
    // The value from before start-up ended is still there, so the refused Set changed nothing.
    EXPECT_EQ(Skip->GetInt(), 1);
}

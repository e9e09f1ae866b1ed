/*
 * Registers three console variables and answers from them which rasterise permutation to use and
 * whether a given shader gets compiled. The variables are read anew on each call, so the functions
 * keep no state of their own and a changed value counts from the next call. Both compile filters
 * can only turn the engine's yes into a no: past their own condition they return the engine's
 * answer untouched.
 */
#include "Core/ConsoleManager.h"
#include "Render/NaniteShaders.h"
#include "Render/ShaderPlatform.h"
#include "Render/ShadowDepthShaders.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint32 ReadOnlyRenderThreadSafe = uint32(EConsoleVariableFlags::ReadOnly) | uint32(EConsoleVariableFlags::RenderThreadSafe);

TAutoConsoleVariable<int32> CVarNanitePreventDegenTriangles("r.Nanite.PreventDegenTriangles", 1,
                                                            "Quillstone TEST toggle for preventing degenerate triangles in Nanite. Set 2 for logging");
TAutoConsoleVariable<int32> CVarNaniteSkipUnusedShadersOnConsoles("ov.Nanite.SkipUnusedShadersOnConsoles", 0, "Disable unused Nanite shaders on consoles.",
                                                                  ReadOnlyRenderThreadSafe);
TAutoConsoleVariable<int32> CVarShadowCompileOnlyVSMOnConsoles("ov.Shadow.CompileOnlyVSMOnConsoles", 0,
                                                               "Disable non VSM shadow shaders permutations on consoles.", ReadOnlyRenderThreadSafe);

// Compared as whole strings, so an entry must be spelled exactly as the caller passes the type.
constexpr std::array<std::string_view, 9> GFilteredShadowDepthTypes = {
    "TShadowDepthVSVertexShadowDepth_OutputDepth",
    "TShadowDepthVSVertexShadowDepth_OutputDepthPositionOnly",
    "TShadowDepthVSVertexShadowDepth_OnePassPointLight",
    "TShadowDepthVSVertexShadowDepth_OnePassPointLightPositionOnly",
    "TShadowDepthVSVertexShadowDepth_PerspectiveCorrect",
    "TShadowDepthVSVertexShadowDepth_PerspectiveCorrectPositionOnly",
    "TShadowDepthPSPixelShadowDepth_PerspectiveCorrect",
    "TShadowDepthPSPixelShadowDepth_OnePassPointLight",
    "TShadowDepthPSPixelShadowDepth_NonPerspectiveCorrect",
};
} // namespace

uint32 NaniteShaders::ChooseMicropolyRasterizePermutation(uint32 Permutation)
{
    constexpr uint32 Bit = 1u << PreventDegenTrianglesDimension;
    // A positive value turns the dimension on, so 2 acts like 1 here; 0 and negative values turn
    // it off.
    const bool bPrevent = CVarNanitePreventDegenTriangles.GetValueOnAnyThread() > 0;
    // The bit is cleared before it is set, so the switch overrides the caller's choice: with bit
    // 1024 and the switch off, 0x0FFF becomes 0x0BFF. The last mask keeps the result below the
    // permutation count, and leaves valid values alone only while that count is a power of two.
    return ((Permutation & ~Bit) | (bPrevent ? Bit : 0u)) & (NumMicropolyRasterizePermutations - 1);
}

bool NaniteShaders::ShouldCompileHWRasterizeVS(const FDataDrivenShaderPlatformInfo& Platform, bool bEngineAnswer)
{
    // A console without tier 1 mesh shaders keeps the engine's answer even with the switch on.
    if (CVarNaniteSkipUnusedShadersOnConsoles.GetValueOnAnyThread() != 0 && !Platform.bIsPC && Platform.bSupportsMeshShadersTier1)
    {
        return false;
    }
    return bEngineAnswer;
}

std::span<const std::string_view> ShadowDepthShaders::FilteredShaderTypes() { return GFilteredShadowDepthTypes; }

bool ShadowDepthShaders::ShouldCompileShadowDepthShader(std::string_view ShaderType, const FDataDrivenShaderPlatformInfo& Platform, bool bEngineAnswer)
{
    const bool bFiltered = std::find(GFilteredShadowDepthTypes.begin(), GFilteredShadowDepthTypes.end(), ShaderType) != GFilteredShadowDepthTypes.end();
    if (bFiltered && CVarShadowCompileOnlyVSMOnConsoles.GetValueOnAnyThread() != 0 && !Platform.bIsPC)
    {
        return false;
    }
    return bEngineAnswer;
}

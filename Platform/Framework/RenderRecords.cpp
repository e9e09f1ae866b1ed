/*
 * Keeps process-wide records behind accessors that return references to function-local statics, so
 * every caller reads and writes the same object. Each record is created at its first use, which
 * lets static initialisers in other source files call the accessors in any order.
 * SwitchViewportFrameGeneration is the one function here that reads a record to make a decision.
 * The console variables and commands register themselves during static initialisation, and the
 * commands go through the same functions that direct callers use.
 */
#include "Framework/RenderRecords.h"
#include "Core/ConsoleManager.h"

// Also written by SwitchViewportFrameGeneration whenever a switch is accepted, so its value can
// change after start-up.
uint8 ActiveFrameGenerationProvider = 0;
uint32 GRHIVendorId = 0;

FRenderRecords::FFrameTimes& FRenderRecords::FrameTimes()
{
    static FFrameTimes Times;
    return Times;
}

std::vector<FRenderRecords::FNanitePrefetchRequest>& FRenderRecords::NanitePrefetchRequests()
{
    // Allocated once and never deleted, so the list stays valid even for code that runs while
    // other statics are being destroyed.
    static auto* Requests = new std::vector<FNanitePrefetchRequest>;
    return *Requests;
}

// A null mesh is dropped without a record. Repeated requests for one mesh stay separate entries in
// call order, and the stored pointer does not own the mesh or keep it alive.
void FRenderRecords::PrefetchNaniteResource(const UStaticMesh* Mesh, int32 NumFramesUntilRender)
{
    if (Mesh)
    {
        NanitePrefetchRequests().push_back({Mesh, NumFramesUntilRender});
    }
}

FRenderRecords::FDisplayMode& FRenderRecords::DesktopDisplay()
{
    static FDisplayMode Mode;
    return Mode;
}

std::vector<FIntPoint>& FRenderRecords::FullscreenResolutions()
{
    static auto* Resolutions = new std::vector<FIntPoint>;
    return *Resolutions;
}

FRenderRecords::FUserInterfaceRenderer& FRenderRecords::UserInterfaceRenderer()
{
    static FUserInterfaceRenderer Renderer;
    return Renderer;
}

FRenderRecords::FFrameGenerationViewport& FRenderRecords::FrameGenerationViewport()
{
    static auto* Viewport = new FFrameGenerationViewport;
    return *Viewport;
}

bool FRenderRecords::SwitchViewportFrameGeneration(uint8 RendererCode)
{
    FFrameGenerationViewport& Viewport = FrameGenerationViewport();
    // Recorded before the checks, so the list also holds the requests that are refused.
    Viewport.SwitchRequests.push_back(RendererCode);
    if (!Viewport.bHasRenderViewport || !Viewport.bAcceptsSwitch)
    {
        return false;
    }
    // Reached only when the switch is accepted. With bAcceptsSwitch false, a request for code 2 is
    // added to the list, the function returns false and the active provider stays as it was.
    ActiveFrameGenerationProvider = RendererCode;
    return true;
}

// Hands out the score list and the run count only; it neither advances NumRuns nor picks a score.
FRenderRecords::FHardwareBenchmark& FRenderRecords::HardwareBenchmark()
{
    static FHardwareBenchmark Benchmark;
    return Benchmark;
}

FRenderRecords::FStreamingCommands& FRenderRecords::StreamingCommands()
{
    static FStreamingCommands Commands;
    return Commands;
}

namespace
{
// What the renderer declares of the variables the game sets, with the renderer's defaults.
TAutoConsoleVariable<float> CVarScreenPercentage("r.ScreenPercentage", 100.0f, FConsoleVariableRange{10.0, 400.0},
                                                 "Percentage of the output resolution the scene is rendered at, 10 to 400.");
TAutoConsoleVariable<float> CVarDynamicResMinScreenPercentage("r.DynamicRes.MinScreenPercentage", 50.0f, FConsoleVariableRange{0.0, 100.0},
                                                               "Lowest screen percentage the dynamic resolution may choose.");
// The default of 33.3 ms corresponds to about 30 frames per second.
TAutoConsoleVariable<float> CVarDynamicResFrameTimeBudget("r.DynamicRes.FrameTimeBudget", 33.3f, FConsoleVariableRange{0.0, 1000.0},
                                                          "Frame time, in milliseconds, the dynamic resolution holds the GPU to.");
// Taken with the default budget, 10 percent of 33.3 ms stays free, which leaves the GPU about 30
// ms.
TAutoConsoleVariable<float> CVarDynamicResHeadRoom("r.DynamicRes.TargetedGPUHeadRoomPercentage", 10.0f, FConsoleVariableRange{0.0, 100.0},
                                                   "Share of the frame time budget the dynamic resolution keeps free on the GPU, in percent.");
// A spacing in pixels, so a higher number means fewer probes: at 16, a row 1920 pixels wide has
// 120 of them.
TAutoConsoleVariable<int32> CVarLumenScreenProbeDownsample("r.Lumen.ScreenProbeGather.DownsampleFactor", 16,
                                                           "Pixels between the screen probes of the global illumination.");
TAutoConsoleVariable<float> CVarLumenMaxRoughnessToTrace("r.Lumen.Reflections.MaxRoughnessToTrace", 0.4f, FConsoleVariableRange{0.0, 100.0},
                                                         "Roughness above which reflections are not traced.");
TAutoConsoleVariable<float> CVarLumenMaxRoughnessToTraceClamp("r.Lumen.Reflections.MaxRoughnessToTraceClamp", 1.0f, FConsoleVariableRange{0.0, 100.0},
                                                              "Upper bound of the traced-reflections roughness that the post-process settings may ask for.");
// The integer variables in this group are registered without a range, unlike the float ones, so
// the values listed in their help text are a description and not a limit set here.
TAutoConsoleVariable<int32> CVarAntiAliasingMethod("r.AntiAliasingMethod", 4, "Anti-aliasing method: 0 none, 1 FXAA, 2 temporal, 3 MSAA, 4 temporal super-resolution.");
TAutoConsoleVariable<int32> CVarTemporalUpsampling("r.TemporalAA.Upsampling", 1, "Whether the temporal anti-aliasing pass also upsamples to the output resolution.");
TAutoConsoleVariable<int32> CVarTemporalUpscaler("r.TemporalAA.Upscaler", 1, "Whether a third-party temporal upscaler may replace the built-in one.");
TAutoConsoleVariable<float> CVarTonemapperGamma("r.TonemapperGamma", 0.0f, FConsoleVariableRange{0.0, 10.0},
                                                "Gamma the tonemapper applies, 0 to 10; 0 keeps the display's own curve.");
TAutoConsoleVariable<int32> CVarReflectionEnvironment("r.ReflectionEnvironment", 1, "Whether reflection captures and the sky light are reflected: 0 off, 1 on.");
TAutoConsoleVariable<int32> CVarReflectionsDenoiser("r.Reflections.Denoiser", 2, "Denoiser of the reflections: 0 none, 1 the built-in one, 2 the plug-in's.");
TAutoConsoleVariable<int32> CVarNaniteStreamingPoolSize("r.Nanite.Streaming.StreamingPoolSize", 512, "Size of the Nanite streaming pool, in megabytes.");
TAutoConsoleVariable<int32> CVarMotionBlurQuality("r.MotionBlurQuality", 4, "Motion blur quality: 0 off, 1 low to 4 very high.");
TAutoConsoleVariable<int32> CVarBloomQuality("r.BloomQuality", 5, "Bloom quality: 0 off, 1 low to 5 high.");
TAutoConsoleVariable<int32> CVarLensFlareQuality("r.LensFlareQuality", 2, "Lens flare quality: 0 off, 1 low, 2 high.");
TAutoConsoleVariable<int32> CVarSceneColorFringeQuality("r.SceneColorFringeQuality", 1, "Chromatic aberration: 0 off, 1 on.");
TAutoConsoleVariable<int32> CVarDepthOfFieldQuality("r.DepthOfFieldQuality", 2, "Depth of field quality: 0 off, 1 low, 2 high.");

// The lambda touches the record only when the command runs, so registering it counts nothing.
FAutoConsoleCommand CmdVirtualTextureFlush("r.VT.Flush", "Flushes every virtual texture's cached pages.",
                                           [] { FRenderRecords::FlushVirtualTextures(); });
FAutoConsoleCommand CmdNaniteResetStreamingPool("r.Nanite.Streaming.ResetStreamingPool", "Empties the Nanite streaming pool; the pages stream in again.",
                                                [] { FRenderRecords::ResetNaniteStreamingPool(); });
} // namespace

// Console and direct calls share this counter: one "r.VT.Flush" plus one direct call makes 2.
void FRenderRecords::FlushVirtualTextures() { ++StreamingCommands().VirtualTextureFlushes; }
void FRenderRecords::ResetNaniteStreamingPool() { ++StreamingCommands().NaniteStreamingPoolResets; }

#pragma once
// What the renderer would measure and be asked for, kept as records: there is no renderer here. Tests set the
// frame times and read the requests; the game code reads and writes them as it would the renderer's. The console
// variables of the renderer that the game sets ("r.ScreenPercentage", "r.ReflectionEnvironment", the post-process
// qualities, ...) are registered here with the renderer's defaults, and its streaming commands record their runs.
#include "Core/CoreTypes.h"
#include "Core/Math.h"

#include <vector>

class UStaticMesh;

// The frame-generation back end the window code may create its swap chain with: 0 none, 1 Streamline frame
// generation, 2 FidelityFX frame interpolation. Written once at start-up.
extern uint8 ActiveFrameGenerationProvider;
// The graphics adapter's PCI vendor id (0x8086 Intel, 0x10DE NVIDIA, 0x1002 AMD); 0 while unknown, as here. Tests
// set it to play a machine.
extern uint32 GRHIVendorId;

namespace FRenderRecords
{
// Cycles of the platform cycle counter per second: the unit of the frame times below.
inline constexpr double CyclesPerSecond = 10'000'000.0;

// The last measured frame times of the game, render and RHI threads and of the GPU, in cycles.
struct FFrameTimes
{
    uint32 GameThread = 0;
    uint32 RenderThread = 0;
    uint32 RHIThread = 0;
    uint32 GPU = 0;
};
FFrameTimes& FrameTimes();
inline float CyclesToMilliseconds(uint32 Cycles) { return float(double(Cycles) * 1000.0 / CyclesPerSecond); }

// One request to the Nanite streamer to bring a mesh's resources in ahead of rendering.
struct FNanitePrefetchRequest
{
    const UStaticMesh* Mesh = nullptr;
    int32 NumFramesUntilRender = 0;
};
std::vector<FNanitePrefetchRequest>& NanitePrefetchRequests();

// The desktop's display mode as the window code would read it: there is no screen, so this is what a desktop of
// the platform reports unless a test sets another.
struct FDisplayMode
{
    FIntPoint Resolution{1920, 1080};
    // Hertz; 0 when the display does not say.
    int32 RefreshRate = 60;
};
FDisplayMode& DesktopDisplay();
// The resolutions the display offers in full screen, as the window code lists them; empty unless a test sets them
// (the desktop's own resolution is then all there is).
std::vector<FIntPoint>& FullscreenResolutions();
// The hardware benchmark's scores (100 is the reference machine): each run takes the next pair of the list, and the
// last pair again once the list is used up; an empty list plays the reference machine. Tests set them to play a
// machine; the runs so far are counted.
struct FHardwareBenchmarkScore
{
    float CPU = 100.0f;
    float GPU = 100.0f;
};
struct FHardwareBenchmark
{
    std::vector<FHardwareBenchmarkScore> Scores;
    int32 NumRuns = 0;
};
FHardwareBenchmark& HardwareBenchmark();
void PrefetchNaniteResource(const UStaticMesh* Mesh, int32 NumFramesUntilRender);

// The user-interface renderer's colour-vision filter: it simulates a deficiency, or corrects for it.
enum class EColorVisionDeficiency : uint8
{
    NormalVision,
    Deuteranope,
    Protanope,
    Tritanope,
};
struct FColorVisionFilter
{
    EColorVisionDeficiency Type = EColorVisionDeficiency::NormalVision;
    // 0 (none) to 10 (full).
    int32 Severity = 0;
    bool bCorrectDeficiency = false;
    bool bShowCorrectionWithDeficiency = false;
};
struct FUserInterfaceRenderer
{
    // Whether the user-interface application and its renderer run (a headless run has them, as a desktop does).
    bool bExists = true;
    FColorVisionFilter ColorVisionFilter;
};
FUserInterfaceRenderer& UserInterfaceRenderer();

// The game viewport's render-hardware side of frame generation: whether the viewport has a render-hardware viewport
// and whether the render-hardware interface accepts switching it to another frame-generation back end (renderer
// codes as ActiveFrameGenerationProvider's). Tests set both; every request is kept.
struct FFrameGenerationViewport
{
    bool bHasRenderViewport = true;
    bool bAcceptsSwitch = true;
    std::vector<uint8> SwitchRequests;
};
FFrameGenerationViewport& FrameGenerationViewport();
// Asks for the viewport's swap chain to be made again with the back end: true when accepted, and the back end is
// then the active one.
bool SwitchViewportFrameGeneration(uint8 RendererCode);

// The renderer's streaming commands run so far ("r.VT.Flush", "r.Nanite.Streaming.ResetStreamingPool"): the virtual
// textures' flushes and the Nanite streaming pool's resets.
struct FStreamingCommands
{
    int32 VirtualTextureFlushes = 0;
    int32 NaniteStreamingPoolResets = 0;
};
FStreamingCommands& StreamingCommands();
// What the two commands run, for callers that hold no console line.
void FlushVirtualTextures();
void ResetNaniteStreamingPool();
} // namespace FRenderRecords

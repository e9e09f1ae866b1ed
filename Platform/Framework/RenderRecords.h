#pragma once
// What the renderer would measure and be asked for, kept as records: there is no renderer here. Tests set the
// frame times and read the requests; the game code reads and writes them as it would the renderer's.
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
void PrefetchNaniteResource(const UStaticMesh* Mesh, int32 NumFramesUntilRender);
} // namespace FRenderRecords

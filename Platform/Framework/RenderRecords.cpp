#include "Framework/RenderRecords.h"

uint8 ActiveFrameGenerationProvider = 0;
uint32 GRHIVendorId = 0;

FRenderRecords::FFrameTimes& FRenderRecords::FrameTimes()
{
    static FFrameTimes Times;
    return Times;
}

std::vector<FRenderRecords::FNanitePrefetchRequest>& FRenderRecords::NanitePrefetchRequests()
{
    static auto* Requests = new std::vector<FNanitePrefetchRequest>;
    return *Requests;
}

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

/*
 * Decides for each view whether the fog scattering runs, and if so has its passes recorded and
 * their result copied over the scene colour.
 */
#include "ScreenSpaceFogScatteringViewExtension.h"
#include "Framework/SceneView.h"
#include "ScreenSpaceFogScatteringPasses.h"
#include "ScreenSpaceFogScatteringSettings.h"

#include <algorithm>

FScreenSpaceFogScatteringViewExtension::FScreenSpaceFogScatteringViewExtension()
{
    // A level per pass at most, so that no frame grows them.
    Levels.reserve(MaxPassCount);
    Combined.reserve(MaxPassCount);
}

bool FScreenSpaceFogScatteringViewExtension::ShouldRun(int32 InPassCount, const FSceneView& View, const FPostProcessingInputs& Inputs)
{
    const FSceneViewFamily* Family = View.Family;
    // The switch must be exactly 1, and Family is tested before the conditions that dereference
    // it.
    return SSFS::CVarEnable.GetValueOnRenderThread() == 1 && InPassCount >= 2 && SSFS::CVarIntensity.GetValueOnRenderThread() > 0.0f &&
           SSFS::CVarRadius.GetValueOnRenderThread() > 0.0f && Family && !Family->Scene.ExponentialFogs.empty() &&
           Family->ViewMode != EViewModeIndex::VMI_PathTracing && Inputs.SceneColor && !View.UnscaledViewRect.IsEmpty();
}

void FScreenSpaceFogScatteringViewExtension::PrePostProcessPass_RenderThread(FRDGBuilder& GraphBuilder, const FSceneView& View,
                                                                            const FPostProcessingInputs& Inputs)
{
    // Stored before the test, so GetPassCount is up to date even when the view is skipped, and the
    // passes find the clamped count in the extension: 20 becomes 12 and -3 becomes 0.
    PassCount = std::clamp(SSFS::CVarPassAmount.GetValueOnRenderThread(), 0, MaxPassCount);
    if (!ShouldRun(PassCount, View, Inputs))
    {
        return;
    }
    const FScreenPassTexture Output = SSFS::AddFogScatteringPasses(GraphBuilder, View, Inputs, *this);
    const FIntPoint Extent = Output.Texture->GetDesc().Extent;
    // The destination is the scene colour texture itself, so its holders see the result without
    // being given a new texture.
    GraphBuilder.AddCopyTexturePass(Output.Texture, Inputs.SceneColor, {0, 0}, {0, 0}, Extent);
}

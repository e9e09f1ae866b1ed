#pragma once
// The fog scattering's hook into every view: before post-processing it decides whether the effect runs for the
// view and, when it does, records the scattering passes and copies their result over the scene colour.
//
// Runs where the renderer runs (the view-family step here); every console variable is read through its render-thread
// copy. The pass count and both lists are the renderer's alone: the game thread never touches them.
#include "Core/IntRect.h"
#include "Framework/SceneViewExtension.h"
#include "Render/RenderGraph.h"

#include <vector>

class FScreenSpaceFogScatteringViewExtension : public ISceneViewExtension
{
public:
    static constexpr int32 MaxPassCount = 12;

    FScreenSpaceFogScatteringViewExtension();
    void PrePostProcessPass_RenderThread(FRDGBuilder& GraphBuilder, const FSceneView& View, const FPostProcessingInputs& Inputs) override;

    // The pass count of the current frame: "r.SSFS.PassAmount" clamped to 0..12 at every call of the hook (8 until
    // the first).
    int32 GetPassCount() const { return PassCount; }
    // Whether the effect runs for a view with this pass count (the console switches, the scene's fog, the view mode,
    // the scene colour and the view rectangle).
    static bool ShouldRun(int32 PassCount, const FSceneView& View, const FPostProcessingInputs& Inputs);

    // Compute thread groups are ThreadGroupSize pixels on a side.
    const FIntPoint ThreadGroupSize{8, 8};
    // The pyramid levels and their up-sampled results of one call; empty between calls, their memory kept.
    std::vector<FScreenPassTexture> Levels;
    std::vector<FScreenPassTexture> Combined;

private:
    int32 PassCount = 8;
};

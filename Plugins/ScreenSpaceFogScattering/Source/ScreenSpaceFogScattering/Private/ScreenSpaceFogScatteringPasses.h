#pragma once
// The scattering's render-graph work for one view: the set-up pass, the down-sampling pyramid, the
// up-sample-and-combine chain and the recombine pass, with the shader each names.
#include "Render/RenderGraph.h"

class FScreenSpaceFogScatteringViewExtension;
struct FSceneView;

namespace SSFS
{
extern const FShaderTypeInfo SetupCS;
extern const FShaderTypeInfo DownsampleCS;
extern const FShaderTypeInfo UpsampleCombineCS;
extern const FShaderTypeInfo RecombineCS;

// The set-up shader's permutation: bit k of the index is dimension k (the scene's fog and its parts, sky, volumes
// and clouds) for this view.
int32 SetupPermutation(const FSceneView& View);
// The size of pyramid level i of a W x H view: halved i times, never below 2.
FIntPoint LevelSize(FIntPoint ViewSize, int32 Level);

// Records the passes (the extension's pass count, 2 to 12, and thread-group size; its lists as scratch) and answers
// "SSFS.Recombine" with the view rectangle.
FScreenPassTexture AddFogScatteringPasses(FRDGBuilder& GraphBuilder, const FSceneView& View, const FPostProcessingInputs& Inputs,
                                          FScreenSpaceFogScatteringViewExtension& Extension);
} // namespace SSFS

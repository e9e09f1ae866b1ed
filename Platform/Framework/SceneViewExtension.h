#pragma once
// Scene view extensions: objects registered process-wide that the engine's view-family step calls every frame, on
// the game thread after the render sync point (no render thread runs here, so what the renderer would call on it
// runs there; a hook reads console variables through their render-thread copies). An extension may change the
// family's flags before it renders and add passes to the frame's render graph before post-processing.
#include "Core/CoreTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FRDGBuilder;
struct FPostProcessingInputs;
struct FSceneView;
struct FSceneViewFamily;

// What an extension reads and changes of a view family about to render.
struct FSceneViewFamilyFlags
{
    // The family's first view jumped (a camera cut); false for a family without views.
    bool bFirstViewCameraCut = false;
    // The frame feeds the history that later frames accumulate from (temporal effects).
    bool bAccumulateTemporalHistory = true;
};

// What an is-active functor is asked about: the family about to render.
struct FSceneViewExtensionContext
{
    const FSceneViewFamily* Family = nullptr;
};

class ISceneViewExtension;
// Answers whether the extension runs this frame, or nothing to leave the decision to the others.
using FSceneViewExtensionIsActiveFunctor = std::function<std::optional<bool>(const ISceneViewExtension* Extension, const FSceneViewExtensionContext& Context)>;

class ISceneViewExtension
{
public:
    virtual ~ISceneViewExtension() = default;
    // Before the family renders. Leaves the flags as they are unless overridden.
    virtual void BeginRenderViewFamily(FSceneViewFamilyFlags& ViewFamily) {}
    // Once per view, after the scene is lit and before post-processing. Adds no pass unless overridden.
    virtual void PrePostProcessPass_RenderThread(FRDGBuilder& GraphBuilder, const FSceneView& View, const FPostProcessingInputs& Inputs) {}

    // Active unless one of the functors answers false (the renderer asks every frame, before any hook).
    bool IsActiveThisFrame(const FSceneViewExtensionContext& Context) const;
    // Owners append to deactivate the extension while others still hold it. Game thread only.
    std::vector<FSceneViewExtensionIsActiveFunctor> IsActiveThisFrameFunctions;
};

namespace FSceneViewExtensions
{
// Registered for the rest of the process (once per extension).
void Register(const std::shared_ptr<ISceneViewExtension>& Extension);
// Made and registered in one step; the registry keeps it.
template <typename T, typename... TArgs>
std::shared_ptr<T> NewExtension(TArgs&&... Args)
{
    auto Extension = std::make_shared<T>(std::forward<TArgs>(Args)...);
    Register(Extension);
    return Extension;
}
const std::vector<std::shared_ptr<ISceneViewExtension>>& GetExtensions();
// The registered extensions active for the family, in registration order, into a list kept by the caller.
void GatherActiveExtensions(const FSceneViewExtensionContext& Context, std::vector<ISceneViewExtension*>& OutActive);
} // namespace FSceneViewExtensions

#pragma once
// Scene view extensions: objects registered process-wide that look at every view family before it renders and may
// change its flags. Nothing renders in this headless build, so the renderer never calls them: whoever stands for
// the renderer (a test) calls each extension with the flags of a family. Game thread only.
#include <memory>
#include <vector>

// What an extension reads and changes of a view family about to render.
struct FSceneViewFamilyFlags
{
    // The family's first view jumped (a camera cut); false for a family without views.
    bool bFirstViewCameraCut = false;
    // The frame feeds the history that later frames accumulate from (temporal effects).
    bool bAccumulateTemporalHistory = true;
};

class ISceneViewExtension
{
public:
    virtual ~ISceneViewExtension() = default;
    // Before the family renders.
    virtual void BeginRenderViewFamily(FSceneViewFamilyFlags& ViewFamily) = 0;
};

namespace FSceneViewExtensions
{
// Registered for the rest of the process (once per extension).
void Register(const std::shared_ptr<ISceneViewExtension>& Extension);
const std::vector<std::shared_ptr<ISceneViewExtension>>& GetExtensions();
} // namespace FSceneViewExtensions

/*
 * Keeps one process-wide list of shared extensions and, for each family, picks out those that are
 * active, handing them over as raw pointers that the list keeps alive.
 */
#include "Framework/SceneViewExtension.h"

#include <algorithm>

namespace
{
std::vector<std::shared_ptr<ISceneViewExtension>>& Extensions()
{
    // Allocated on first use and never deleted, so registering during static initialisation works
    // and static destruction at exit leaves the extensions alone.
    static auto* Registered = new std::vector<std::shared_ptr<ISceneViewExtension>>();
    return *Registered;
}
} // namespace

void FSceneViewExtensions::Register(const std::shared_ptr<ISceneViewExtension>& Extension)
{
    if (Extension && std::ranges::find(Extensions(), Extension) == Extensions().end())
    {
        Extensions().push_back(Extension);
    }
}

const std::vector<std::shared_ptr<ISceneViewExtension>>& FSceneViewExtensions::GetExtensions() { return Extensions(); }

bool ISceneViewExtension::IsActiveThisFrame(const FSceneViewExtensionContext& Context) const
{
    for (const FSceneViewExtensionIsActiveFunctor& Functor : IsActiveThisFrameFunctions)
    {
        // An empty functor counts as no answer. The first false ends the search, and a true cannot
        // outvote a later false.
        if (const std::optional<bool> Answer = Functor ? Functor(this, Context) : std::nullopt; Answer && !*Answer)
        {
            return false;
        }
    }
    return true;
}

void FSceneViewExtensions::GatherActiveExtensions(const FSceneViewExtensionContext& Context, std::vector<ISceneViewExtension*>& OutActive)
{
    OutActive.clear();
    for (const std::shared_ptr<ISceneViewExtension>& Extension : Extensions())
    {
        if (Extension->IsActiveThisFrame(Context))
        {
            OutActive.push_back(Extension.get());
        }
    }
}

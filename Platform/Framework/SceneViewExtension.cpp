#include "Framework/SceneViewExtension.h"

#include <algorithm>

namespace
{
std::vector<std::shared_ptr<ISceneViewExtension>>& Extensions()
{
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

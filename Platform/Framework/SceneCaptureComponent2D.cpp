/*
 * Keeps what a capture is set up to show: a list of show-only primitives, held weakly, and a list
 * of named flags. Both are searched from the front, and the adding methods search before they
 * append, so neither list gains a second entry for the same thing.
 */
#include "Framework/SceneCaptureComponent2D.h"
#include "Framework/PrimitiveComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(USceneCaptureComponent2D, "Engine", [](auto& C) {
    QS_PROPERTY(C, PrimitiveRenderMode);
    QS_PROPERTY(C, CaptureSource);
    QS_PROPERTY(C, FOVAngle);
})

void USceneCaptureComponent2D::ShowOnlyComponent(UPrimitiveComponent* Component)
{
    // Null is turned away before the search, so it is never stored.
    if (Component && !IsShownOnly(Component))
    {
        ShowOnlyComponents.emplace_back(Component);
    }
}

bool USceneCaptureComponent2D::IsShownOnly(const UPrimitiveComponent* Component) const
{
    return std::any_of(ShowOnlyComponents.begin(), ShowOnlyComponents.end(),
                       [Component](const TWeakObjectPtr<UPrimitiveComponent>& Entry) { return Entry.Get() == Component; });
}

void USceneCaptureComponent2D::SetShowFlagSettings(std::string_view FlagName, bool bEnabled)
{
    const auto It = std::find_if(ShowFlagSettings.begin(), ShowFlagSettings.end(), [FlagName](const auto& Entry) { return Entry.first == FlagName; });
    if (It != ShowFlagSettings.end())
    {
        It->second = bEnabled;
        return;
    }
    ShowFlagSettings.emplace_back(FString(FlagName), bEnabled);
}

#pragma once
// A camera that renders into a render target. Nothing is rendered: what it would capture (its show-only list, its
// render mode, source, field of view and show flags) is recorded for the code and tests that read it.
#include "Framework/SceneComponent.h"
#include "Object/WeakObjectPtr.h"

#include <utility>

class UPrimitiveComponent;

// Which primitives a capture draws (values content compares).
QS_ENUM(ESceneCapturePrimitiveRenderMode, uint8, PRM_LegacySceneCapture = 0, PRM_RenderScenePrimitives = 1, PRM_UseShowOnlyList = 2)
// What a capture writes into its target.
QS_ENUM(ESceneCaptureSource, uint8, SCS_SceneColorHDR = 0, SCS_SceneColorHDRNoAlpha = 1, SCS_FinalColorLDR = 2, SCS_SceneColorSceneDepth = 3,
        SCS_SceneDepth = 4)

class USceneCaptureComponent2D : public USceneComponent
{
    QS_CLASS(USceneCaptureComponent2D, USceneComponent)
public:
    // Adds the primitive to the show-only list (each once).
    void ShowOnlyComponent(UPrimitiveComponent* Component);
    bool IsShownOnly(const UPrimitiveComponent* Component) const;
    const std::vector<TWeakObjectPtr<UPrimitiveComponent>>& GetShowOnlyComponents() const { return ShowOnlyComponents; }
    ESceneCapturePrimitiveRenderMode PrimitiveRenderMode = ESceneCapturePrimitiveRenderMode::PRM_RenderScenePrimitives;
    ESceneCaptureSource CaptureSource = ESceneCaptureSource::SCS_SceneColorHDR;
    // Degrees, horizontal.
    float FOVAngle = 90.0f;
    // A show flag by name, in the order they were set (a name set again keeps its place).
    void SetShowFlagSettings(std::string_view FlagName, bool bEnabled);
    const std::vector<std::pair<FString, bool>>& GetShowFlagSettings() const { return ShowFlagSettings; }

private:
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> ShowOnlyComponents;
    std::vector<std::pair<FString, bool>> ShowFlagSettings;
};

/*
 * Builds the scene view through the base class and hands its frustum to the world's population
 * system, if there is one, before returning the view unchanged.
 */
#include "GameSystem/QSLocalPlayer.h"
#include "PopulationSystemInterface.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSLocalPlayer, "VantrelSystem", [](auto& C) { C.Config("Engine"); })

FSceneView* UQSLocalPlayer::CalcSceneView(FSceneViewFamily* ViewFamily, FVector& OutViewLocation, FRotator& OutViewRotation, FViewport* Viewport,
                                          FViewElementDrawer* ViewDrawer, int32 StereoViewIndex)
{
    FSceneView* View = ULocalPlayer::CalcSceneView(ViewFamily, OutViewLocation, OutViewRotation, Viewport, ViewDrawer, StereoViewIndex);
    // Without a view there is no frustum to pass on, so the population system is not called.
    if (!View)
    {
        return nullptr;
    }
    UWorld* World = GetWorld();
    if (auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr)
    {
        Population->SetViewFrustum(View->ViewFrustum);
    }
    return View;
}

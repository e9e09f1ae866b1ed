/*
 * Passes the current view location to the significance manager from the viewport's tick. Updates
 * are throttled: one runs when the view has moved far enough across the ground or enough time has
 * gathered since the last.
 */
#include "QuillstoneGameViewportClient.h"
#include "Settings/QuillstoneSignificanceSettings.h"
#include "Framework/SignificanceManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneGameViewportClient, "Quillstone", [](auto& C) { C.Config("Engine"); })

UQuillstoneGameViewportClient::UQuillstoneGameViewportClient()
    : bSignificanceEnabled(GetDefault<UQuillstoneSignificanceSettings>()->SignificanceEnabled), SignificanceViewpoints(1, FTransform::Identity())
{
}

void UQuillstoneGameViewportClient::Tick(float DeltaSeconds)
{
    UCommonGameViewportClient::Tick(DeltaSeconds);
    UWorld* ViewportWorld = GetWorld();
    // The flag was taken from the settings when this object was constructed.
    if (!bSignificanceEnabled || !ViewportWorld)
    {
        return;
    }
    const double DistanceSquared2D = FVector::DistSquared2D(SignificanceViewLocation, LastSignificanceViewLocation);
    // Compares squared distances, so 400 means 20 units, and height is ignored. An update is
    // skipped only while both limits hold: a view that stands still is refreshed once the gathered
    // time passes one second.
    if (DistanceSquared2D <= 400.0 && TimeSinceSignificanceUpdate <= 1.0f)
    {
        TimeSinceSignificanceUpdate += DeltaSeconds;
        return;
    }
    LastSignificanceViewLocation = SignificanceViewLocation;
    if (USignificanceManager* Manager = USignificanceManager::Get(ViewportWorld); Manager && !SignificanceViewpoints.empty())
    {
        SignificanceViewpoints[0].SetTranslation(SignificanceViewLocation);
        Manager->Update(SignificanceViewpoints);
    }
    // Reset even when no manager was found, so the next attempt waits for movement or another
    // second.
    TimeSinceSignificanceUpdate = 0.0f;
}

#pragma once
// A place test characters walk to: a thin post with a ball on top, in one of two colours. It takes no part in the
// game.
#include "Core/Color.h"
#include "Framework/Actor.h"

class UStaticMeshComponent;

class AOstraRoadsUnifiedNavigationTestWaypoint : public AActor
{
    QS_CLASS(AOstraRoadsUnifiedNavigationTestWaypoint, AActor)
public:
    AOstraRoadsUnifiedNavigationTestWaypoint();

    // Shown in the second colour.
    bool bUseAlternateColor = false;
    static constexpr FLinearColor Color{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr FLinearColor AlternateColor{1.0f, 1.0f, 0.0f, 1.0f};

    USceneComponent* SceneRoot = nullptr;
    UStaticMeshComponent* WaypointBaseMeshComponent = nullptr;
    UStaticMeshComponent* WaypointMarkerMeshComponent = nullptr;

    void BeginPlay() override;
};

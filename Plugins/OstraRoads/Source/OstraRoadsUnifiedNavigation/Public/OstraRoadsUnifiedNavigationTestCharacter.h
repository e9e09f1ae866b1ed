#pragma once
// A test character that wanders between test waypoints on unified paths under its test AI controller, shown as a
// cylinder in one colour. From begin play to end play it is an element of the roads' test layer of the spatial
// index, kept where its root is, so that unified followers see it as an agent. It takes no part in the game.
#include "Core/Color.h"
#include "Core/Delegate.h"
#include "Framework/Character.h"
#include "Object/SubclassOf.h"
#include "OstraSpatialElementProxyInterface.h"

struct FOstraSpatialElement;
class UStaticMeshComponent;
class USceneComponent;

QS_ENUM(EOstraRoadsUnifiedNavigationTestProfile, uint8, Recast = 0, RoadOnly = 1, Unified = 2)

class AOstraRoadsUnifiedNavigationTestCharacter : public ACharacter, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(AOstraRoadsUnifiedNavigationTestCharacter, ACharacter)
public:
    AOstraRoadsUnifiedNavigationTestCharacter();

    // The controller picks waypoints and walks to them.
    bool bEnableRandomWalking = true;
    EOstraRoadsUnifiedNavigationTestProfile NavProfilePreset = EOstraRoadsUnifiedNavigationTestProfile::Unified;
    bool bShouldAvoidUTurns = false;
    bool bUseNavigationZoneConstraint = false;
    FTransform NavigationZoneTransform;
    FVector NavigationZoneExtent{1000, 1000, 500};
    // The waypoints it walks between: every actor of this class in the world; none without a class.
    TSubclassOf<AActor> WaypointClass;

    // The cylinder it is shown as.
    UStaticMeshComponent* StaticMeshComponent = nullptr;
    static constexpr FLinearColor BodyColor{0.1f, 0.45f, 1.0f, 1.0f};

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Its root location; the scaled capsule (radius, radius, half height), or (34, 34, 88) without a capsule.
    FVector GetProxyLocation() const override;
    FVector GetProxyExtent() const override;
    UObject* GetProxyObject() const override { return const_cast<AOstraRoadsUnifiedNavigationTestCharacter*>(this); }
    AActor* GetProxyActor() const override { return const_cast<AOstraRoadsUnifiedNavigationTestCharacter*>(this); }

    const FOstraSpatialElement* GetSpatialElement() const { return SpatialElement; }

private:
    // Takes the element out of the spatial index (nothing when the index is gone) and forgets it.
    void RemoveSpatialElement(FOstraSpatialElement* Element);
    void OnRootMoved(USceneComponent* Root);

    FOstraSpatialElement* SpatialElement = nullptr;
    FDelegateHandle RootMovedHandle;
};

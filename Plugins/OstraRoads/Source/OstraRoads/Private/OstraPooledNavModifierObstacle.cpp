/*
 * Marks a cylinder around an actor as an obstacle area for navigation. The component derives both
 * its bounds and its area modifier from the owner's location plus an offset, so the two stay in
 * step. The actor supplies a plain scene root and creates the component.
 */
#include "OstraPooledNavModifierObstacle.h"

#include "Framework/SceneComponent.h"
#include "Navigation/NavArea.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraPooledNavModifierObstacleComponent, "OstraRoads")
QS_IMPLEMENT_CLASS(AOstraPooledNavModifierObstacle, "OstraRoads", [](auto& C) { QS_PROPERTY(C, NavModifierComponent, EPropertyFlags::Instanced); })

UOstraPooledNavModifierObstacleComponent::UOstraPooledNavModifierObstacleComponent()
{
    AreaClass = UNavArea_Obstacle::StaticClass();
    bCanEverAffectNavigation = true;
    bNavigationRelevant = true;
}

FVector UOstraPooledNavModifierObstacleComponent::GetObstacleLocation() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->GetActorLocation() + ObstacleOffset : FVector::ZeroVector();
}

FBox UOstraPooledNavModifierObstacleComponent::GetNavigationBounds() const
{
    // The obstacle location is the middle of the box: radius 50 and height 200 at Z 100 reach from
    // Z 0 to 200.
    const FVector C = GetObstacleLocation();
    const double R = ObstacleRadius;
    const double H = ObstacleHeight;
    return FBox(FVector(C.X - R, C.Y - R, C.Z - H / 2), FVector(C.X + R, C.Y + R, C.Z + H / 2));
}

void UOstraPooledNavModifierObstacleComponent::GetNavigationData(FNavigationRelevantData& Data) const
{
    if (!bCanEverAffectNavigation)
    {
        return;
    }
    FAreaNavModifier Cylinder(ObstacleRadius, ObstacleHeight, FTransform(FQuat(), GetObstacleLocation()), AreaClass);
    Cylinder.SetIncludeAgentHeight(bIncludeAgentHeight);
    // Adds to the modifiers already gathered in Data and leaves those in place.
    Data.Modifiers.Add(Cylinder);
}

AOstraPooledNavModifierObstacle::AOstraPooledNavModifierObstacle()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("SceneRoot")));
    NavModifierComponent = CreateDefaultSubobject<UOstraPooledNavModifierObstacleComponent>(FName("OstraNavModifierObstacleComponent"));
}

/*
 * Gives a quest actor a spline as its root component, so the actor's transform is the spline's.
 */
#include "Quest/QuestSplinePath.h"

#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuestSplinePath, "Quillstone", [](auto& C) { QS_PROPERTY(C, SplineComponent); })

AQuestSplinePath::AQuestSplinePath()
{
    SplineComponent = CreateDefaultSubobject<USplineComponent>("SplineComponent");
    RootComponent = SplineComponent;
}

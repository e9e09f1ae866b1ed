#include "CommunityController.h"
#include "Actors/CommunityObject.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ACommunityController, "Population")

void ACommunityController::AssignCommunityObject(ACommunityObject* Object, const FCommunityObjectReservation* Point, bool bAtSpawn)
{
    TargetObject = Object;
    TargetPoint = Point ? *Point : FCommunityObjectReservation();
    if (!Object || bAtSpawn)
    {
        CurrentObject = Object;
    }
}

void ACommunityController::SetDesiredAbortMode(EActionPointAbortMode Mode)
{
    DesiredAbortMode = Mode;
    if (UBlackboardComponent* Blackboard = GetBlackboardComponent())
    {
        Blackboard->SetValueAsEnum(FName("APDesiredAbortMode"), uint8(Mode));
    }
}

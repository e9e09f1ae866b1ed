#include "OstraAIStructReference.h"
#include "StateTree/OstraAIActorOrder.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAIStructReference, "OstraAI", [](auto& S) { QS_PROPERTY(S, LinkedContainer); })

FString FOstraAIStructReference::GetLabel() const
{
    if (!LinkedContainer)
    {
        return "None";
    }
    const FName Name = LinkedContainer->GetFName();
    if (Name.GetNumber() > 0)
    {
        return QS::Printf("%s_%d", Name.GetPlainNameString().c_str(), Name.GetNumber() - 1);
    }
    return Name.GetPlainNameString();
}

FVector IsActorCloserToPoint::ActorLocation(const AActor* Actor)
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

bool IsActorCloserToPoint::operator()(const AActor* A, const AActor* B) const
{
    return FVector::Dist(Point, ActorLocation(B)) > FVector::Dist(Point, ActorLocation(A));
}

/*
 * Gives struct and blueprint references a printable label, builds struct instances with the stored
 * parameters applied, and orders actors by distance to a point.
 */
#include "OstraAIStructReference.h"
#include "OstraAIBlueprintReference.h"
#include "StateTree/OstraAIActorOrder.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "Object/StructTypeProperty.h"

QS_IMPLEMENT_STRUCT(FOstraAIStructReference, "OstraAI", [](auto& S) { QS_PROPERTY(S, LinkedContainer); })
QS_IMPLEMENT_STRUCT(FOstraAIBlueprintReference, "OstraAI", [](auto& S) { QS_PROPERTY(S, LinkedContainer); })

namespace
{
// A name as the engine prints it: a stored number N shows as "_N-1".
FString PrintedName(FName Name)
{
    if (Name.GetNumber() > 0)
    {
        return QS::Printf("%s_%d", Name.GetPlainNameString().c_str(), Name.GetNumber() - 1);
    }
    return Name.GetPlainNameString();
}
} // namespace

FString FOstraAIStructReference::GetLabel() const { return LinkedContainer ? PrintedName(LinkedContainer->GetFName()) : FString("None"); }

void FOstraAIStructReference::ApplyParametersTo(void* Instance) const
{
    // Both the memory and the struct type are needed to apply parameters. MakeInstance relies on
    // this test: with no LinkedContainer it returns its instance without touching any parameter.
    if (Instance && LinkedContainer)
    {
        Parameters.ApplyTo(LinkedContainer, Instance);
    }
}

FInstancedStruct FOstraAIStructReference::MakeInstance() const
{
    FInstancedStruct Instance(LinkedContainer);
    ApplyParametersTo(Instance.GetMutableMemory());
    return Instance;
}

FString FOstraAIBlueprintReference::GetLabel() const { return IsValid() ? PrintedName(LinkedContainer.Get()->GetFName()) : FString("None"); }

FVector IsActorCloserToPoint::ActorLocation(const AActor* Actor)
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

bool IsActorCloserToPoint::operator()(const AActor* A, const AActor* B) const
{
    // The comparison is strict, so equal distances give false both ways, as std::sort requires.
    // With A at distance 100 and B at 250, 250 > 100 puts A first. A null or rootless actor is
    // measured from the zero vector.
    return FVector::Dist(Point, ActorLocation(B)) > FVector::Dist(Point, ActorLocation(A));
}

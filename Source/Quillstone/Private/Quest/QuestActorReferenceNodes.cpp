// The quest nodes that act on a single actor reference: removing its actors for good, and only resolving it.
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "Quest/QuestNodeRemoveActor.h"
#include "Quest/QuestNodeTestActorReference.h"
#include "Framework/GameInstance.h"

QS_IMPLEMENT_CLASS(UQuestNodeRemoveActor, "Quillstone", [](auto& C) { QS_PROPERTY(C, Reference); })
QS_IMPLEMENT_CLASS(UQuestNodeTestActorReference, "Quillstone", [](auto& C) { QS_PROPERTY(C, Reference); })

namespace
{
UWorld* ReferenceNodeWorld(const FQuestRunContext& Context, const UQuestNode& Node) { return Context.World ? Context.World : Node.GetWorld(); }
} // namespace

void UQuestNodeRemoveActor::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    UWorld* World = ReferenceNodeWorld(Context, *this);
    bool bNamesCharacter = false;
    FActorReferenceResolveContext(World, Reference).ResolveActors([&bNamesCharacter](AActor* Actor) -> uint8 {
        // Characters are the population's and the AI's to remove.
        if (Cast<ACharacter>(Actor))
        {
            bNamesCharacter = true;
        }
        else if (Actor)
        {
            Actor->SetActorHiddenInGame(true);
            Actor->SetActorEnableCollision(false);
        }
        return 0;
    });
    // A placed actor is known to the world state by its path, loaded or not.
    const auto* Placed = Cast<UStaticBaseReference>(Reference.ReferenceType);
    const FString Path = Placed && !bNamesCharacter ? Placed->GetActorPtr().ToString() : FString();
    auto* WorldState = GetSubsystem<UWorldStateSystemInterface>(World);
    if (!Path.empty() && WorldState)
    {
        WorldState->SetActorRemoved(Path, true);
    }
}

void UQuestNodeTestActorReference::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    const FActorReferenceResolveContext Resolve(ReferenceNodeWorld(Context, *this), Reference);
    Resolve.ResolveActors([](AActor*) -> uint8 { return 0; });
    Resolve.ResolveStubs([](UActorStub*) -> uint8 { return 0; });
}

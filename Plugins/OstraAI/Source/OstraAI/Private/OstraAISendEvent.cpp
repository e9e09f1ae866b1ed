/*
 * Lets code that knows just an actor reach its AI agent: AgentOf goes from the actor through its
 * stub component to the stub, and both public functions build on it.
 */
#include "OstraAISendEvent.h"
#include "ActorStubComponent.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

namespace
{
UOstraAIStub* AgentOf(const AActor* Actor)
{
    const UActorStubComponent* StubComponent = Actor ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
    return StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
}
} // namespace

void SendAIEvent(const AActor* Character, FGameplayTag EventTag)
{
    UWorld* World = Character ? Character->GetWorld() : nullptr;
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    // An actor that is null, outside a world or without an agent is passed over silently.
    if (UOstraAIStub* Agent = AgentOf(Character); AI && Agent)
    {
        FOstraAIEvent Event;
        Event.EventTag = EventTag;
        Event.Recipient = Agent;
        AI->ReportEventToStub(Agent, Event);
    }
}

UOstraAIBoard* GetAIBoardOf(const AActor* Character)
{
    UOstraAIStub* Agent = AgentOf(Character);
    return Agent ? Agent->GetAIBoard() : nullptr;
}

#pragma once
// Small helpers that several of the module's sources use word for word: kept once here, so that the sources can be
// compiled together without two definitions of the same name meeting.
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubComponent.h"
#include "Framework/Actor.h"
#include "Object/Object.h"
#include "OstraAIStub.h"

namespace VantrelFocusShared
{
inline UAbilitySystemComponent* AbilitySystemOf(const AActor* Actor) { return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true); }

// Only actors that answer the ability-system interface count for the tests that name it.
inline UAbilitySystemComponent* InterfaceAbilitySystemOf(const AActor* Actor)
{
    const auto* Interface = Cast<IAbilitySystemInterface>(Actor);
    return Interface ? Interface->GetAbilitySystemComponent() : nullptr;
}

inline UOstraAIStub* AgentOf(const AActor* Actor)
{
    const UActorStubComponent* StubComponent = Actor ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
    return StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
}
} // namespace VantrelFocusShared

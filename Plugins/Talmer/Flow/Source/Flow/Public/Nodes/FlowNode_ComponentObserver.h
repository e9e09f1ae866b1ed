#pragma once
// The base of the nodes that watch the actors of given identity tags (for appearing, disappearing, notifying):
// started and stopped through "Start" and "Stop", it leaves through "Success" on each success, "Completed" once the
// success limit is reached and "Stopped" when stopped. Only its kinds are made.
//
// Watching: "Start" (or a load of an active node) takes the matching components registered now, then follows the
// subsystem's registry events until the node finishes; Cleanup unbinds everything and forgets every actor.
#include "Nodes/FlowNode.h"
#include "Tags/GameplayTagContainer.h"

#include <unordered_map>

class UFlowComponent;

// How identity tags must match an actor's.
QS_ENUM(EFlowTagContainerMatchType, uint8, HasAny, HasAnyExact, HasAll, HasAllExact)

class UFlowNode_ComponentObserver : public UFlowNode
{
    QS_CLASS(UFlowNode_ComponentObserver, UFlowNode)
public:
    UFlowNode_ComponentObserver();

    FGameplayTagContainer IdentityTags;
    EFlowTagContainerMatchType IdentityMatchType = EFlowTagContainerMatchType::HasAnyExact;
    // Successes after which the node completes; 0 or less: never.
    int32 SuccessLimit = 1;
    // Successes so far in this activation (saved with the graph).
    int32 SuccessCount = 0;

    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    void OnLoad() override;
    FString FindSavedValueOutOfRange() const override;

    virtual void StartObserving();
    virtual void StopObserving();
    // The subsystem's registry events.
    virtual void OnComponentRegistered(UFlowComponent* Component);
    virtual void OnComponentTagAdded(UFlowComponent* Component, const FGameplayTagContainer& Tags);
    virtual void OnComponentTagRemoved(UFlowComponent* Component, const FGameplayTagContainer& Tags);
    virtual void OnComponentUnregistered(UFlowComponent* Component);
    // A matching actor came into view, or left it.
    virtual void ObserveActor(AActor* Actor, UFlowComponent* Component) = 0;
    virtual void ForgetActor(AActor* Actor, UFlowComponent* Component) = 0;
    // A success: "Success", and "Completed" (finishing) at the limit.
    virtual void OnEventReceived();

    // Whether the component's identity tags match IdentityTags as IdentityMatchType says (parents count under the
    // hierarchical kinds). Empty IdentityTags match never under the Any kinds and always under the All kinds.
    bool MatchesComponent(const UFlowComponent& Component) const;
    const std::unordered_map<TWeakObjectPtr<AActor>, TWeakObjectPtr<UFlowComponent>>& GetRegisteredActors() const { return RegisteredActors; }

protected:
    // The matching actors watched now, each with its flow component.
    std::unordered_map<TWeakObjectPtr<AActor>, TWeakObjectPtr<UFlowComponent>> RegisteredActors;
    // While an active node watches again after a load: the actors present then were counted before the save.
    bool bRestoringWatch = false;
};

#pragma once
// The AI world service: registers the agents, ticks them and carries AI events between them and the game. Declared with
// what the game's framework and combat ask of it; the service itself waits until the game AI exists.
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <vector>

#include <functional>

class FGameplayTagQuery;
struct FOstraAIEvent;
class APawn;
class UOstraAIAggressionController;
class UOstraAIFactionsController;
class UOstraAICombatController;
class UOstraAIArea;
class UOstraAIStub;
class UObject;

class UOstraAISubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraAISubsystem, UTickableWorldSubsystem)
public:
    // The running AI service, kept process-wide from its initialisation; null when there is none or it is gone.
    static UOstraAISubsystem* Get();

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Whether the pawn runs the stub-based AI: the AI switch is on and the pawn's actor-stub component holds an AI
    // agent that has its AI definition. False for a null pawn.
    static bool BP_IsNewAIEnabledForPawn(const APawn* Pawn);
    // The stub takes part in AI processing: the AI agents are switched on ("ov.ai.Subsystem" 1 or more) and the
    // stub has its logic-tree data.
    static bool IsAIStubActive(const UOstraAIStub* Stub);

    // Queues a copy of the event addressed to the stub (time stamp 0), delivered on the service's next update;
    // dropped while the AI switch is off.
    virtual void ReportEventToStub(UOstraAIStub* Stub, const FOstraAIEvent& Event) = 0;

    // The player's agent; none before the player's pawn has one.
    virtual UOstraAIStub* GetPlayerStub() const = 0;
    // A synchronous path query with the combat-path filter: true for a complete path (within MaxLength when that is
    // above 0.0001). DebugContext names the caller.
    virtual bool TestCombatPathBetweenActors(UOstraAIStub* From, UOstraAIStub* To, float MaxLength, bool bAllowNavLinks, FName DebugContext) = 0;
    // Re-runs the player agent's aggression update.
    virtual void RequestPlayerAggressionUpdate() = 0;
    // The controllers whose events combat relays; made with the service, never null while it runs.
    UOstraAICombatController* GetCombatController() const { return CombatController; }
    UOstraAIAggressionController* GetAggressionController() const { return AggressionController; }
    UOstraAIFactionsController* GetFactionsController() const { return FactionsController; }

    // While a blocker is registered the AI starts no combat against the player. Kept weakly; adding one twice
    // keeps one entry.
    void AddCombatAgainstPlayerBlocker(UObject* Blocker);
    void RemoveCombatAgainstPlayerBlocker(UObject* Blocker);
    bool IsCombatAgainstPlayerBlocked() const;

    // Simulated violence: the NPC's agent and the player's fight for show while the entry stands (one NPC per
    // player agent). A null NpcStub removes the player's entry. Either way the relation of the two is looked at again.
    void SetSimulatedViolenceWithPlayer(UOstraAIStub* PlayerStub, UOstraAIStub* NpcStub);
    UOstraAIStub* GetSimulatedViolenceWithPlayer(const UOstraAIStub* PlayerStub) const;
    // Re-runs the AI's attitude and combat decisions between the two agents; nothing until the AI decides them.
    virtual void ReevaluateRelation(UOstraAIStub* A, UOstraAIStub* B) {}
    // The agent's board took another combat target; OldTarget is the one it had (may be none).
    virtual void OnStubTargetChanged(UOstraAIStub* Stub, UOstraAIStub* OldTarget) {}

    // Calls back the listener (while it lives) with every processed event whose tag matches the query; answers the
    // registration's handle, which UnregisterTagListener takes (an unknown or invalid handle is ignored).
    virtual FDelegateHandle RegisterTagListener(UObject* Listener, const FGameplayTagQuery& Query, std::function<void(const FOstraAIEvent&)> Callback) = 0;
    virtual void UnregisterTagListener(FDelegateHandle Handle) = 0;
    // Queues an event from the source agent for every agent and tells the tag listeners; nothing until the AI's own
    // event queue exists.
    virtual void QueueEvent(UOstraAIStub* Source, const FOstraAIEvent& Event) {}

    // The area of that name: the registered one, else one made from the first actor of the world of that object name
    // that has a spline component (its points offset by the actor's location), registered for later calls; none
    // without such an actor.
    UOstraAIArea* GetArea(FName AreaId);
    // The areas handed out so far, by name.
    std::map<FName, UOstraAIArea*> RegisteredAreas;

    // The generic-tree scan's wait for the asset registry's files-loaded notification; invalid when not waiting.
    FDelegateHandle GenericTreeScanHandle;

protected:
    // Made in Initialize; a service of another kind may put its own in place.
    UOstraAIFactionsController* FactionsController = nullptr;

private:
    UOstraAICombatController* CombatController = nullptr;
    UOstraAIAggressionController* AggressionController = nullptr;
    std::vector<TWeakObjectPtr<UObject>> CombatAgainstPlayerBlockers;
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, TWeakObjectPtr<UOstraAIStub>>> SimulatedViolence;
};

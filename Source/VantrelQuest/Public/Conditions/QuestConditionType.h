#pragma once
// The base of quest conditions: small objects instanced inside a quest node (or inside a logical condition that a
// node owns) that test the world. The host node evaluates its condition when it is activated and, while it waits,
// has the condition watch the world, through the condition's own hooks (BeginEvaluation/EndEvaluation) or through
// a controller the quest system makes for the condition's runtime id, until it may have become true and wakes the
// node. A final condition, once true, stays true until forced otherwise; latched values survive saves through the
// quest helper's records or the service they watch. Game thread only.
#include "Core/Delegate.h"
#include "NodeRuntimeTypes.h"
#include "Object/Object.h"
#include "QuestNode.h"

class UQuestGraphInstance;
class UWorld;

class UQuestConditionType : public UObject, public IQuestWaitableInterface
{
    QS_CLASS(UQuestConditionType, UObject)
public:
    // Whether the condition holds now; a condition that cannot evaluate answers false.
    virtual bool EvaluateCondition() const { return false; }
    // Latch to true or clear the latch. Hosts force only final conditions; a kind without a latch ignores forcing.
    virtual void ForceEvaluatingConditionToTrue() {}
    virtual void ForceEvaluatingConditionToFalse() {}
    // Whether the condition, once true, stays true until forced otherwise: every concrete kind answers.
    virtual bool IsFinal() const = 0;
    // Watching the world, for kinds without a controller class.
    virtual void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) {}
    virtual void EndEvaluation(FQuestRunContext& Context) {}
    // Re-establishes latched state after a load; hosts call it when they are activated in Restore mode.
    virtual void OnRestore(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) {}

    UObject* GetWaitableObject() const override { return const_cast<UQuestConditionType*>(this); }
    // The owning node's key (its graph instance's path hash and its id) and this condition's id.
    FQuestNodeRuntimeId GetRuntimeId() const override;

    // Starts watching as a host does: BeginEvaluation, or (unless the condition has one) a new controller, started.
    void StartWatching(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance);
    // Stops watching: EndEvaluation, or the quest system destroys the condition's controller (which stops it).
    void StopWatching(FQuestRunContext& Context);
    // The quest node above this condition and any conditions that nest it; null when there is none.
    UQuestNode* GetQuestNode() const;
    // Whether that node is a pause node or a branch node (kinds adapt to their host). The two node classes live in
    // the game module, which builds on this one, so they are found by their registered names.
    bool IsOwnedByPauseNode() const;
    bool IsOwnedByBranchNode() const;
    // The quest system of the node above, or null.
    UQuestSystemInterface* GetQuestSystem() const;
    // The condition's controller, looked up by its runtime id; null when there is none.
    UQuestNodeController* FindWaitController() const;

    // The condition's identity within the node that owns it; fixed once created.
    int32 ConditionId = -1;

    // The watching of the kinds built before the frame; they move onto BeginEvaluation/EndEvaluation and controllers
    // as they are completed. Their controller starts them in the world and stops them again.
    virtual void Start(UWorld* InWorld) {}
    virtual void Stop() {}
    virtual bool IsFulfilled() const { return false; }
    // Their controller binds this to evaluate the condition again; the condition calls it when it may have changed.
    TDelegate<void()> OnEvaluationRequested;
    void RequestEvaluation() { OnEvaluationRequested.ExecuteIfBound(); }
};

// Skips outers while they are conditions: the first outer of the object that is a quest node, or null.
UQuestNode* FindQuestNodeAboveConditions(const UObject* Object);
// The waiting node a controller belongs to: its owner when that is a waiting node, else the first outer of the owner
// that is one (for a condition's controller, the node that owns the condition); null once the owner is gone.
UQuestNodeWaitingBase* FindOuterWaitingNode(const UQuestNodeController* Controller);
// Hands control back to a waiting node: its quest system's WakeUpNodeAtInput with the node's key. Nothing for null.
void WakeUpQuestNode(const UQuestNode* Node, int32 InputIndex);

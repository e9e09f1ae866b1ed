#pragma once
// Holds once every NPC of the community entry CommunityDefinition names has reached an action point since its node
// began to wait. Only an entry whose NPCs are all spawned, each under its community controller, when the wait begins
// is watched; otherwise nothing is awaited and it stays false. The node is woken when the last member arrives, when a
// member fails (its controller lets the pawn go before it arrives), and after Timeout seconds (above 0) with the
// condition still false, for the node to decide. Final, without forcing: a restore leaves it as it is. The state
// lives on the condition for the length of the wait. Game thread only.
#include "Conditions/QuestConditionType.h"
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class ACommunityController;
class ACommunityObject;

class UQuestConditionActionPointReachedType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionActionPointReachedType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override { return bReached; }
    // Binds the arrivals of the entry's members, once, and starts the timeout.
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    // Unbinds, cancels the timeout and clears the three flags.
    void EndEvaluation(FQuestRunContext& Context) override;
    // A member's arrival at an action point (bSuccess), or its failure to get there.
    void OnActionPointReached(AActor* Member, bool bSuccess);
    void OnTimeout();

    bool HasFailed() const { return bFailed; }
    bool HasTimedOut() const { return bTimedOut; }
    size_t GetWatchedMemberCount() const { return Members.size(); }

    // The community definition table and its entry whose NPCs must arrive.
    FDataTableRowHandle CommunityDefinition;
    // Seconds after which the node is woken anyway; 0 or less: no timeout.
    float Timeout = 60.0f;

private:
    struct FMember
    {
        TWeakObjectPtr<AActor> Actor;
        bool bReached = false;
        TWeakObjectPtr<ACommunityController> Controller;
        FDelegateHandle Handle;
    };
    void OnCommunityTargetReached(ACommunityController* Controller, ACommunityObject* Target);
    void Unbind();

    bool bFailed = false;
    bool bReached = false;
    bool bTimedOut = false;
    std::vector<FMember> Members;
    TWeakObjectPtr<UWorld> TimerWorld;
    FTimerHandle TimeoutTimer;
};

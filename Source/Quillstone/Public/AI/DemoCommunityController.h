#pragma once
// Demo content: the controller of the demo community's members. Once it possesses its pawn it runs its behaviour
// tree over the tree's blackboard, and gives the pawn's mesh a plain anim instance when it has none (the demo's
// villagers have no animation blueprint, and montages play on an anim instance). It also takes the step that a
// designer's tree takes after the walk: a target it has reached becomes its current object, so that the tree goes
// on to use it. And it plays the designer's callback of a scripted move: when a move towards the actor that
// AIMoveToActor put on the board ends, MoveWithCallbackEnded runs with its result and sends
// UEvent_MoveWithCallbackEnded on the controller's event bus, which quest nodes wait for. It is the game's NPC
// controller otherwise: its followers move the pawn.
#include "AI/QuillstoneAIControllerBase.h"
#include "Core/Delegate.h"
#include "Object/SoftObjectPtr.h"

class UBehaviorTree;

class ADemoCommunityController : public AQuillstoneAIControllerBase
{
    QS_CLASS(ADemoCommunityController, AQuillstoneAIControllerBase)
public:
    void OnPossess(APawn* InPawn) override;
    void OnUnPossess() override;
    FPathFollowingRequestResult MoveTo(const FAIMoveRequest& MoveRequest, std::shared_ptr<FNavigationPath>* OutPath = nullptr) override;
    void OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result) override;

    // The tree its members run.
    TSoftObjectPtr<UBehaviorTree> BehaviorTree;

protected:
    // Raises OnMoveWithCallbackEnded, then sends the result on the event bus.
    void MoveWithCallbackEnded(EPathFollowingResult Result) override;

private:
    FDelegateHandle ReachedObserver;
    // The running move towards the board's movement target; invalid when none runs.
    FAIRequestID ScriptedMoveId;
};

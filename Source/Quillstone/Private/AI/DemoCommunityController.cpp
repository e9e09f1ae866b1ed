/*
 * Runs a behavior tree on the possessed pawn and reports the end of scripted walks. OnPossess
 * starts the tree and watches a blackboard flag, so that the object just reached becomes the
 * current one; OnUnPossess takes that observer away. MoveTo remembers the request id of a move
 * towards the blackboard's movement target, OnMoveCompleted matches it, and MoveWithCallbackEnded
 * passes the result to the delegate and then to the event bus.
 */
#include "AI/DemoCommunityController.h"
#include "AI/Behavior/Event_MoveWithCallbackEnded.h"
#include "AI/BehaviorTree.h"
#include "AI/BlackboardComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "EventBus/EventBusComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADemoCommunityController, "Quillstone", [](auto& C) { QS_PROPERTY(C, BehaviorTree); })

void ADemoCommunityController::OnPossess(APawn* InPawn)
{
    AQuillstoneAIControllerBase::OnPossess(InPawn);
    auto* Character = Cast<ACharacter>(InPawn);
    // A mesh with no animation instance gets a plain one; a mesh that already has one keeps it.
    if (USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr; Mesh && !Mesh->GetAnimInstance())
    {
        Mesh->SetAnimInstanceClass(UAnimInstance::StaticClass());
    }
    UBehaviorTree* Tree = BehaviorTree.LoadSynchronous();
    if (!Tree || !RunBehaviorTree(Tree))
    {
        return;
    }
    // Reached only with a running tree: without one no observer is registered.
    UBlackboardComponent& Board = GetOrMakeBlackboard();
    ReachedObserver = Board.RegisterObserver(CommunityBlackboardKeys::TargetCommunityObjectReached, this,
                                             UBlackboardComponent::FOnBlackboardChangeNotification::CreateWeakLambda(this, [this](const UBlackboardComponent& Changed, FName) {
                                                 // The observer is handed a const board, so the write
                                                 // goes through the controller's own component. The
                                                 // flag going back to false leaves
                                                 // CurrentCommunityObject as it was.
                                                 UBlackboardComponent* Live = GetBlackboardComponent();
                                                 UObject* Target = Changed.GetValueAsObject(CommunityBlackboardKeys::TargetCommunityObject);
                                                 if (Live && Target && Changed.GetValueAsBool(CommunityBlackboardKeys::TargetCommunityObjectReached))
                                                 {
                                                     Live->SetValueAsObject(CommunityBlackboardKeys::CurrentCommunityObject, Target);
                                                 }
                                                 return EBlackboardNotificationResult::ContinueObserving;
                                             }));
}

void ADemoCommunityController::OnUnPossess()
{
    if (UBlackboardComponent* Board = GetBlackboardComponent())
    {
        Board->UnregisterObserver(CommunityBlackboardKeys::TargetCommunityObjectReached, ReachedObserver);
    }
    ReachedObserver.Reset();
    AQuillstoneAIControllerBase::OnUnPossess();
}

FPathFollowingRequestResult ADemoCommunityController::MoveTo(const FAIMoveRequest& MoveRequest, std::shared_ptr<FNavigationPath>* OutPath)
{
    const FPathFollowingRequestResult Result = AQuillstoneAIControllerBase::MoveTo(MoveRequest, OutPath);
    const UBlackboardComponent* Board = GetBlackboardComponent();
    const AActor* Goal = MoveRequest.GetGoalActor();
    // A move held back by a passage comes back from the base with a default result, whose id is
    // not valid, so it is not remembered yet; that happens when the base issues it again through
    // MoveTo.
    if (Goal && Board && Result.MoveId.IsValid() && Goal == Board->GetValueAsObject(MovementTargetActorBBKey))
    {
        ScriptedMoveId = Result.MoveId;
    }
    return Result;
}

void ADemoCommunityController::OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result)
{
    AQuillstoneAIControllerBase::OnMoveCompleted(RequestID, Result);
    if (ScriptedMoveId.IsValid() && RequestID == ScriptedMoveId)
    {
        // Cleared before the callback, because a listener may start the next scripted move from it
        // and that move's id must survive.
        ScriptedMoveId = FAIRequestID();
        MoveWithCallbackEnded(Result.Code);
    }
}

void ADemoCommunityController::MoveWithCallbackEnded(EPathFollowingResult Result)
{
    AQuillstoneAIControllerBase::MoveWithCallbackEnded(Result);
    if (UEventBusComponent* Bus = GetEventBus())
    {
        auto* Event = NewObject<UEvent_MoveWithCallbackEnded>(this);
        Event->MoveResult = Result;
        Bus->SendEvent(Event);
        // The bus keeps no event: this one goes at the end of the frame.
        Event->MarkAsGarbage();
    }
}

#pragma once
// AAIController: the controller of a non-player pawn. It owns the pawn's behaviour-tree component when it has one,
// walks its pawn to goals through its path-following component (a default sub-object "PathFollowingComponent"
// whose class a derived controller replaces with AActor::SetDefaultSubobjectClass before its first object is made),
// and aims its control rotation at its focus: the actor or point of the highest priority set (Default < Move <
// Gameplay), which the pawn turns to as its controller-rotation switches say.
//
// Moves: MoveTo answers at once whether the move started; how it finished comes later through OnMoveCompleted and
// ReceiveMoveCompleted, on a later tick for a move that finishes at once (already at its goal, or refused). A move
// asked for while one runs finishes the running one Aborted, under its own id, before the new id is answered.
//
// Game thread only.
#include "AI/AITypes.h"
#include "Framework/Controller.h"
#include "Navigation/NavigationPathService.h"

#include <array>
#include <memory>

class UAIPerceptionComponent;
class UBehaviorTree;
class UBlackboardComponent;
class UBlackboardData;
class UBrainComponent;
class UGameplayTasksComponent;
class UPathFollowingComponent;
struct FNavigationPath;

class AAIController : public AController
{
    QS_CLASS(AAIController, AController)
public:
    AAIController();

    static const FName PathFollowingComponentName;
    // Controllers of the class and its subclasses make no "PathFollowingComponent" sub-object: they choose and set
    // their path following themselves (null until they do). Registered at static initialisation, before the first
    // object of the class is made.
    static bool SetPathFollowingComponentOmitted(UClass* ControllerClass);

    // The controller's blackboard component; null when it has none.
    UBlackboardComponent* GetBlackboardComponent() const;
    // The controller's perception: the component set last, else its first perception component; null for none.
    UAIPerceptionComponent* GetPerceptionComponent() const;
    // Makes the component (one of this controller's) its perception; a component of another actor is refused
    // with a log line.
    void SetPerceptionComponent(UAIPerceptionComponent& InPerceptionComponent);
    // A content class's perception, set in its defaults: each controller of the class gets its own copy of this
    // component ("AIPerception", its senses copied too), which is its perception from its construction on.
    UAIPerceptionComponent* PerceptionComponentTemplate = nullptr;
    // The controller's logic: the brain component set last, else its first brain (a behaviour tree is one); null for none.
    UBrainComponent* GetBrainComponent() const;
    void SetBrainComponent(UBrainComponent* InBrainComponent) { BrainComponent = InBrainComponent; }
    // Makes Asset the blackboard of the controller's blackboard component, made when it has
    // none; false (with a log line) when the component uses an unrelated asset already. OutComponent is the
    // component either way.
    bool UseBlackboard(UBlackboardData* Asset, UBlackboardComponent*& OutComponent);
    // Runs Tree on the controller's behaviour-tree component (made, and made its brain when it has
    // none), with the tree's blackboard; false (with a log line) for no tree or a blackboard that cannot be used.
    virtual bool RunBehaviorTree(UBehaviorTree* Tree);
    // Where the controller's gameplay tasks run: its first gameplay-tasks component, made on first use
    // ("GameplayTasksComponent") when it has none.
    UGameplayTasksComponent* GetGameplayTasksComponent();
    UPathFollowingComponent* GetPathFollowingComponent() const { return PathFollowingComponent; }
    // Makes the component the controller's path following, also while the pawn moves: the running move first ends
    // Aborted under its id on the old one; later moves and their ends go through the new one. A component of
    // another actor is refused with a log line.
    void SetPathFollowingComponent(UPathFollowingComponent& InPathFollowingComponent);
    // The filter the controller's path searches use; none takes the navigation data's default.
    TSubclassOf<UNavigationQueryFilter> GetDefaultNavigationFilterClass() const { return DefaultNavigationFilterClass; }
    TSubclassOf<UNavigationQueryFilter> DefaultNavigationFilterClass;

    // --- moves ---
    // Walks the pawn to the goal actor, following it as it moves. AcceptanceRadius below 0 takes the path following's
    // default; bStopOnOverlap adds the agent's and the goal's radius to it.
    FPathFollowingRequestResult MoveToActor(AActor* Goal, float AcceptanceRadius = -1.0f, bool bStopOnOverlap = true, bool bUsePathfinding = true,
                                            bool bCanStrafe = true, TSubclassOf<UNavigationQueryFilter> FilterClass = {}, bool bAllowPartialPath = true);
    // Walks the pawn to the location (moved onto the navigation first with bProjectDestinationToNavigation).
    FPathFollowingRequestResult MoveToLocation(const FVector& Dest, float AcceptanceRadius = -1.0f, bool bStopOnOverlap = true, bool bUsePathfinding = true,
                                               bool bProjectDestinationToNavigation = false, bool bCanStrafe = true,
                                               TSubclassOf<UNavigationQueryFilter> FilterClass = {}, bool bAllowPartialPath = true);
    // The move of the request: RequestSuccessful with the move's id, AlreadyAtGoal (its Success reported on the next
    // tick), or Failed with a log line (no pawn, an invalid goal, a goal off the navigation, no path; its Invalid
    // finish reported on the next tick when the controller has a path following). OutPath receives the path followed.
    virtual FPathFollowingRequestResult MoveTo(const FAIMoveRequest& MoveRequest, std::shared_ptr<FNavigationPath>* OutPath = nullptr);
    // Hands a found path to the path following; an invalid id (with a log line) without path following or path.
    virtual FAIRequestID RequestMove(const FAIMoveRequest& MoveRequest, std::shared_ptr<FNavigationPath> Path);
    // Stops the running move: it finishes Aborted.
    virtual void StopMovement();
    // The query of a move's path from the pawn's feet: false without a pawn, or without navigation data for it.
    virtual bool BuildPathfindingQuery(const FAIMoveRequest& MoveRequest, FPathFindingQuery& OutQuery) const;
    // The path of a move: searched on the query's navigation data, or straight to the goal without path finding;
    // null when none is found.
    virtual std::shared_ptr<FNavigationPath> FindPathForMoveRequest(const FAIMoveRequest& MoveRequest, const FPathFindingQuery& Query) const;
    // A move finished (after the path following is Idle again): broadcasts ReceiveMoveCompleted.
    virtual void OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result);
    // (the move's id, its result code).
    TMulticastDelegate<void(FAIRequestID, EPathFollowingResult)> ReceiveMoveCompleted;
    // The running move may strafe (its focus is then left to the goal actor).
    bool bAllowStrafe = false;

    // --- focus ---
    void SetFocus(AActor* NewFocus, EAIFocusPriority Priority = EAIFocusPriority::Gameplay);
    void SetFocalPoint(const FVector& NewFocus, EAIFocusPriority Priority = EAIFocusPriority::Gameplay);
    void ClearFocus(EAIFocusPriority Priority);
    // The point of the highest priority that holds an actor (its location) or a point; AIInvalidLocation for none.
    FVector GetFocalPoint() const;
    // Where the controller looks at a focus actor: its location here.
    virtual FVector GetFocalPointOnActor(const AActor* Actor) const;
    // The actor of the highest priority that holds any focus; null when that one holds a point.
    AActor* GetFocusActor() const;
    // Aims the control rotation at the focal point and turns the pawn; without a focus the control rotation is left
    // as game code set it, or follows the pawn's rotation with bSetControlRotationFromPawnOrientation.
    virtual void UpdateControlRotation(float DeltaTime, bool bUpdatePawn = true);
    bool bSetControlRotationFromPawnOrientation = false;

    void PostInitProperties() override;
    void Tick(float DeltaSeconds) override;
    // The path following takes the pawn's movement, which then ticks after it; unpossessing ends the running move.
    void OnPossess(APawn* InPawn) override;
    void OnUnPossess() override;

protected:
    void EndPlay(EEndPlayReason Reason) override;

    UPathFollowingComponent* PathFollowingComponent = nullptr;
    TWeakObjectPtr<UAIPerceptionComponent> PerceptionComponent;
    TWeakObjectPtr<UBrainComponent> BrainComponent;
    TWeakObjectPtr<UGameplayTasksComponent> CachedGameplayTasksComponent;

private:
    // Ties the path following to the possessed pawn's movement, and unties it.
    void AttachPathFollowing();
    void DetachPathFollowing();

    struct FFocusItem
    {
        TWeakObjectPtr<AActor> Actor;
        FVector Position = AIInvalidLocation;
    };
    std::array<FFocusItem, 3> FocusInformation;
};

#pragma once
// The game AI layer of an NPC's controller: it moves the pawn with the path following it chooses (here the crowd
// follower whenever it controls a pawn; the game's controller chooses among more) and tells the pawn's proxy
// component of possession. The engine's "PathFollowingComponent" sub-object is not made: the choice is re-made on
// every possession and pawn change. Game thread only.
#include "CommunityController.h"
#include "Object/WeakObjectPtr.h"

class UPathFollowingComponent;
class UVantrelCrowdFollowingComponent;
class UVantrelPathFollowingComponent;

class AVantrelAIController : public ACommunityController
{
    QS_CLASS(AVantrelAIController, ACommunityController)
public:
    AVantrelAIController();

    static const FName CrowdFollowingComponentName;

    // Never assigned here: the plain follower is made by those who want one.
    UVantrelPathFollowingComponent* VantrelPathFollowingComponent = nullptr;
    // The crowd-avoiding follower ("Vantrel Crowd Following Component").
    UVantrelCrowdFollowingComponent* VantrelCrowdFollowingComponent = nullptr;
    TWeakObjectPtr<UVantrelCrowdFollowingComponent> CrowdFollowingComponentRef;
    // The follower chosen to move the pawn.
    TWeakObjectPtr<UPathFollowingComponent> ActivePathFollowingComponent;

    // Chooses the follower for the pawn now controlled and makes it the controller's path following; nothing when the
    // chosen one is active already.
    virtual void UpdatePathFollowingComponent();

    // The follower is chosen, then the pawn's proxy component learns of its controller (OnControllerChanged, then
    // OnPossessed); unpossessing tells it OnUnpossessed (null) and OnControllerChanged (null, null) and clears it.
    void OnPossess(APawn* InPawn) override;
    void OnUnPossess() override;

protected:
    void BeginPlay() override;

    // The follower the pawn should move with: the crowd follower while a pawn is controlled; null for none.
    virtual UPathFollowingComponent* GetWantedPathFollowingComponent() const;
    // The active follower is replaced by Wanted (null: none is wanted, nothing is set).
    virtual void OnActivePathFollowingLeaving(UPathFollowingComponent* Leaving) {}
    // Makes the component the controller's path following.
    virtual void ApplyPathFollowingComponent(UPathFollowingComponent& Component);
    // The new follower is active.
    virtual void OnActivePathFollowingChosen(UPathFollowingComponent& Chosen) {}
};

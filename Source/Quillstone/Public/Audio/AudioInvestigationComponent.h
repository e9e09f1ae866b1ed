#pragma once
// Tells the player's environment audio while an investigation of the owner runs, so that walking into or out of an
// interior meanwhile changes no state and no room sound. Begin play registers on the owner's investigation
// component's three events; end play removes them. Game thread only.
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class UInvestigationComponent;

class UAudioInvestigationComponent : public UActorComponent
{
    QS_CLASS(UAudioInvestigationComponent, UActorComponent)
public:
    // Sets the first player's environment audio investigating; completed and cancelled clear it. Without a player
    // pawn or its environment audio: nothing.
    void NativeOnInvestigationEntered();
    void NativeOnInvestigationCompleted();
    void NativeOnInvestigationCancelled();

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void SetPlayerInvestigating(bool bInvestigating) const;

    TWeakObjectPtr<UInvestigationComponent> Investigation;
    FDelegateHandle EnteredHandle;
    FDelegateHandle CompletedHandle;
    FDelegateHandle CancelledHandle;
};

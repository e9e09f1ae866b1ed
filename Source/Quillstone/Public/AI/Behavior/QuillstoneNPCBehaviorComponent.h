#pragma once
// The NPC behaviour runner of the game's AI controller: it also hears the behaviour events sent on the controller's
// event bus (UEvent_NPCBehavior) from begin to end of play. On another owner it answers direct calls only.
#include "Core/Delegate.h"
#include "VantrelNPCBehaviorComponent.h"

class UQuillstoneNPCBehaviorComponent : public UVantrelNPCBehaviorComponent
{
    QS_CLASS(UQuillstoneNPCBehaviorComponent, UVantrelNPCBehaviorComponent)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The subscription on the owner's event bus; invalid when there is none.
    FDelegateHandle EventBusHandle;
};

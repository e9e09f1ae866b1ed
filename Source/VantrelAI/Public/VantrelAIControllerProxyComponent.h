#pragma once
// Carried by an NPC pawn: the pawn's side of its game AI controller. It holds the controller that possesses the pawn
// and tells the pawn's code when that changes; the controller sets it on possession and clears it on unpossession.
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class AVantrelAIController;

class UVantrelAIControllerProxyComponent : public UActorComponent
{
    QS_CLASS(UVantrelAIControllerProxyComponent, UActorComponent)
public:
    // The controller possessing the pawn; empty while none does.
    TWeakObjectPtr<AVantrelAIController> Controller;
    // (the previous controller, the new one); (null, null) on unpossession.
    TMulticastDelegate<void(AVantrelAIController*, AVantrelAIController*)> OnControllerChanged;
    // (the controller) after it possessed the pawn.
    TMulticastDelegate<void(AVantrelAIController*)> OnPossessed;
    // (null) when the pawn is let go.
    TMulticastDelegate<void(AVantrelAIController*)> OnUnpossessed;
};

#pragma once
// Actor states: small authored instructions that change something about an actor or an NPC (appearance,
// torch, focus highlight, fistfight, movement input, one-liners, equipment). Applying one overwrites what it
// controls; there is no stack and no automatic removal. A state that lacks what it needs answers false and
// changes nothing.
#include "Object/Object.h"

class UActorState : public UObject
{
    QS_CLASS(UActorState, UObject)
public:
    // For logs and debug views.
    virtual FString GetDescription() const { return "UNKNOWN"; }
};

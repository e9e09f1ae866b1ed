#pragma once
// The pose node that simulates a chain of bodies over the animated pose (a garment's or hair's dynamics). Nothing is
// simulated: an anim class that holds one among its registered properties is one whose dynamics need a reset after
// a camera cut; a node derived from it counts the same.
#include "Object/ObjectMacros.h"

struct FAnimNode_RigidBody
{
    QS_STRUCT(FAnimNode_RigidBody)
    virtual ~FAnimNode_RigidBody() = default;
    // The next evaluation starts the simulation afresh from the pose (asked after a teleport or cut).
    bool bResetSimulationPending = false;
    void RequestReset() { bResetSimulationPending = true; }
};

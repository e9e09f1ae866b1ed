#pragma once
// Implemented by pawns that must prepare for being teleported by a quest (drop what they carry, leave a mount).
#include "Object/Object.h"

class UOstraPreTeleportHandlerInterface : public UInterface
{
    QS_CLASS(UOstraPreTeleportHandlerInterface, UInterface)
};

class IOstraPreTeleportHandlerInterface
{
    QS_INTERFACE(UOstraPreTeleportHandlerInterface)
public:
    virtual ~IOstraPreTeleportHandlerInterface() = default;
    // Just before the teleport.
    virtual void PrepareForTeleport() = 0;
};

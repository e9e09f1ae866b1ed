#pragma once
// Implemented by the game mode: a respec item was used and asks for a respec of the player.
#include "InventoryTypes.h"
#include "Object/Object.h"

class URespecHandler : public UInterface
{
    QS_CLASS(URespecHandler, UInterface)
};

class IRespecHandler
{
    QS_INTERFACE(URespecHandler)
public:
    virtual ~IRespecHandler() = default;
    virtual void NotifyRespecRequested(FItemHandle ItemHandle) = 0;
};

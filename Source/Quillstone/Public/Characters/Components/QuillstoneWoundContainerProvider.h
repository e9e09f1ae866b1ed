#pragma once
// Implemented by actors that carry wounds, so that others find their wound container.
#include "Object/Object.h"

class UWoundContainerComponent;

class UQuillstoneWoundContainerProvider : public UInterface
{
    QS_CLASS(UQuillstoneWoundContainerProvider, UInterface)
};

class IQuillstoneWoundContainerProvider
{
    QS_INTERFACE(UQuillstoneWoundContainerProvider)
public:
    virtual ~IQuillstoneWoundContainerProvider() = default;
    // Null when the actor has none.
    virtual UWoundContainerComponent* GetWoundContainerComponentInterface() const = 0;
};

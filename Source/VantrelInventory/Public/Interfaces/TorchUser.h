#pragma once
// Implemented by the actor that owns an inventory and carries a torch: a torch item was used.
#include "Object/Object.h"

class UTorchUser : public UInterface
{
    QS_CLASS(UTorchUser, UInterface)
};

class ITorchUser
{
    QS_INTERFACE(UTorchUser)
public:
    virtual ~ITorchUser() = default;
    virtual void NotifyTorchToggled() = 0;
};

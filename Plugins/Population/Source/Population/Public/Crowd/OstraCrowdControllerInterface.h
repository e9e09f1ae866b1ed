#pragma once
// Marks the crowd's controllers; it declares no operation of its own.
#include "Object/Object.h"

class UOstraCrowdControllerInterface : public UInterface
{
    QS_CLASS(UOstraCrowdControllerInterface, UInterface)
};

class IOstraCrowdControllerInterface
{
    QS_INTERFACE(UOstraCrowdControllerInterface)
public:
    virtual ~IOstraCrowdControllerInterface() = default;
};

#pragma once
// The marker of objects that offer owner functions to the graphs they own; it has no functions.
#include "Object/Object.h"

class UFlowOwnerInterface : public UInterface
{
    QS_CLASS(UFlowOwnerInterface, UInterface)
};

class IFlowOwnerInterface
{
    QS_INTERFACE(UFlowOwnerInterface)
public:
    virtual ~IFlowOwnerInterface() = default;
};

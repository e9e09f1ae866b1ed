#pragma once
// Implemented by nodes that contain a graph: whether it is embedded in their blueprint, and its GUID.
#include "Core/Guid.h"
#include "Object/Object.h"

class UGraphContainerNodeInterface : public UInterface
{
    QS_CLASS(UGraphContainerNodeInterface, UInterface)
};

class IGraphContainerNodeInterface
{
    QS_INTERFACE(UGraphContainerNodeInterface)
public:
    virtual ~IGraphContainerNodeInterface() = default;
    virtual bool IsGraphEmbedded() const = 0;
    virtual FGuid GetGraphGuid() const = 0;
};

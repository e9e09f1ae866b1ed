#pragma once
// Marks the dialogue actor selectors; it has no operations.
#include "Object/Object.h"

class UCinematicGenerationInterface : public UInterface
{
    QS_CLASS(UCinematicGenerationInterface, UInterface)
};

class ICinematicGenerationInterface
{
    QS_INTERFACE(UCinematicGenerationInterface)
public:
    virtual ~ICinematicGenerationInterface() = default;
};

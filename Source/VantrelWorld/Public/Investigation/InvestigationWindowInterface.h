#pragma once
// Implemented by the investigation window widget: it learns its investigation, and when leaving became possible.
#include "Object/Object.h"

class UInvestigationComponent;

class UInvestigationWindowInterface : public UInterface
{
    QS_CLASS(UInvestigationWindowInterface, UInterface)
};

class IInvestigationWindowInterface
{
    QS_INTERFACE(UInvestigationWindowInterface)
public:
    virtual ~IInvestigationWindowInterface() = default;
    virtual void SetInvestigationComponent(UInvestigationComponent* Component) {}
    virtual void NotifyCancellableStateChanged() {}
};

#pragma once
// A widget whose content is set from outside by slot name (a user widget's named slots, an expandable area's header
// and body).
#include "Object/Object.h"

#include <vector>

class UWidget;

class UNamedSlotInterface : public UInterface
{
    QS_CLASS(UNamedSlotInterface, UInterface)
};

class INamedSlotInterface
{
    QS_INTERFACE(UNamedSlotInterface)
public:
    virtual ~INamedSlotInterface() = default;
    virtual std::vector<FName> GetSlotNames() const = 0;
    // Null for an empty slot or an unknown name.
    virtual UWidget* GetContentForSlot(FName SlotName) const = 0;
    virtual void SetContentForSlot(FName SlotName, UWidget* Content) = 0;
};

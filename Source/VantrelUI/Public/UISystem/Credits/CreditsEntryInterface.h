#pragma once
// What the credits' entry widgets implement (the designer's line widgets).
#include "Object/Object.h"

struct FCreditsEntry;

class UCreditsEntryInterface : public UInterface
{
    QS_CLASS(UCreditsEntryInterface, UInterface)
};

class ICreditsEntryInterface
{
    QS_INTERFACE(UCreditsEntryInterface)
    virtual ~ICreditsEntryInterface() = default;

    virtual void SetEntry(const FCreditsEntry& InEntry) = 0;
};

#pragma once
// Objects that tell their persistent id (characters through their persistency component, NPC pawns through
// their actor stub, lootables through their owner's component).
#include "Object/Object.h"

class UPersistentIDProvider : public UInterface
{
    QS_CLASS(UPersistentIDProvider, UInterface)
};

class IPersistentIDProvider
{
    QS_INTERFACE(UPersistentIDProvider)
    virtual ~IPersistentIDProvider() = default;
    // The persistent id, 0 for none.
    virtual int32 GetPersistentID() const = 0;
};

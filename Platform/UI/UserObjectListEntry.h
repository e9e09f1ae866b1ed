#pragma once
// What a list view's entry widget (a user widget class implementing this) is told: the item it shows now, and
// whether that item is selected or hovered, and that it is released (its item left the list). Each is told once per
// change; the defaults do nothing.
#include "Object/Object.h"

class UUserObjectListEntry : public UInterface
{
    QS_CLASS(UUserObjectListEntry, UInterface)
};

class IUserObjectListEntry
{
    QS_INTERFACE(UUserObjectListEntry)
public:
    virtual ~IUserObjectListEntry() = default;
    virtual void NativeOnListItemObjectSet(UObject* ListItemObject) {}
    virtual void NativeOnItemSelectionChanged(bool bIsSelected) {}
    virtual void NativeOnItemHoveredChanged(bool bIsHovered) {}
    virtual void NativeOnEntryReleased() {}
};

#pragma once
// A widget that holds children, each in a slot of the panel's kind (GetSlotClass). A widget has one parent at a time:
// adding it to a panel takes it out of the one it was in (and off the viewport). Children added to a live panel
// become live, removed ones stop being live.
#include "UI/Widget.h"

#include <vector>

class UPanelWidget : public UWidget
{
    QS_CLASS(UPanelWidget, UWidget)
public:
    // The child's new slot; null (nothing changes) for no content, content that is this panel or one of its
    // ancestors, or a panel of one child that holds one already.
    UPanelSlot* AddChild(UWidget* Content);
    bool RemoveChild(UWidget* Content);
    bool RemoveChildAt(int32 Index);
    void ClearChildren();
    int32 GetChildrenCount() const { return int32(Slots.size()); }
    // Null outside 0 .. count - 1.
    UWidget* GetChildAt(int32 Index) const;
    std::vector<UWidget*> GetAllChildren() const;
    // INDEX_NONE when it is no child.
    int32 GetChildIndex(const UWidget* Content) const;
    bool HasChild(const UWidget* Content) const { return GetChildIndex(Content) != INDEX_NONE; }
    const std::vector<UPanelSlot*>& GetSlots() const { return Slots; }
    bool CanHaveMultipleChildren() const { return bCanHaveMultipleChildren; }

protected:
    // The class of the slots the panel makes for its children.
    virtual UClass* GetSlotClass() const = 0;
    void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const override;
    // A child's place in the panel's order changed (added, removed): the panel's own bookkeeping.
    virtual void OnSlotAdded(UPanelSlot& Slot) {}
    virtual void OnSlotRemoved(UPanelSlot& Slot) {}

    bool bCanHaveMultipleChildren = true;

private:
    std::vector<UPanelSlot*> Slots;
};

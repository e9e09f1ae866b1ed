#pragma once
// A list of items (any objects, each at most once) shown by entry widgets of one class (EntryWidgetClass, a user
// widget implementing IUserObjectListEntry). Headless, every item has its entry (nothing is virtualised): the entries
// are made again at the list's next layout after a change of the items or RequestRefresh; an item that keeps its
// entry is not told again, a new one takes a released entry or a new one and is told its item once, and the entry of
// an item that left is released.
//
// The entries stack top to bottom at their desired heights (EntrySpacing apart) over the list's width, scrolled by an
// offset (between 0 and the end). It asks for the widest entry and the entries' heights. One item at most is selected
// (SelectionMode Single; None selects nothing); its entry is told, and OnItemSelectionChanged raised, on each change.
#include "Core/Delegate.h"
#include "Object/SubclassOf.h"
#include "UI/AlignedSlot.h"
#include "UI/Widget.h"

#include <vector>

class UUserWidget;

QS_ENUM(ESelectionMode, uint8, None, Single)

class UListView : public UWidget
{
    QS_CLASS(UListView, UWidget)
public:
    // Refused, with the list unchanged, for no item ("Cannot add null item into ListView.") and for an item in the list
    // ("Cannot add duplicate item into ListView.").
    void AddItem(UObject* Item);
    void RemoveItem(UObject* Item);
    // Nulls are left out and a repeated item keeps its first place. Allocates nothing when the list has the capacity.
    void SetListItems(const std::vector<UObject*>& InItems);
    void ClearListItems();
    const std::vector<UObject*>& GetListItems() const { return Items; }
    int32 GetNumItems() const { return int32(Items.size()); }
    UObject* GetItemAt(int32 Index) const;
    int32 GetIndexForItem(const UObject* Item) const;
    // The entries are made again at the next layout.
    void RequestRefresh();

    // Nothing for an item that is not in the list (or with SelectionMode None).
    void SetSelectedItem(UObject* Item);
    void SetSelectedIndex(int32 Index);
    void ClearSelection();
    UObject* GetSelectedItem() const { return SelectedItem; }
    bool IsItemSelected(const UObject* Item) const { return Item && Item == SelectedItem; }
    // Told by the pointer and focus paths: the item's entry and the listeners hear of it on a change.
    void SetItemHovered(UObject* Item, bool bIsHovered);

    // The entry that shows the item now, or null.
    UUserWidget* GetEntryWidgetFromItem(const UObject* Item) const;
    UObject* GetItemFromEntryWidget(const UUserWidget* Entry) const;
    std::vector<UUserWidget*> GetDisplayedEntryWidgets() const;

    // At the next layout the list scrolls so that the item's entry is in view (nothing for an item not in the list).
    void ScrollIndexIntoView(int32 Index);
    void RequestScrollItemIntoView(const UObject* Item) { ScrollIndexIntoView(GetIndexForItem(Item)); }
    // Layout units from the top; a value that is not a number is refused.
    void SetScrollOffset(float Offset);
    float GetScrollOffset() const { return ScrollOffset; }

    // The item selected now (null when none).
    TMulticastDelegate<void(UObject* Item)> OnItemSelectionChanged;
    TMulticastDelegate<void(UObject* Item, bool bIsHovered)> OnItemIsHoveredChanged;

    TSubclassOf<UUserWidget> EntryWidgetClass;
    ESelectionMode SelectionMode = ESelectionMode::Single;
    float EntrySpacing = 0.0f;

protected:
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const override;

    // Where the Index-th shown entry stands in a list of AllottedSize (before scrolling; InOutCursor is the list's own
    // running offset), and the length of the content.
    virtual FSlotPlacement PlaceEntry(int32 Index, const UWidget& Entry, FVector2D AllottedSize, double& InOutCursor) const;
    virtual double GetContentLength(FVector2D AllottedSize) const;

    struct FEntry
    {
        UObject* Item = nullptr;
        UUserWidget* Widget = nullptr;
    };
    const std::vector<FEntry>& GetEntries() const;
    int32 CountShownEntries() const;

private:
    void RefreshEntries();
    void TellSelection(UObject* Item, bool bSelected) const;
    void ScrollPendingIntoView(FVector2D AllottedSize);
    // Every entry that is not collapsed with its place in a list of AllottedSize (before scrolling), in order.
    void ForEachPlacedEntry(FVector2D AllottedSize, TFunctionRef<void(const FEntry&, const FSlotPlacement&)> Visit) const;

    std::vector<UObject*> Items;
    // SetListItems's check for repeats, kept for its capacity.
    std::vector<UObject*> SortedScratch;
    std::vector<FEntry> Entries;
    std::vector<UUserWidget*> ReleasedEntries;
    UObject* SelectedItem = nullptr;
    UObject* HoveredItem = nullptr;
    bool bRefreshPending = true;
    int32 PendingScrollIndex = INDEX_NONE;
    float ScrollOffset = 0.0f;
    double ViewLength = 0.0;
    bool bReportedEntryClass = false;
};

/*
 * Shows a list of item objects through entry widgets, and places them as a column or, for tiles,
 * as a grid. Changes to the items only mark a refresh; the next call of GetEntries rebuilds
 * Entries, reusing widgets where it can. Selection and hover are stored as items, so they do not
 * depend on which widget shows them. ArrangeChildren applies the scroll offset, and the tile view
 * alters the result by overriding the placement, content length and desired size.
 */
#include "UI/ListView.h"
#include "UI/SlateWidget.h"
#include "UI/TileView.h"
#include "UI/UILog.h"
#include "UI/UserObjectListEntry.h"
#include "UI/UserWidget.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_ABSTRACT_CLASS(UUserObjectListEntry, "UMG")
QS_IMPLEMENT_CLASS(UListView, "UMG", [](auto& C) {
    QS_PROPERTY(C, EntryWidgetClass);
    QS_PROPERTY(C, SelectionMode);
    QS_PROPERTY(C, EntrySpacing);
})
QS_IMPLEMENT_CLASS(UTileView, "UMG", [](auto& C) {
    QS_PROPERTY(C, EntryWidth);
    QS_PROPERTY(C, EntryHeight);
})

namespace
{
// The interface is a separate base of the concrete widget class, so its address has to come from
// the class data; a plain cast from UUserWidget would not know the offset. Callers test the result
// for null.
IUserObjectListEntry* EntryInterface(const UUserWidget* Widget)
{
    return Widget ? static_cast<IUserObjectListEntry*>(Widget->GetClass()->GetInterfaceAddress(const_cast<UUserWidget*>(Widget),
                                                                                              UUserObjectListEntry::StaticClass()))
                  : nullptr;
}
} // namespace

void UListView::AddItem(UObject* Item)
{
    if (!Item)
    {
        QS_LOG(LogUMG, Warning, "Cannot add null item into ListView.");
        return;
    }
    // An item is the key by which its entry is found, so it may stand in the list once.
    if (GetIndexForItem(Item) != INDEX_NONE)
    {
        QS_LOG(LogUMG, Warning, "Cannot add duplicate item into ListView.");
        return;
    }
    Items.push_back(Item);
    RequestRefresh();
}

void UListView::RemoveItem(UObject* Item)
{
    const int32 Index = GetIndexForItem(Item);
    if (Index == INDEX_NONE)
    {
        return;
    }
    Items.erase(Items.begin() + Index);
    if (Item == SelectedItem)
    {
        // Runs before RequestRefresh, so unless a refresh was already pending, the entry still
        // shows the item and is told that it is deselected.
        ClearSelection();
    }
    if (Item == HoveredItem)
    {
        HoveredItem = nullptr;
    }
    RequestRefresh();
}

void UListView::SetListItems(const std::vector<UObject*>& InItems)
{
    // The same list again (a refresh that changed nothing) needs no check; a list without nulls or repeats, the
    // usual case, is taken as it stands into the list's own storage.
    if (InItems == Items)
    {
        RequestRefresh();
        return;
    }
    SortedScratch.assign(InItems.begin(), InItems.end());
    // Sorting brings repeats next to each other, and the test after it looks for a null at the
    // front, so one pass finds both. std::less is used because it gives a total order for
    // unrelated pointers, which the plain operator does not promise.
    std::sort(SortedScratch.begin(), SortedScratch.end(), std::less<UObject*>());
    if (SortedScratch.empty() || (SortedScratch.front() && std::adjacent_find(SortedScratch.begin(), SortedScratch.end()) == SortedScratch.end()))
    {
        Items.assign(InItems.begin(), InItems.end());
    }
    else
    {
        // Keeps the first occurrence of each item in the given order: A, null, B, A becomes A, B.
        // The search is quadratic but runs only for lists that need the repair.
        std::vector<UObject*> Kept;
        for (UObject* Item : InItems)
        {
            if (Item && std::find(Kept.begin(), Kept.end(), Item) == Kept.end())
            {
                Kept.push_back(Item);
            }
        }
        Items = std::move(Kept);
    }
    // The selection survives a new list that still contains the item, with no event sent.
    if (SelectedItem && GetIndexForItem(SelectedItem) == INDEX_NONE)
    {
        ClearSelection();
    }
    if (HoveredItem && GetIndexForItem(HoveredItem) == INDEX_NONE)
    {
        HoveredItem = nullptr;
    }
    RequestRefresh();
}

void UListView::ClearListItems() { SetListItems({}); }

UObject* UListView::GetItemAt(int32 Index) const { return Index >= 0 && Index < int32(Items.size()) ? Items[size_t(Index)] : nullptr; }

int32 UListView::GetIndexForItem(const UObject* Item) const
{
    const auto Found = std::find(Items.begin(), Items.end(), Item);
    // Null gives INDEX_NONE, which lets callers use this as their test for null and for unknown
    // items together.
    return Item && Found != Items.end() ? int32(Found - Items.begin()) : INDEX_NONE;
}

// Only sets a flag, so adding a hundred items in a row leads to one rebuild when the entries are
// next read.
void UListView::RequestRefresh()
{
    bRefreshPending = true;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UListView::TellSelection(UObject* Item, bool bSelected) const
{
    if (IUserObjectListEntry* Entry = EntryInterface(GetEntryWidgetFromItem(Item)))
    {
        Entry->NativeOnItemSelectionChanged(bSelected);
    }
}

void UListView::SetSelectedItem(UObject* Item)
{
    if (SelectionMode == ESelectionMode::None || GetIndexForItem(Item) == INDEX_NONE || Item == SelectedItem)
    {
        return;
    }
    UObject* Previous = SelectedItem;
    // Set before the entries are told: TellSelection may run a pending refresh, and that refresh
    // marks a newly made entry as selected by comparing with SelectedItem. With no previous item
    // the first call finds no entry and does nothing.
    SelectedItem = Item;
    TellSelection(Previous, false);
    TellSelection(Item, true);
    OnItemSelectionChanged.Broadcast(Item);
}

// An index out of range becomes a null item, which SetSelectedItem ignores, so the selection
// stays. Use ClearSelection to drop it.
void UListView::SetSelectedIndex(int32 Index) { SetSelectedItem(GetItemAt(Index)); }

void UListView::ClearSelection()
{
    if (!SelectedItem)
    {
        return;
    }
    UObject* Previous = SelectedItem;
    SelectedItem = nullptr;
    TellSelection(Previous, false);
    OnItemSelectionChanged.Broadcast(nullptr);
}

void UListView::SetItemHovered(UObject* Item, bool bIsHovered)
{
    // The second test ignores calls that change nothing: hovering the hovered item, or leaving one
    // that is not hovered.
    if (GetIndexForItem(Item) == INDEX_NONE || (Item == HoveredItem) == bIsHovered)
    {
        return;
    }
    if (bIsHovered && HoveredItem)
    {
        // The old item is left first, so moving from A to B reports A false and then B true. The
        // inner call passes false and cannot recurse further.
        SetItemHovered(HoveredItem, false);
    }
    HoveredItem = bIsHovered ? Item : nullptr;
    if (IUserObjectListEntry* Entry = EntryInterface(GetEntryWidgetFromItem(Item)))
    {
        Entry->NativeOnItemHoveredChanged(bIsHovered);
    }
    OnItemIsHoveredChanged.Broadcast(Item, bIsHovered);
}

// Reading the entries carries out a pending refresh, so even const queries can create widgets and
// notify entries.
const std::vector<UListView::FEntry>& UListView::GetEntries() const
{
    if (bRefreshPending)
    {
        const_cast<UListView*>(this)->RefreshEntries();
    }
    return Entries;
}

UUserWidget* UListView::GetEntryWidgetFromItem(const UObject* Item) const
{
    for (const FEntry& Entry : GetEntries())
    {
        if (Entry.Item == Item)
        {
            return Entry.Widget;
        }
    }
    return nullptr;
}

UObject* UListView::GetItemFromEntryWidget(const UUserWidget* Widget) const
{
    for (const FEntry& Entry : GetEntries())
    {
        if (Entry.Widget == Widget)
        {
            return Entry.Item;
        }
    }
    return nullptr;
}

std::vector<UUserWidget*> UListView::GetDisplayedEntryWidgets() const
{
    std::vector<UUserWidget*> Widgets;
    for (const FEntry& Entry : GetEntries())
    {
        Widgets.push_back(Entry.Widget);
    }
    return Widgets;
}

void UListView::RefreshEntries()
{
    // Cleared first, so that an entry which queries the list while being notified below does not
    // start the refresh again.
    bRefreshPending = false;
    UClass* Class = EntryWidgetClass.Get();
    const bool bClassFits = Class && Class->ImplementsInterface(UUserObjectListEntry::StaticClass());
    // Reported once per list, as a refresh may happen often.
    if (!bClassFits && !Items.empty() && !bReportedEntryClass)
    {
        bReportedEntryClass = true;
        QS_LOG(LogUMG, Error, "%s: %s has no entry widget class that implements UserObjectListEntry; it shows no entries", __func__, GetName().c_str());
    }
    std::vector<FEntry> Old = std::move(Entries);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    Entries.clear();
    for (UObject* Item : Items)
    {
        if (!bClassFits)
        {
            // Without a fitting class no entry is taken over, so the widgets in Old are all
            // released below.
            break;
        }
        // Items that stay keep their widget and are not notified again. Going from A, B, C to C,
        // A, D keeps the widgets of C and A in the new order. B's widget is released after the
        // loop, so D takes one released earlier or a new one.
        const auto Kept = std::find_if(Old.begin(), Old.end(), [Item](const FEntry& Each) { return Each.Item == Item; });
        if (Kept != Old.end())
        {
            Entries.push_back(*Kept);
            Old.erase(Kept);
            continue;
        }
        UUserWidget* Widget = nullptr;
        if (const auto Free = std::find_if(ReleasedEntries.begin(), ReleasedEntries.end(), [Class](const UUserWidget* Each) { return Each->GetClass() == Class; });
            Free != ReleasedEntries.end())
        {
            Widget = *Free;
            ReleasedEntries.erase(Free);
        }
        else
        {
            Widget = CreateWidgetOfClass(this, Class, UUserWidget::StaticClass());
        }
        if (!Widget)
        {
            // An item whose widget could not be made has no entry, so positions in Entries can
            // differ from those in Items. Match by item, not by index.
            continue;
        }
        // Listed and adopted before it is notified, so the entry can already look up its item
        // through the list.
        Entries.push_back({Item, Widget});
        AdoptLayoutChild(*Widget);
        if (IUserObjectListEntry* Entry = EntryInterface(Widget))
        {
            Entry->NativeOnListItemObjectSet(Item);
            if (Item == SelectedItem)
            {
                // Follows the item, because the entry needs to know what it shows before it hears
                // of its selection.
                Entry->NativeOnItemSelectionChanged(true);
            }
        }
    }
    for (const FEntry& Gone : Old)
    {
        if (IUserObjectListEntry* Entry = EntryInterface(Gone.Widget))
        {
            // The entry hears of its release while it is still a layout child; after that it waits
            // in ReleasedEntries for a later item.
            Entry->NativeOnEntryReleased();
        }
        ReleaseLayoutChild(*Gone.Widget);
        ReleasedEntries.push_back(Gone.Widget);
    }
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UListView::ScrollIndexIntoView(int32 Index)
{
    if (Index < 0 || Index >= int32(Items.size()))
    {
        return;
    }
    // Stored only, since the position depends on the allotted size, which is known in
    // ArrangeChildren.
    PendingScrollIndex = Index;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UListView::SetScrollOffset(float Offset)
{
    if (!std::isfinite(Offset))
    {
        QS_LOG(LogUMG, Warning, "%s: %s refuses a scroll offset that is not a number", __func__, GetName().c_str());
        return;
    }
    // The lower limit is applied here; the upper one needs the content and view lengths and is
    // applied in ArrangeChildren.
    ScrollOffset = std::max(Offset, 0.0f);
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UListView::ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    const std::vector<FEntry>& Shown = GetEntries();
    for (size_t Index = 0; Index < Shown.size(); ++Index)
    {
        Visitor(*Shown[Index].Widget);
    }
}

FVector2D UListView::ComputeDesiredSize() const
{
    FVector2D Desired;
    for (const FEntry& Entry : GetEntries())
    {
        if (Entry.Widget->GetVisibility() != ESlateVisibility::Collapsed)
        {
            Desired = FVector2D(std::max(Desired.X, Entry.Widget->GetDesiredSize().X), Desired.Y + Entry.Widget->GetDesiredSize().Y);
        }
    }
    // Spacing stands between shown entries: three of height 30 with spacing 5 ask for 90 + 10 =
    // 100. The maximum keeps an empty list from subtracting one spacing.
    Desired.Y += std::max(CountShownEntries() - 1, 0) * double(EntrySpacing);
    return Desired;
}

// The cursor carries the next entry's start from call to call, so entries must be placed in order.
// Heights of 30 with spacing 5 start at 0, 35 and 70.
FSlotPlacement UListView::PlaceEntry(int32, const UWidget& Entry, FVector2D AllottedSize, double& InOutCursor) const
{
    const FSlotPlacement Placement{FVector2D(0.0, InOutCursor), FVector2D(AllottedSize.X, Entry.GetDesiredSize().Y)};
    InOutCursor += Entry.GetDesiredSize().Y + EntrySpacing;
    return Placement;
}

// Must agree with PlaceEntry about where the last entry ends, as the scroll limit is taken from
// it. An override of one generally needs the other.
double UListView::GetContentLength(FVector2D) const { return GetDesiredSize().Y; }

void UListView::ForEachPlacedEntry(FVector2D AllottedSize, TFunctionRef<void(const FEntry&, const FSlotPlacement&)> Visit) const
{
    double Cursor = 0.0;
    int32 Shown = 0;
    for (const FEntry& Entry : GetEntries())
    {
        if (Entry.Widget->GetVisibility() != ESlateVisibility::Collapsed)
        {
            // The index counts shown entries only, so a collapsed one leaves no hole in a grid.
            Visit(Entry, PlaceEntry(Shown++, *Entry.Widget, AllottedSize, Cursor));
        }
    }
}

int32 UListView::CountShownEntries() const
{
    const std::vector<FEntry>& Shown = GetEntries();
    return int32(std::count_if(Shown.begin(), Shown.end(), [](const FEntry& Entry) { return Entry.Widget->GetVisibility() != ESlateVisibility::Collapsed; }));
}

void UListView::ScrollPendingIntoView(FVector2D AllottedSize)
{
    if (PendingScrollIndex == INDEX_NONE)
    {
        return;
    }
    // The index is resolved now, so it means the item at that place in the current list. If the
    // list has become too short, Wanted is null and matches no entry.
    const UObject* Wanted = GetItemAt(PendingScrollIndex);
    PendingScrollIndex = INDEX_NONE;
    ForEachPlacedEntry(AllottedSize, [&](const FEntry& Entry, const FSlotPlacement& Placement) {
        if (Entry.Item != Wanted)
        {
            return;
        }
        const double Start = Placement.Position.Y;
        const double End = Start + Placement.Size.Y;
        // Scrolls by the least amount. In a view of 100 at offset 0, an entry from 105 to 135
        // moves the offset to 35; an entry already in full view moves nothing.
        if (Start < ScrollOffset)
        {
            ScrollOffset = float(Start);
        }
        else if (End > ScrollOffset + AllottedSize.Y)
        {
            ScrollOffset = float(End - AllottedSize.Y);
        }
    });
}

void UListView::ArrangeChildren(const FVector2D& AllottedSize)
{
    ViewLength = AllottedSize.Y;
    ScrollPendingIntoView(AllottedSize);
    // Comes after the pending scroll and before the placement, so entries are arranged with the
    // final offset. Content of 100 in a view of 60 allows at most 40. The inner maximum keeps the
    // upper limit from falling below the lower one, which std::clamp requires.
    ScrollOffset = std::clamp(ScrollOffset, 0.0f, float(std::max(GetContentLength(AllottedSize) - ViewLength, 0.0)));
    ForEachPlacedEntry(AllottedSize, [&](const FEntry& Entry, const FSlotPlacement& Placement) {
        ArrangeChild(*Entry.Widget, Placement.Position - FVector2D(0.0, ScrollOffset), Placement.Size);
    });
}

void UTileView::SetEntryWidth(float Width)
{
    EntryWidth = Width;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void UTileView::SetEntryHeight(float Height)
{
    EntryHeight = Height;
    Invalidate(EInvalidateWidgetReason::Layout);
}

// Width 250 with tiles of 100 gives 2 columns. The result is at least 1, even for a narrow view or
// a zero EntryWidth, because the callers divide by it.
int32 UTileView::ColumnsFor(double Width) const { return EntryWidth > 0.0f ? std::max(int32(std::floor(Width / EntryWidth)), 1) : 1; }

// The allotted width is not known yet, so the tile view asks for a single column of its shown
// tiles.
FVector2D UTileView::ComputeDesiredSize() const { return FVector2D(EntryWidth, double(EntryHeight) * CountShownEntries()); }

FSlotPlacement UTileView::PlaceEntry(int32 Index, const UWidget&, FVector2D AllottedSize, double&) const
{
    const int32 Columns = ColumnsFor(AllottedSize.X);
    // Tiles fill row by row: with 2 columns, index 5 lands in column 1 of row 2, counted from 0.
    // The position follows from the index alone, so the cursor is not used.
    return {FVector2D(double(EntryWidth) * (Index % Columns), double(EntryHeight) * (Index / Columns)), FVector2D(EntryWidth, EntryHeight)};
}

double UTileView::GetContentLength(FVector2D AllottedSize) const
{
    const int32 Columns = ColumnsFor(AllottedSize.X);
    // Rounds up to whole rows: 5 tiles in 2 columns give (5 + 1) / 2 = 3 rows.
    return double(EntryHeight) * ((CountShownEntries() + Columns - 1) / Columns);
}

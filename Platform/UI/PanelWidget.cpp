/*
 * Keeps the links between a panel, its slots and their children. AddChild and RemoveChildAt are
 * where these links are made and cut, and the other editing methods go through them. A child
 * points back to its slot and panel, so both sides must change together. Live state follows
 * membership: a child goes live when it joins a live panel and stops when it leaves.
 */
#include "UI/PanelWidget.h"
#include "UI/ContentWidget.h"
#include "UI/NamedSlot.h"
#include "UI/PanelSlot.h"
#include "UI/SlateWidget.h"
#include "UI/UILog.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPanelSlot, "UMG")
QS_IMPLEMENT_ABSTRACT_CLASS(UPanelWidget, "UMG")
QS_IMPLEMENT_ABSTRACT_CLASS(UContentWidget, "UMG")
QS_IMPLEMENT_CLASS(UNamedSlot, "UMG")

void UPanelSlot::InvalidateParentLayout() const
{
    // RemoveChildAt clears Parent, so a slot still referenced after its removal has no panel to
    // notify.
    if (Parent)
    {
        Parent->Invalidate(EInvalidateWidgetReason::Layout);
    }
}

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
    if (!Content)
    {
        return nullptr;
    }
    // Walks up from this panel itself, so adding a panel to itself is refused as well as adding
    // one of its ancestors. Either would make a loop in the layout parents. This and the next
    // check come before RemoveFromParent, so a refused child stays where it was.
    for (const UWidget* Above = this; Above; Above = Above->GetLayoutParent())
    {
        if (Above == Content)
        {
            QS_LOG(LogUMG, Warning, "%s: %s cannot hold %s, which holds it", __func__, GetName().c_str(), Content->GetName().c_str());
            return nullptr;
        }
    }
    if (!bCanHaveMultipleChildren && !Slots.empty())
    {
        QS_LOG(LogUMG, Warning, "%s: %s holds one child and has one", __func__, GetName().c_str());
        return nullptr;
    }
    // One parent at a time (a user widget also leaves the viewport).
    Content->RemoveFromParent();
    auto* NewSlot = NewObject<UPanelSlot>(this, GetSlotClass());
    if (!NewSlot)
    {
        return nullptr;
    }
    NewSlot->Content = Content;
    NewSlot->Parent = this;
    Content->Slot = NewSlot;
    Content->LayoutParent = this;
    Slots.push_back(NewSlot);
    // Called with the slot fully linked and already in Slots, so an override sees the finished
    // arrangement.
    OnSlotAdded(*NewSlot);
    Invalidate(EInvalidateWidgetReason::ChildOrder);
    if (IsLive())
    {
        Content->SetLive(true);
    }
    return NewSlot;
}

// A widget not held here gives INDEX_NONE, which the range check in RemoveChildAt turns into
// false.
bool UPanelWidget::RemoveChild(UWidget* Content) { return RemoveChildAt(GetChildIndex(Content)); }

bool UPanelWidget::RemoveChildAt(int32 Index)
{
    if (Index < 0 || Index >= int32(Slots.size()))
    {
        return false;
    }
    UPanelSlot* Removed = Slots[size_t(Index)];
    Slots.erase(Slots.begin() + Index);
    // The slot has left Slots by now but still has its Content and Parent, which an override can
    // read before they are cleared.
    OnSlotRemoved(*Removed);
    UWidget* Content = Removed->Content;
    Removed->Content = nullptr;
    Removed->Parent = nullptr;
    Removed->MarkAsGarbage();
    Invalidate(EInvalidateWidgetReason::ChildOrder);
    if (Content)
    {
        Content->Slot = nullptr;
        Content->LayoutParent = nullptr;
        Content->bHasGeometry = false;
        Content->SetLive(false);
    }
    return true;
}

void UPanelWidget::ClearChildren()
{
    while (!Slots.empty())
    {
        // Taken from the end, so no remaining slot has to shift and the children leave in reverse
        // order.
        RemoveChildAt(int32(Slots.size()) - 1);
    }
}

UWidget* UPanelWidget::GetChildAt(int32 Index) const
{
    return Index >= 0 && Index < int32(Slots.size()) ? Slots[size_t(Index)]->Content : nullptr;
}

std::vector<UWidget*> UPanelWidget::GetAllChildren() const
{
    std::vector<UWidget*> Children;
    Children.reserve(Slots.size());
    for (const UPanelSlot* Held : Slots)
    {
        Children.push_back(Held->Content);
    }
    return Children;
}

int32 UPanelWidget::GetChildIndex(const UWidget* Content) const
{
    // The test of Content in the loop condition keeps a null argument from matching a slot whose
    // content is null.
    for (size_t Index = 0; Content && Index < Slots.size(); ++Index)
    {
        if (Slots[Index]->Content == Content)
        {
            return int32(Index);
        }
    }
    return INDEX_NONE;
}

void UPanelWidget::ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    // By index: a child's handler may change the panel.
    for (size_t Index = 0; Index < Slots.size(); ++Index)
    {
        if (UWidget* Content = Slots[Index]->Content)
        {
            Visitor(*Content);
        }
    }
}

UPanelSlot* UContentWidget::SetContent(UWidget* Content)
{
    // Setting the same content again keeps its slot, and with it the slot's placement settings.
    // Null skips this branch, empties the widget and returns null from AddChild.
    if (Content && GetContent() == Content)
    {
        return GetContentSlot();
    }
    ClearChildren();
    return AddChild(Content);
}

// The plain slot class carries no padding or alignment, which is why the content is arranged from
// the origin at the full size.
UClass* UNamedSlot::GetSlotClass() const { return UPanelSlot::StaticClass(); }

FVector2D UNamedSlot::ComputeDesiredSize() const
{
    const UWidget* Content = GetContent();
    return Content && Content->GetVisibility() != ESlateVisibility::Collapsed ? Content->GetDesiredSize() : FVector2D();
}

void UNamedSlot::ArrangeChildren(const FVector2D& AllottedSize)
{
    if (UWidget* Content = GetContent(); Content && Content->GetVisibility() != ESlateVisibility::Collapsed)
    {
        ArrangeChild(*Content, FVector2D(), AllottedSize);
    }
}

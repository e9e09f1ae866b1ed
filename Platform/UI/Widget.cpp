/*
 * Keeps a widget's state and turns changes to it into dirty marks that a later layout pass can
 * follow. Setters pass a reason to Invalidate, which goes through the toolkit widget when one
 * exists; reasons that affect layout mark the widget itself dirty and flag its ancestors as the
 * path down to it. Geometry is stored relative to the layout parent and combined up that chain on
 * request. Focus is one weak record shared by all widgets, and being live spreads down through the
 * layout children.
 */
#include "UI/Widget.h"
#include "UI/PanelSlot.h"
#include "UI/PanelWidget.h"
#include "UI/SlateWidget.h"
#include "UI/UILog.h"
#include "UI/WidgetLayout.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <vector>

QS_DEFINE_LOG_CATEGORY(LogUMG, Log);

QS_IMPLEMENT_STRUCT(FMargin, "UMG", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Top);
    QS_PROPERTY(S, Right);
    QS_PROPERTY(S, Bottom);
})
QS_IMPLEMENT_STRUCT(FSlateChildSize, "UMG", [](auto& S) {
    QS_PROPERTY(S, SizeRule);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FWidgetTransform, "UMG", [](auto& S) {
    QS_PROPERTY(S, Translation);
    QS_PROPERTY(S, Scale);
    QS_PROPERTY(S, Shear);
    QS_PROPERTY(S, Angle);
})
QS_IMPLEMENT_STRUCT(FWidgetNavigationData, "UMG", [](auto& S) {
    // Only the rule and the target's name are registered here; the weak Widget pointer is not.
    QS_PROPERTY(S, Rule);
    QS_PROPERTY(S, WidgetToFocus);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UWidget, "UMG", [](auto& C) {
    QS_PROPERTY(C, Visibility);
    QS_PROPERTY(C, RenderOpacity);
    QS_PROPERTY(C, RenderTransform);
    QS_PROPERTY(C, RenderTransformPivot);
    QS_PROPERTY(C, bIsEnabled);
    QS_PROPERTY(C, bIsFocusable);
})

namespace
{
// The one player's keyboard focus.
TWeakObjectPtr<UWidget>& FocusedWidget()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialized.
    static TWeakObjectPtr<UWidget> Focused;
    return Focused;
}

bool ChangesLayout(uint8 Reasons)
{
    return (Reasons & (uint8(EInvalidateWidgetReason::Layout) | uint8(EInvalidateWidgetReason::Visibility))) != 0;
}
} // namespace

FAlignedSpan AlignHorizontally(EHorizontalAlignment Alignment, double SpaceLength, double DesiredLength)
{
    // A negative space counts as 0. The desired length is then held between 0 and the space, so
    // the span never sticks out: with a space of 100, a desired 40 gives {30, 40} centred and {60,
    // 40} on the right, while a desired 140 gives {0, 100} either way.
    const double Space = std::max(SpaceLength, 0.0);
    if (Alignment == EHorizontalAlignment::HAlign_Fill)
    {
        return {0.0, Space};
    }
    const double Length = std::min(std::max(DesiredLength, 0.0), Space);
    switch (Alignment)
    {
    case EHorizontalAlignment::HAlign_Center:
        return {(Space - Length) * 0.5, Length};
    case EHorizontalAlignment::HAlign_Right:
        return {Space - Length, Length};
    default:
        return {0.0, Length};
    }
}

FAlignedSpan AlignVertically(EVerticalAlignment Alignment, double SpaceLength, double DesiredLength)
{
    // Indexed by the vertical alignment's numeric value, so the order of the entries must match
    // that enum's, and a value above 3 would read past the end.
    static constexpr EHorizontalAlignment AsHorizontal[] = {EHorizontalAlignment::HAlign_Fill, EHorizontalAlignment::HAlign_Left,
                                                             EHorizontalAlignment::HAlign_Center, EHorizontalAlignment::HAlign_Right};
    return AlignHorizontally(AsHorizontal[size_t(Alignment)], SpaceLength, DesiredLength);
}

void SWidget::Invalidate(uint8 Reasons)
{
    // A prepass or a change of child order implies layout. The bit is added before the reasons are
    // recorded and tested, so the check below sees it.
    if (Reasons & (uint8(EInvalidateWidgetReason::Prepass) | uint8(EInvalidateWidgetReason::ChildOrder)))
    {
        Reasons |= uint8(EInvalidateWidgetReason::Layout);
    }
    if (Reasons & uint8(EInvalidateWidgetReason::Volatility))
    {
        ++VolatilityUpdates;
    }
    // Reasons accumulate over calls; this function only ever adds bits.
    InvalidationReasons |= Reasons;
    if (Owner)
    {
        Owner->bDumpDirty = true;
    }
    if (Owner && ChangesLayout(Reasons))
    {
        Owner->MarkLayoutDirty();
        if (Reasons & uint8(EInvalidateWidgetReason::Visibility))
        {
            // Showing or collapsing a child moves its siblings.
            if (UWidget* Parent = Owner->GetLayoutParent())
            {
                Parent->MarkLayoutDirty();
            }
        }
    }
}

UWidget::UWidget() = default;

UWidget::~UWidget()
{
    // TakeWidget hands out shared ownership, so the toolkit widget may outlive this one; clearing
    // its back pointer keeps a later Invalidate on it from touching a dead owner.
    if (CachedWidget)
    {
        CachedWidget->Owner = nullptr;
    }
}

void UWidget::BeginDestroy()
{
    // The record is reset directly, not through MoveKeyboardFocus, so this step calls no focus
    // hooks on a widget being destroyed.
    if (FocusedWidget().Get(true) == this)
    {
        FocusedWidget().Reset();
    }
    if (CachedWidget)
    {
        CachedWidget->Owner = nullptr;
    }
    // A parent that is itself garbage is left alone; otherwise the panel must drop its child
    // before the base class goes on with destruction.
    if (UPanelWidget* Parent = GetParent(); Parent && !Parent->IsGarbage())
    {
        Parent->RemoveChild(this);
    }
    UObject::BeginDestroy();
}

void UWidget::SetVisibility(ESlateVisibility InVisibility)
{
    if (Visibility != InVisibility)
    {
        Visibility = InVisibility;
        Invalidate(EInvalidateWidgetReason::Visibility);
    }
}

bool UWidget::IsVisible() const { return Visibility != ESlateVisibility::Collapsed && Visibility != ESlateVisibility::Hidden; }

void UWidget::SetRenderOpacity(float InOpacity)
{
    // Refuses NaN and both infinities, keeping the old opacity; a finite value is stored without
    // clamping.
    if (!std::isfinite(InOpacity))
    {
        QS_LOG(LogUMG, Warning, "%s: %s refuses a render opacity that is not a number", __func__, GetName().c_str());
        return;
    }
    RenderOpacity = InOpacity;
    Invalidate(EInvalidateWidgetReason::Paint);
}

void UWidget::SetRenderTransform(const FWidgetTransform& InTransform)
{
    RenderTransform = InTransform;
    Invalidate(EInvalidateWidgetReason::RenderTransform);
}

void UWidget::SetRenderTranslation(FVector2D Translation)
{
    RenderTransform.Translation = Translation;
    Invalidate(EInvalidateWidgetReason::RenderTransform);
}

void UWidget::SetRenderScale(FVector2D Scale)
{
    RenderTransform.Scale = Scale;
    Invalidate(EInvalidateWidgetReason::RenderTransform);
}

void UWidget::SetRenderShear(FVector2D Shear)
{
    RenderTransform.Shear = Shear;
    Invalidate(EInvalidateWidgetReason::RenderTransform);
}

void UWidget::SetRenderTransformAngle(float Angle)
{
    RenderTransform.Angle = Angle;
    Invalidate(EInvalidateWidgetReason::RenderTransform);
}

void UWidget::SetRenderTransformPivot(FVector2D Pivot)
{
    RenderTransformPivot = Pivot;
    Invalidate(EInvalidateWidgetReason::RenderTransform);
}

void UWidget::SetIsEnabled(bool bEnabled)
{
    if (bIsEnabled != bEnabled)
    {
        bIsEnabled = bEnabled;
        Invalidate(EInvalidateWidgetReason::Paint);
        // Called after the new state is stored, and only on a real change, so an override reads
        // the current value.
        NativeOnEnabledChanged(bEnabled);
    }
}

// Looks at the slot alone: an adopted widget has no slot and gets null here, though
// GetLayoutParent finds its container.
UPanelWidget* UWidget::GetParent() const { return Slot ? Slot->Parent : nullptr; }

bool UWidget::RemoveFromParent()
{
    if (UPanelWidget* Parent = GetParent())
    {
        return Parent->RemoveChild(this);
    }
    // ArrangeChild sets LayoutParent too, so the pointer alone does not prove adoption; bAdopted
    // does.
    if (bAdopted && LayoutParent)
    {
        LayoutParent->ReleaseLayoutChild(*this);
        return true;
    }
    return false;
}

// Collects the chains of layout parents of the old and the new focus, then notifies only the
// widgets that are on one of them. If focus moves from A to B inside the same panel, A is told it
// left and B that it joined, while the panel and everything above it hear nothing.
void UWidget::MoveKeyboardFocus(UWidget* NewFocus)
{
    UWidget* OldFocus = FocusedWidget().Get();
    if (OldFocus == NewFocus)
    {
        return;
    }
    // Both paths are taken before any hook runs, and held weakly, because a hook may change the
    // tree or destroy widgets; each entry is resolved again just before its call.
    std::vector<TWeakObjectPtr<UWidget>> OldPath;
    std::vector<TWeakObjectPtr<UWidget>> NewPath;
    for (UWidget* Widget = OldFocus; Widget; Widget = Widget->GetLayoutParentWidget())
        OldPath.emplace_back(Widget);
    for (UWidget* Widget = NewFocus; Widget; Widget = Widget->GetLayoutParentWidget())
        NewPath.emplace_back(Widget);
    const auto Contains = [](const std::vector<TWeakObjectPtr<UWidget>>& Path, const TWeakObjectPtr<UWidget>& Widget) {
        return std::find(Path.begin(), Path.end(), Widget) != Path.end();
    };
    // Recorded before the hooks, so they already see the new focus.
    FocusedWidget() = NewFocus;
    for (const TWeakObjectPtr<UWidget>& Leaving : OldPath)
    {
        if (UWidget* Widget = Leaving.Get(); Widget && !Contains(NewPath, Leaving))
        {
            Widget->NativeOnRemovedFromFocusPath();
        }
    }
    for (auto It = NewPath.rbegin(); It != NewPath.rend(); ++It)
    {
        if (UWidget* Widget = It->Get(); Widget && !Contains(OldPath, *It))
        {
            Widget->NativeOnAddedToFocusPath();
        }
    }
}

void UWidget::SetKeyboardFocus() { MoveKeyboardFocus(this); }

bool UWidget::HasKeyboardFocus() const { return FocusedWidget().Get() == this; }

bool UWidget::HasFocusedDescendants() const
{
    const UWidget* Focused = FocusedWidget().Get();
    // Starts at the focused widget's parent, which is what excludes the focused widget itself.
    for (const UWidget* Above = Focused ? Focused->GetLayoutParent() : nullptr; Above; Above = Above->GetLayoutParent())
    {
        if (Above == this)
        {
            return true;
        }
    }
    return false;
}

UWidget* UWidget::GetKeyboardFocusedWidget() { return FocusedWidget().Get(); }

void UWidget::ClearKeyboardFocus() { MoveKeyboardFocus(nullptr); }

void UWidget::SetNavigationRuleBase(EUINavigation Direction, EUINavigationRule Rule)
{
    FWidgetNavigationData& Data = Navigation[size_t(Direction)];
    Data.Rule = Rule;
    // Any other rule drops both forms of the target, so an earlier explicit one cannot linger.
    if (Rule != EUINavigationRule::Explicit)
    {
        Data.Widget.Reset();
        Data.WidgetToFocus = NAME_None;
    }
}

void UWidget::SetNavigationRuleExplicit(EUINavigation Direction, UWidget* Target)
{
    FWidgetNavigationData& Data = Navigation[size_t(Direction)];
    Data.Rule = EUINavigationRule::Explicit;
    Data.Widget = Target;
    // A null target keeps the Explicit rule but stores no name.
    Data.WidgetToFocus = Target ? Target->GetFName() : NAME_None;
}

const FWidgetNavigationData& UWidget::GetNavigation(EUINavigation Direction) const { return Navigation[size_t(Direction)]; }

FGeometry UWidget::GetCachedGeometry() const
{
    FGeometry Geometry;
    return ComputeAbsoluteGeometry(Geometry) ? Geometry : FGeometry();
}

bool UWidget::HasCachedGeometry() const
{
    FGeometry Geometry;
    return ComputeAbsoluteGeometry(Geometry);
}

// Works up to the root recursively and writes the result only on success. With a parent at (100,
// 50) and scale 2, a child at local (10, 5) with scale 1 lands at (120, 60) with scale 2; its size
// stays in its own units. Since nothing absolute is stored, moving an ancestor needs no update
// below it.
bool UWidget::ComputeAbsoluteGeometry(FGeometry& OutGeometry) const
{
    if (!bHasGeometry)
    {
        return false;
    }
    const UWidget* Parent = GetLayoutParent();
    if (!Parent)
    {
        OutGeometry = FGeometry{LocalPosition, LocalSize, LocalScale};
        return true;
    }
    FGeometry Above;
    if (!Parent->ComputeAbsoluteGeometry(Above))
    {
        return false;
    }
    OutGeometry = FGeometry{Above.Position + LocalPosition * Above.Scale, LocalSize, Above.Scale * LocalScale};
    return true;
}

void UWidget::ForceLayoutPrepass() { FWidgetLayout::Prepass(*this); }

void UWidget::Invalidate(EInvalidateWidgetReason Reason)
{
    bDumpDirty = true;
    // The toolkit widget marks its owner by the same rules as the code below, so the two must be
    // changed together.
    if (CachedWidget)
    {
        CachedWidget->Invalidate(uint8(Reason));
        return;
    }
    uint8 Reasons = uint8(Reason);
    if (Reasons & (uint8(EInvalidateWidgetReason::Prepass) | uint8(EInvalidateWidgetReason::ChildOrder)))
    {
        Reasons |= uint8(EInvalidateWidgetReason::Layout);
    }
    if (ChangesLayout(Reasons))
    {
        MarkLayoutDirty();
        if (UWidget* Parent = (Reasons & uint8(EInvalidateWidgetReason::Visibility)) ? GetLayoutParent() : nullptr)
        {
            Parent->MarkLayoutDirty();
        }
    }
}

std::shared_ptr<SWidget> UWidget::TakeWidget()
{
    if (!CachedWidget)
    {
        CachedWidget = std::make_shared<SWidget>(this);
    }
    return CachedWidget;
}

void UWidget::ArrangeChild(UWidget& Child, FVector2D Position, FVector2D Size, float Scale) const
{
    Child.LayoutParent = const_cast<UWidget*>(this);
    // A new position alone does not count: the child's own children are placed relative to its
    // corner, so they stay valid. A new size or scale, or a first placement, makes it arrange them
    // again.
    if (!(Size == Child.LocalSize) || Scale != Child.LocalScale || !Child.bHasGeometry)
    {
        Child.bArrangeDirty = true;
    }
    Child.LocalPosition = Position;
    Child.LocalSize = Size;
    Child.LocalScale = Scale;
    Child.bHasGeometry = true;
    Child.bPlaced = true;
}

void UWidget::AdoptLayoutChild(UWidget& Child)
{
    if (Child.LayoutParent == this && Child.bAdopted)
    {
        return;
    }
    // Leaves the previous parent first; doing this after the assignments below would undo the new
    // adoption.
    Child.RemoveFromParent();
    Child.LayoutParent = this;
    Child.bAdopted = true;
    MarkLayoutDirty();
    // SetLive on this widget returns early while it is already live, so a child that joins late
    // must be made live here.
    if (bLive)
    {
        Child.SetLive(true);
    }
}

void UWidget::ReleaseLayoutChild(UWidget& Child)
{
    if (Child.LayoutParent != this || !Child.bAdopted)
    {
        return;
    }
    Child.LayoutParent = nullptr;
    Child.bAdopted = false;
    // Without this, the child would still report the place it had in its former container.
    Child.bHasGeometry = false;
    MarkLayoutDirty();
    Child.SetLive(false);
}

void UWidget::SetLive(bool bNowLive)
{
    if (bLive == bNowLive)
    {
        return;
    }
    // Set before the children and the hook are visited, so a nested call with the same value
    // returns at once.
    bLive = bNowLive;
    if (bNowLive)
    {
        ForEachLayoutChild([](UWidget& Child) { Child.SetLive(true); });
        OnLiveChanged(true);
    }
    else
    {
        OnLiveChanged(false);
        ForEachLayoutChild([](UWidget& Child) { Child.SetLive(false); });
    }
}

UWidget* UWidget::GetLayoutParent() const
{
    // The slot wins, because LayoutParent may still name a widget that arranged this one earlier.
    if (Slot && Slot->Parent)
    {
        return Slot->Parent;
    }
    return LayoutParent;
}

void UWidget::MarkLayoutDirty()
{
    bLayoutDirty = true;
    bArrangeDirty = true;
    for (UWidget* Above = GetLayoutParent(); Above; Above = Above->GetLayoutParent())
    {
        // Stops at the first ancestor with both flags, relying on everything above it being
        // flagged already. Code that clears these flags must keep that true, or a change deeper
        // down would not reach the root.
        if (Above->bPrepassPath && Above->bArrangePath)
        {
            break;
        }
        Above->bPrepassPath = true;
        Above->bArrangePath = true;
    }
}

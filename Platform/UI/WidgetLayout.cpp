/*
 * Runs layout, the frame tick and recorded painting as recursive walks over a widget tree. LayOut
 * stores the root's geometry, then PrepassWidget settles desired sizes from the leaves up and
 * ArrangeWidget hands out places from the root down. The two share dirty and path flags kept on
 * the widgets; the prepass sets bArrangeDirty where sizes changed, so it has to run before the
 * arrange. Paint reads the geometry the last pass left behind.
 */
#include "UI/WidgetLayout.h"
#include "UI/UserWidget.h"

#include <cmath>

// Answers whether the desired size changed, which is what makes the parent compute its own again.
bool FWidgetLayout::PrepassWidget(UWidget& Widget, FWidgetLayoutStats& Stats)
{
    if (!Widget.bLayoutDirty && !Widget.bPrepassPath)
    {
        return false;
    }
    const bool bCollapsed = Widget.Visibility == ESlateVisibility::Collapsed;
    bool bChildChanged = false;
    if (!bCollapsed)
    {
        // A collapsed widget's subtree keeps its marks until it shows again.
        Widget.ForEachLayoutChild([&](UWidget& Child) { bChildChanged |= PrepassWidget(Child, Stats); });
        Widget.bPrepassPath = false;
    }
    if (!Widget.bLayoutDirty && !bChildChanged)
    {
        return false;
    }
    ++Stats.DesiredSizesComputed;
    const FVector2D Desired = bCollapsed ? FVector2D() : Widget.ComputeDesiredSize();
    Widget.bLayoutDirty = false;
    // Children may need new places even when this widget's size holds: if a child grows from 10 to
    // 20 inside a widget of fixed size, the widget is marked for arranging but answers false, so
    // its parent is not recomputed on its account.
    if (bChildChanged)
    {
        Widget.bArrangeDirty = true;
    }
    if (Desired == Widget.DesiredSize)
    {
        return false;
    }
    Widget.DesiredSize = Desired;
    Widget.bArrangeDirty = true;
    return true;
}

void FWidgetLayout::ArrangeWidget(UWidget& Widget, FWidgetLayoutStats& Stats)
{
    if (Widget.Visibility == ESlateVisibility::Collapsed)
    {
        return;
    }
    if (Widget.bArrangeDirty)
    {
        // Clearing bPlaced first lets the flag show, after ArrangeChildren, which children were
        // placed in this pass and not in an earlier one.
        Widget.ForEachLayoutChild([](UWidget& Child) { Child.bPlaced = false; });
        Widget.ArrangeChildren(Widget.LocalSize);
        // Children the widget left out (collapsed, not the active one) lose their geometry.
        Widget.ForEachLayoutChild([](UWidget& Child) { Child.bHasGeometry = Child.bPlaced; });
        Widget.bArrangeDirty = false;
        ++Stats.ChildrenArranged;
    }
    if (!Widget.bArrangePath)
    {
        // Only children the arrange just resized need a visit.
        Widget.ForEachLayoutChild([&](UWidget& Child) {
            if (Child.bArrangeDirty && Child.bHasGeometry)
            {
                ArrangeWidget(Child, Stats);
            }
        });
        return;
    }
    Widget.bArrangePath = false;
    Widget.ForEachLayoutChild([&](UWidget& Child) {
        // A child without geometry is passed over with its marks intact, so they remain for a
        // later pass that places it.
        if ((Child.bArrangeDirty || Child.bArrangePath) && Child.bHasGeometry)
        {
            ArrangeWidget(Child, Stats);
        }
    });
}

FWidgetLayoutStats FWidgetLayout::LayOut(UWidget& Root, const FGeometry& Allotted)
{
    FWidgetLayoutStats Stats;
    // Position is left out because children are placed relative to the root: moving it from (0, 0)
    // to (10, 0) does not mark it. The test must precede the assignments below, which overwrite
    // the old values.
    if (!(Root.LocalSize == Allotted.LocalSize) || Root.LocalScale != Allotted.Scale || !Root.bHasGeometry)
    {
        Root.bArrangeDirty = true;
    }
    if (!Root.bAdopted && !Root.GetParent())
    {
        Root.LayoutParent = nullptr;
    }
    Root.LocalPosition = Allotted.Position;
    Root.LocalSize = Allotted.LocalSize;
    Root.LocalScale = Allotted.Scale;
    Root.bHasGeometry = Root.Visibility != ESlateVisibility::Collapsed;
    PrepassWidget(Root, Stats);
    if (Root.bHasGeometry)
    {
        ArrangeWidget(Root, Stats);
    }
    return Stats;
}

void FWidgetLayout::MarkSubtreeDirty(UWidget& Widget)
{
    Widget.bLayoutDirty = true;
    Widget.bArrangeDirty = true;
    Widget.bPrepassPath = true;
    Widget.bArrangePath = true;
    Widget.bDumpDirty = true;
    Widget.ForEachLayoutChild([](UWidget& Child) { MarkSubtreeDirty(Child); });
}

FWidgetLayoutStats FWidgetLayout::LayOutFromScratch(UWidget& Root, const FGeometry& Allotted)
{
    MarkSubtreeDirty(Root);
    return LayOut(Root, Allotted);
}

void FWidgetLayout::Prepass(UWidget& Widget)
{
    FWidgetLayoutStats Stats;
    PrepassWidget(Widget, Stats);
}

void FWidgetLayout::Tick(UWidget& Root, float DeltaTime)
{
    if (!Root.IsVisible())
    {
        return;
    }
    const float Delta = std::isfinite(DeltaTime) && DeltaTime > 0.0f ? DeltaTime : 0.0f;
    // A user widget that is not constructed does not tick itself, but the walk still goes on to
    // its children.
    if (auto* User = Cast<UUserWidget>(&Root); User && User->IsConstructed())
    {
        User->TickFrame(Delta);
    }
    Root.ForEachShownChild([Delta](UWidget& Child) { Tick(Child, Delta); });
}

void FWidgetLayout::PaintWidget(const UWidget& Widget, FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32& LayerId)
{
    if (!Widget.IsVisible() || !Widget.bHasGeometry)
    {
        return;
    }
    // LayerId is shared by reference through the walk, so numbers follow drawing order: the root
    // takes 0, its first child 1, that child's own child 2, the root's second child 3.
    Widget.OnPaint(OutElements, Geometry, LayerId++);
    Widget.ForEachLayoutChild([&](UWidget& Child) {
        if (Child.bHasGeometry)
        {
            FGeometry ChildGeometry;
            GetChildGeometry(Child, Geometry, ChildGeometry);
            PaintWidget(Child, OutElements, ChildGeometry, LayerId);
        }
    });
}

void FWidgetLayout::Paint(const UWidget& Root, FSlateWindowElementList& OutElements)
{
    int32 LayerId = 0;
    PaintWidget(Root, OutElements, Root.GetCachedGeometry(), LayerId);
}

#pragma once
// The layout pass, recorded and never drawn, and the frame's update of a live widget tree.
//
// A pass gives the root its geometry, then computes desired sizes bottom-up (the prepass) and places children
// top-down (the arrange). It works from the invalidations: a widget asked for layout (a new text, a child added, a
// slot's placement or a visibility changed) computes its desired size again, and so does each ancestor whose child's
// desired size changed; a widget whose size or children's desired sizes changed places its children again. Nothing
// else is visited. Positions are kept relative to the layout parent, so moving a widget moves its subtree without
// visiting it. Collapsed widgets take no space and get no geometry; Hidden ones keep theirs.
//
// The rules of each widget's desired size and of each panel's placing are in their headers; desired sizes of texts
// follow FontMeasure.h.
#include "UI/Widget.h"

class FSlateWindowElementList;

// What a pass did: the widgets whose desired size it computed, and those whose children it placed.
struct FWidgetLayoutStats
{
    int32 DesiredSizesComputed = 0;
    int32 ChildrenArranged = 0;
};

class FWidgetLayout
{
public:
    // Lays out Root in Allotted (its corner and scale in the root space, its size in its own units).
    static FWidgetLayoutStats LayOut(UWidget& Root, const FGeometry& Allotted);
    // The same, computing and placing every widget of the tree again, whatever was invalidated (and writing each
    // widget's dump line again at the next dump).
    static FWidgetLayoutStats LayOutFromScratch(UWidget& Root, const FGeometry& Allotted);
    // Brings the desired sizes of Widget's subtree up to date (without placing anything).
    static void Prepass(UWidget& Widget);

    // The frame's update of a live tree, parents before children: each constructed user widget that is visible
    // (neither it nor an ancestor Collapsed or Hidden) ticks and advances its animations. A delta that is negative or
    // not a number counts as 0.
    static void Tick(UWidget& Root, float DeltaTime);
    // Makes a tree live (or no longer) outside the viewport: the widget a widget component shows.
    static void SetLiveRoot(UWidget& Root, bool bLive) { Root.SetLive(bLive); }
    // What the laid-out, visible widgets of the tree draw, in drawing order (a parent before its children).
    static void Paint(const UWidget& Root, FSlateWindowElementList& OutElements);

    // Every widget laid out inside Widget, in order (for walks such as the dump).
    static void ForEachLayoutChild(const UWidget& Widget, TFunctionRef<void(UWidget&)> Visitor) { Widget.ForEachLayoutChild(Visitor); }
    // The geometry of a child laid out in a parent of ParentGeometry; false when the last pass did not place it.
    static bool GetChildGeometry(const UWidget& Child, const FGeometry& ParentGeometry, FGeometry& OutGeometry)
    {
        OutGeometry = FGeometry{ParentGeometry.Position + Child.LocalPosition * ParentGeometry.Scale, Child.LocalSize, ParentGeometry.Scale * Child.LocalScale};
        return Child.bHasGeometry;
    }

private:
    static bool PrepassWidget(UWidget& Widget, FWidgetLayoutStats& Stats);
    static void ArrangeWidget(UWidget& Widget, FWidgetLayoutStats& Stats);
    static void MarkSubtreeDirty(UWidget& Widget);
    static void PaintWidget(const UWidget& Widget, FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32& LayerId);
};

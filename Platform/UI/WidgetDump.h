#pragma once
// The one text that says what is on screen: a widget tree listed one line per widget, depth first in layout order (a
// canvas's children by z-order), each indented two spaces deeper than its parent:
//
//   CanvasPanel "Root" Visible opacity=1.00 pos=(0.0, 0.0) size=(1920.0, 1080.0)
//     TextBlock "Title" Visible opacity=0.50 pos=(910.0, 0.0) size=(100.0, 30.0) text="Hello"
//     Image "Icon" Collapsed opacity=1.00
//     Spacer "Gap" Visible opacity=1.00 not laid out
//
// That is: the class (without its prefix), the object name in quotes, the visibility, the render opacity (two
// decimals), then the position and size from the last layout pass in the root space (the viewport's pixels, one
// decimal) - nothing for a Collapsed widget, "not laid out" for a widget that the last pass did not place (the inactive
// children of a switcher, a tree never laid out) - and, for texts, the text shown. Lines end with "\n".
//
// The viewport's dump starts with its size and DPI scale and lists each of its contents, lowest z-order first, with the
// order before the content's first line:
//
//   Viewport 1280x720 scale 0.667, 1 content
//     z=1000 UIFrontend "UIFrontend_0" Visible opacity=1.00 pos=(0.0, 0.0) size=(1280.0, 720.0)
//       ...
//
// A toolkit widget of no widget shows as "z=N toolkit widget".
//
// Each widget keeps its last line and writes it again only when it asked for layout or paint since (a new text,
// opacity, visibility), or when its place, depth or name changed: a dump after a small change costs little more than
// copying the text. Dumping allocates nothing once the text and the lines have their room.
#include "Core/CoreTypes.h"

class UGameViewportClient;
class UWidget;
struct FGeometry;

class FWidgetDump
{
public:
    // Appends the tree's lines, starting at the given depth.
    static void DumpTree(const UWidget& Root, FString& Out, int32 Depth = 0);
    static FString DumpTree(const UWidget& Root);
    static void DumpViewport(const UGameViewportClient& Viewport, FString& Out);
    static FString DumpViewport(const UGameViewportClient& Viewport);

private:
    static void DumpRoot(const UWidget& Root, FString& Out, int32 Depth, int64 ZOrder);
    static void DumpWidget(const UWidget& Widget, FString& Out, int32 Depth, const FGeometry& Geometry, bool bPlaced, int64 ZOrder);
    static void WriteLine(const UWidget& Widget, FString& Out, int32 Depth, const FGeometry& Geometry, bool bPlaced, int64 ZOrder);
};

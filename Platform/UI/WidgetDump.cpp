/*
 * Writes widget trees and the viewport's contents as text, reusing the line cached in each widget
 * while its inputs are unchanged. The public functions lead to DumpRoot, which starts from the
 * root's cached geometry; DumpWidget then recurses through the layout children and calls WriteLine
 * for stale lines. The small append helpers write into the caller's string, mostly through stack
 * buffers.
 */
#include "UI/WidgetDump.h"
#include "UI/RichTextBlock.h"
#include "UI/SlateWidget.h"
#include "UI/TextBlock.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetLayoutLibrary.h"
#include "Framework/GameViewportClient.h"
#include "Object/Class.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdio>

namespace
{
template <typename... TArgs>
void AppendFormat(FString& Out, const char* Format, TArgs... Arguments)
{
    // snprintf returns the length the full text would have, so the append is capped at 159
    // characters, leaving out the terminator. A negative result appends nothing.
    char Buffer[160];
    const int Written = std::snprintf(Buffer, sizeof(Buffer), Format, Arguments...);
    if (Written > 0)
    {
        Out.append(Buffer, size_t(std::min<int>(Written, int(sizeof(Buffer)) - 1)));
    }
}

// Writes Value's digits ending at End (a buffer's end); answers where they start.
char* WriteDigits(char* End, uint64 Value)
{
    // Tests after the first digit, so that 0 is written as "0".
    do
    {
        *--End = char('0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    return End;
}

void AppendInteger(FString& Out, uint64 Value)
{
    // Room enough for the 20 digits of the largest uint64.
    char Buffer[24];
    char* const End = Buffer + sizeof(Buffer);
    const char* Start = WriteDigits(End, Value);
    Out.append(Start, size_t(End - Start));
}

// A number with a fixed count of decimals (at most 3), rounded to nearest (what formatting with "%.Nf" shows, but for
// the rounding of exact halves), without a minus sign for a value that rounds to 0.
void AppendFixed(FString& Out, double Value, int32 Decimals)
{
    // Decimals indexes this table, so it must be from 0 to 3.
    static constexpr uint64 Units[] = {1, 10, 100, 1000};
    const uint64 Unit = Units[Decimals];
    // llround needs a result that fits int64, whose limit is about 9.22e18. Larger values,
    // infinities and NaN go through snprintf.
    if (!std::isfinite(Value) || std::fabs(Value) * double(Unit) > 9.0e18)
    {
        AppendFormat(Out, "%.*f", Decimals, Value);
        return;
    }
    // With two decimals, -3.14159 becomes -314: the fraction gives "14", the whole part "3", and
    // the sign goes in front, "-3.14". With one decimal, -0.04 becomes 0 and prints "0.0".
    const int64 Scaled = std::llround(Value * double(Unit));
    const uint64 Magnitude = uint64(Scaled < 0 ? -Scaled : Scaled);
    char Buffer[32];
    char* const End = Buffer + sizeof(Buffer);
    char* Start = End;
    if (Decimals > 0)
    {
        uint64 Fraction = Magnitude % Unit;
        // Runs a fixed number of times to keep leading zeros: a fraction of 5 with two decimals
        // gives "05".
        for (int32 Place = 0; Place < Decimals; ++Place)
        {
            *--Start = char('0' + Fraction % 10);
            Fraction /= 10;
        }
        *--Start = '.';
    }
    Start = WriteDigits(Start, Magnitude / Unit);
    if (Scaled < 0)
    {
        *--Start = '-';
    }
    Out.append(Start, size_t(End - Start));
}

// FName's text without making a string: its plain part, then "_N" for a numbered name.
void AppendName(FString& Out, FName Name)
{
    Out += Name.GetPlainName();
    // The stored number is one above the one shown, with 0 for none: a stored 1 prints "_0".
    if (Name.GetNumber() > 0)
    {
        Out += '_';
        AppendInteger(Out, uint64(Name.GetNumber() - 1));
    }
}

// Keeps the dump one line per widget whatever the text holds.
void AppendQuoted(FString& Out, const FString& Text)
{
    Out += '"';
    for (const char Character : Text)
    {
        if (Character == '\n')
        {
            Out += "\\n";
        }
        else
        {
            // Escaping the backslash as well keeps a typed backslash and n distinct from a real
            // line break.
            if (Character == '"' || Character == '\\')
            {
                Out += '\\';
            }
            Out += Character;
        }
    }
    Out += '"';
}

// Label must bring the opening bracket, as in " pos=("; the closing one is added here.
void AppendPair(FString& Out, const char* Label, FVector2D Value)
{
    Out += Label;
    AppendFixed(Out, Value.X, 1);
    Out += ", ";
    AppendFixed(Out, Value.Y, 1);
    Out += ')';
}

// No order before a line.
constexpr int64 NoZOrder = INT64_MIN;
} // namespace

// Output depends on the widget's state and these arguments. An argument added here must also join
// the comparison in DumpWidget, or stale lines would be reused.
void FWidgetDump::WriteLine(const UWidget& Widget, FString& Out, int32 Depth, const FGeometry& Geometry, bool bPlaced, int64 ZOrder)
{
    Out.append(size_t(Depth) * 2, ' ');
    if (ZOrder != NoZOrder)
    {
        AppendFormat(Out, "z=%lld ", static_cast<long long>(ZOrder));
    }
    Out += Widget.GetClass()->GetFName().GetPlainName();
    Out += " \"";
    AppendName(Out, Widget.GetFName());
    Out += "\" ";
    Out += StaticEnum<ESlateVisibility>()->GetNameByValue(int64(Widget.GetVisibility())).GetPlainName();
    Out += " opacity=";
    AppendFixed(Out, Widget.GetRenderOpacity(), 2);
    if (Widget.GetVisibility() != ESlateVisibility::Collapsed)
    {
        if (bPlaced)
        {
            AppendPair(Out, " pos=(", Geometry.Position);
            AppendPair(Out, " size=(", Geometry.GetAbsoluteSize());
        }
        else
        {
            Out += " not laid out";
        }
    }
    if (const auto* Shown = Cast<UTextBlock>(&Widget))
    {
        Out += " text=";
        AppendQuoted(Out, Shown->GetText().ToString());
    }
    else if (const auto* Rich = Cast<URichTextBlock>(&Widget))
    {
        Out += " text=";
        AppendQuoted(Out, Rich->GetText().ToString());
    }
    Out += '\n';
}

void FWidgetDump::DumpWidget(const UWidget& Widget, FString& Out, int32 Depth, const FGeometry& Geometry, bool bPlaced, int64 ZOrder)
{
    // The cache lives in the widget itself, so dumping a const widget still writes its dump
    // fields.
    UWidget& Cached = const_cast<UWidget&>(Widget);
    if (Cached.bDumpDirty || Cached.DumpDepth != Depth || Cached.DumpZOrder != ZOrder || Cached.bDumpPlaced != bPlaced ||
        !(Cached.DumpGeometry == Geometry) || Cached.DumpName != Widget.GetFName())
    {
        // Clearing keeps the string's capacity for the rewrite.
        Cached.DumpLine.clear();
        WriteLine(Widget, Cached.DumpLine, Depth, Geometry, bPlaced, ZOrder);
        Cached.bDumpDirty = false;
        Cached.DumpDepth = Depth;
        Cached.DumpZOrder = ZOrder;
        Cached.bDumpPlaced = bPlaced;
        Cached.DumpGeometry = Geometry;
        Cached.DumpName = Widget.GetFName();
    }
    Out += Cached.DumpLine;
    // Children are visited even when this line came from the cache, since they may have changed on
    // their own.
    FWidgetLayout::ForEachLayoutChild(Widget, [&](UWidget& Child) {
        FGeometry ChildGeometry;
        // A child counts as placed only if its parent does, so an unplaced widget marks its whole
        // subtree as not laid out.
        const bool bChildPlaced = FWidgetLayout::GetChildGeometry(Child, Geometry, ChildGeometry) && bPlaced;
        DumpWidget(Child, Out, Depth + 1, ChildGeometry, bChildPlaced, NoZOrder);
    });
}

void FWidgetDump::DumpRoot(const UWidget& Root, FString& Out, int32 Depth, int64 ZOrder)
{
    DumpWidget(Root, Out, Depth, Root.GetCachedGeometry(), Root.HasCachedGeometry(), ZOrder);
}

void FWidgetDump::DumpTree(const UWidget& Root, FString& Out, int32 Depth) { DumpRoot(Root, Out, Depth, NoZOrder); }

FString FWidgetDump::DumpTree(const UWidget& Root)
{
    FString Out;
    DumpTree(Root, Out);
    return Out;
}

void FWidgetDump::DumpViewport(const UGameViewportClient& Viewport, FString& Out)
{
    FVector2D Size;
    Viewport.GetViewportSize(Size);
    const auto& Contents = Viewport.GetViewportWidgetContents();
    AppendFormat(Out, "Viewport %dx%d scale ", int32(Size.X), int32(Size.Y));
    AppendFixed(Out, UWidgetLayoutLibrary::GetViewportScale(Viewport), 3);
    AppendFormat(Out, ", %d content%s\n", int32(Contents.size()), Contents.size() == 1 ? "" : "s");
    for (const FViewportWidgetContent& Content : Contents)
    {
        // Owner is null both when the content has no toolkit widget and when that widget has no
        // owner; either way the short line is written.
        if (const UWidget* Owner = Content.Widget ? Content.Widget->GetOwner() : nullptr)
        {
            DumpRoot(*Owner, Out, 1, Content.ZOrder);
        }
        else
        {
            AppendFormat(Out, "  z=%d toolkit widget\n", Content.ZOrder);
        }
    }
}

FString FWidgetDump::DumpViewport(const UGameViewportClient& Viewport)
{
    FString Out;
    DumpViewport(Viewport, Out);
    return Out;
}

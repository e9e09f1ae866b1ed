#include "UI/WidgetDump.h"
#include "UI/RichTextBlock.h"
#include "UI/SlateWidget.h"
#include "UI/TextBlock.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetLayoutLibrary.h"
#include "Framework/GameViewportClient.h"
#include "Object/Class.h"

#include <cstdio>

namespace
{
template <typename... TArgs>
void AppendFormat(FString& Out, const char* Format, TArgs... Arguments)
{
    char Buffer[160];
    const int Written = std::snprintf(Buffer, sizeof(Buffer), Format, Arguments...);
    if (Written > 0)
    {
        Out.append(Buffer, size_t(std::min<int>(Written, int(sizeof(Buffer)) - 1)));
    }
}

// FName's text without making a string: its plain part, then "_N" for a numbered name.
void AppendName(FString& Out, FName Name)
{
    Out += Name.GetPlainName();
    if (Name.GetNumber() > 0)
    {
        AppendFormat(Out, "_%d", Name.GetNumber() - 1);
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
            if (Character == '"' || Character == '\\')
            {
                Out += '\\';
            }
            Out += Character;
        }
    }
    Out += '"';
}

void AppendWidgetLine(const UWidget& Widget, FString& Out, int32 Depth, int32 ZOrder, bool bWithZ)
{
    Out.append(size_t(Depth) * 2, ' ');
    if (bWithZ)
    {
        AppendFormat(Out, "z=%d ", ZOrder);
    }
    Out += Widget.GetClass()->GetFName().GetPlainName();
    Out += " \"";
    AppendName(Out, Widget.GetFName());
    Out += "\" ";
    Out += StaticEnum<ESlateVisibility>()->GetNameByValue(int64(Widget.GetVisibility())).GetPlainName();
    AppendFormat(Out, " opacity=%.2f", double(Widget.GetRenderOpacity()));
    if (Widget.GetVisibility() != ESlateVisibility::Collapsed)
    {
        FGeometry Geometry;
        if (Widget.HasCachedGeometry())
        {
            Geometry = Widget.GetCachedGeometry();
            const FVector2D Size = Geometry.GetAbsoluteSize();
            AppendFormat(Out, " pos=(%.1f, %.1f) size=(%.1f, %.1f)", Geometry.Position.X + 0.0, Geometry.Position.Y + 0.0, Size.X + 0.0, Size.Y + 0.0);
        }
        else
        {
            Out += " not laid out";
        }
    }
    if (const auto* Text = Cast<UTextBlock>(&Widget))
    {
        Out += " text=";
        AppendQuoted(Out, Text->GetText().ToString());
    }
    else if (const auto* Rich = Cast<URichTextBlock>(&Widget))
    {
        Out += " text=";
        AppendQuoted(Out, Rich->GetText().ToString());
    }
    Out += '\n';
}

void DumpWidget(const UWidget& Widget, FString& Out, int32 Depth, int32 ZOrder, bool bWithZ)
{
    AppendWidgetLine(Widget, Out, Depth, ZOrder, bWithZ);
    FWidgetLayout::ForEachLayoutChild(Widget, [&](UWidget& Child) { DumpWidget(Child, Out, Depth + 1, 0, false); });
}
} // namespace

void FWidgetDump::DumpTree(const UWidget& Root, FString& Out, int32 Depth) { DumpWidget(Root, Out, Depth, 0, false); }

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
    const float Scale = UWidgetLayoutLibrary::GetViewportScale(Viewport);
    const auto& Contents = Viewport.GetViewportWidgetContents();
    AppendFormat(Out, "Viewport %dx%d scale %.3f, %d content%s\n", int32(Size.X), int32(Size.Y), double(Scale), int32(Contents.size()),
                 Contents.size() == 1 ? "" : "s");
    for (const FViewportWidgetContent& Content : Contents)
    {
        if (const UWidget* Owner = Content.Widget ? Content.Widget->GetOwner() : nullptr)
        {
            DumpWidget(*Owner, Out, 1, Content.ZOrder, true);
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

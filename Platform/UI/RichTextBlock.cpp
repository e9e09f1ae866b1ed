/*
 * Turns marked-up text into runs, and measures and arranges them line by line. Setters only mark
 * the runs dirty; the next GetRuns, reached from layout, child visits or a decorator lookup, has
 * Rebuild do the work. Rebuild drops the old inline widgets, makes the decorators if there are
 * none, gathers the styles, parses the text and then settles each tagged run as decorated, styled
 * or plain, in that order. ComputeDesiredSize and ArrangeChildren both derive line heights from
 * the runs and have to agree on them.
 */
#include "UI/RichTextBlock.h"
#include "UI/FontMeasure.h"
#include "UI/Image.h"
#include "UI/RichTextBlockImageDecorator.h"
#include "UI/SlateWidget.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cctype>

QS_IMPLEMENT_STRUCT(FTextBlockStyle, "SlateCore", [](auto& S) {
    QS_PROPERTY(S, Font);
    QS_PROPERTY(S, ColorAndOpacity);
})
QS_IMPLEMENT_STRUCT(FRichTextStyleRow, "UMG", [](auto& S) { QS_PROPERTY(S, TextStyle); })
QS_IMPLEMENT_STRUCT(FRichImageRow, "UMG", [](auto& S) { QS_PROPERTY(S, Brush); })
QS_IMPLEMENT_ABSTRACT_CLASS(URichTextBlockDecorator, "UMG")
QS_IMPLEMENT_CLASS(URichTextBlockImageDecorator, "UMG", [](auto& C) { QS_PROPERTY(C, ImageSet); })
QS_IMPLEMENT_CLASS(URichTextBlock, "UMG", [](auto& C) {
    QS_PROPERTY(C, Text);
    QS_PROPERTY(C, TextStyleSet);
    QS_PROPERTY(C, DefaultTextStyle);
    QS_PROPERTY(C, DecoratorClasses);
})

namespace
{
// The cast matters: isalnum is undefined for negative values, which bytes above 127 become where
// char is signed.
bool IsNameCharacter(char C) { return std::isalnum(uint8(C)) || C == '_'; }

// Replaces the four entities by their characters.
FString Unescape(std::string_view Text)
{
    static constexpr std::pair<std::string_view, char> Entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    FString Out;
    // One pass over the source, whose output is not read again: "&amp;lt;" gives "&" and then
    // copies "lt;", so it ends as "&lt;" and not as "<". A '&' that starts none of the four is
    // copied as it stands.
    for (size_t Index = 0; Index < Text.size();)
    {
        bool bEntity = false;
        for (const auto& [Entity, Character] : Entities)
        {
            if (Text.substr(Index, Entity.size()) == Entity)
            {
                Out += Character;
                Index += Entity.size();
                bEntity = true;
                break;
            }
        }
        if (!bEntity)
        {
            Out += Text[Index++];
        }
    }
    return Out;
}

// A well-formed tag at Text[Start] (a '<'): its parse and the index after it.
bool ParseTag(std::string_view Text, size_t Start, FTextRunParseResults& Out, size_t& OutEnd)
{
    // Out may be partly filled when the parse fails, so the caller passes a fresh one for each
    // try.
    size_t At = Start + 1;
    const size_t NameStart = At;
    while (At < Text.size() && IsNameCharacter(Text[At]))
    {
        ++At;
    }
    // Ends the parse for "</>" or "< 3", where no name follows the '<', so a stray closing tag
    // stays text.
    if (At == NameStart)
    {
        return false;
    }
    Out.Name = FString(Text.substr(NameStart, At - NameStart));
    // Each pass skips blanks, then either ends the tag or reads one attribute and moves past its
    // closing quote.
    while (true)
    {
        while (At < Text.size() && Text[At] == ' ')
        {
            ++At;
        }
        if (At >= Text.size())
        {
            return false;
        }
        if (Text.substr(At, 2) == "/>")
        {
            OutEnd = At + 2;
            return true;
        }
        if (Text[At] == '>')
        {
            const size_t Close = Text.find("</>", At + 1);
            const std::string_view Content = Close == std::string_view::npos ? std::string_view() : Text.substr(At + 1, Close - At - 1);
            // Checked on the raw content, so an escaped "&lt;" is allowed in it. A line break is
            // refused because a run belongs to one line. In "<A>x<B>y</></>" the outer tag fails
            // on the inner '<'; the caller then goes on character by character and gets the text
            // "<A>x", the tagged run "y" and the text "</>".
            if (Close == std::string_view::npos || Content.find('\n') != std::string_view::npos || Content.find('<') != std::string_view::npos)
            {
                return false;
            }
            Out.Content = Unescape(Content);
            OutEnd = Close + 3;
            return true;
        }
        const size_t KeyStart = At;
        while (At < Text.size() && IsNameCharacter(Text[At]))
        {
            ++At;
        }
        // The key must be followed at once by an equals sign and a quote, with no blanks between.
        if (At == KeyStart || Text.substr(At, 2) != "=\"")
        {
            return false;
        }
        // Only a quote ends the value, so it may hold '<' and '>' as they are; a quote inside has
        // to be written as its entity.
        const size_t ValueEnd = Text.find('"', At + 2);
        if (ValueEnd == std::string_view::npos || Text.substr(At + 2, ValueEnd - At - 2).find('\n') != std::string_view::npos)
        {
            return false;
        }
        // An attribute given twice keeps its last value.
        Out.MetaData[FString(Text.substr(KeyStart, At - KeyStart))] = Unescape(Text.substr(At + 2, ValueEnd - At - 2));
        At = ValueEnd + 1;
    }
}

class FRichInlineImageDecorator : public FRichTextDecorator
{
public:
    FRichInlineImageDecorator(URichTextBlock* InOwner, const URichTextBlockImageDecorator& InDecorator) : FRichTextDecorator(InOwner), Decorator(&InDecorator) {}

    bool Supports(const FTextRunParseResults& Run) const override
    {
        const auto Id = Run.MetaData.find("id");
        // Also checks that the row exists, which lets CreateDecoratorWidget use the id and the
        // brush without testing them again.
        return QS::EqualsIgnoreCase(Run.Name, "img") && Id != Run.MetaData.end() && Decorator->FindImageBrush(FName(Id->second));
    }
    UWidget* CreateDecoratorWidget(const FTextRunParseResults& Run, const FTextBlockStyle&) const override
    {
        // Call only for a run that Supports has accepted: without an id, at() throws, and without
        // a row the brush is null.
        const FSlateBrush* Brush = Decorator->FindImageBrush(FName(Run.MetaData.at("id")));
        auto* Image = NewObject<UImage>(GetOwner());
        Image->SetBrush(*Brush);
        return Image;
    }

private:
    const URichTextBlockImageDecorator* Decorator;
};
} // namespace

std::shared_ptr<FRichTextDecorator> URichTextBlockImageDecorator::CreateDecorator(URichTextBlock* InOwner)
{
    return std::make_shared<FRichInlineImageDecorator>(InOwner, *this);
}

const FSlateBrush* URichTextBlockImageDecorator::FindImageBrush(FName TagOrId) const
{
    const auto* Row = ImageSet && !TagOrId.IsNone() ? ImageSet->FindRow<FRichImageRow>(TagOrId, "Rich Text Block Image Decorator", false) : nullptr;
    // Points into the table's row, so it is good only as long as the table keeps that row.
    return Row ? &Row->Brush : nullptr;
}

std::vector<FRichTextRun> URichTextBlock::ParseMarkup(std::string_view Markup)
{
    std::vector<FRichTextRun> Runs;
    int32 Line = 0;
    FString Plain;
    const auto FlushPlain = [&] {
        if (!Plain.empty())
        {
            FRichTextRun& Run = Runs.emplace_back();
            Run.Line = Line;
            Run.Parse.Content = Unescape(Plain);
            Plain.clear();
        }
    };
    for (size_t Index = 0; Index < Markup.size();)
    {
        const char Character = Markup[Index];
        if (Character == '\n')
        {
            FlushPlain();
            ++Line;
            ++Index;
            continue;
        }
        // Made anew for each character, since a failed parse can leave a name or attributes
        // behind.
        FTextRunParseResults Tag;
        size_t End = 0;
        if (Character == '<' && ParseTag(Markup, Index, Tag, End))
        {
            FlushPlain();
            FRichTextRun& Run = Runs.emplace_back();
            Run.Kind = ERichTextRunKind::Styled;
            Run.Line = Line;
            Run.Parse = std::move(Tag);
            Index = End;
            continue;
        }
        // A '<' that starts no tag is taken alone, so a tag beginning right after it is still
        // found.
        Plain += Character;
        ++Index;
    }
    FlushPlain();
    return Runs;
}

void URichTextBlock::SetText(const FText& InText)
{
    Text = InText;
    // The parse waits for the next GetRuns, so several setters in a row cost one rebuild.
    bRunsDirty = true;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void URichTextBlock::SetTextStyleSet(UDataTable* InStyleSet)
{
    // Setting the same table again does nothing; after its rows change, call RefreshStyles.
    if (TextStyleSet != InStyleSet)
    {
        TextStyleSet = InStyleSet;
        bRunsDirty = true;
        Invalidate(EInvalidateWidgetReason::Layout);
    }
}

void URichTextBlock::SetDefaultTextStyle(const FTextBlockStyle& InStyle)
{
    DefaultTextStyle = InStyle;
    bRunsDirty = true;
    Invalidate(EInvalidateWidgetReason::Layout);
}

void URichTextBlock::SetDecoratorClasses(std::vector<TSubclassOf<URichTextBlockDecorator>> InClasses)
{
    DecoratorClasses = std::move(InClasses);
    for (URichTextBlockDecorator* Object : DecoratorObjects)
    {
        Object->MarkAsGarbage();
    }
    DecoratorObjects.clear();
    // An empty list is what makes Rebuild create decorators again. The old runs still point to the
    // dropped ones, so the dirty flag must be set too: GetRuns then replaces those runs before
    // handing them out.
    Decorators.clear();
    bRunsDirty = true;
    Invalidate(EInvalidateWidgetReason::Layout);
}

URichTextBlockDecorator* URichTextBlock::GetDecoratorByClass(const UClass* DecoratorClass) const
{
    // Called for its effect: the decorator objects are made during the rebuild. The match below is
    // on the exact class, so asking for a base class finds nothing.
    GetRuns();
    const auto Found = std::find_if(DecoratorObjects.begin(), DecoratorObjects.end(),
                                    [DecoratorClass](const URichTextBlockDecorator* Each) { return Each->GetClass() == DecoratorClass; });
    return Found != DecoratorObjects.end() ? *Found : nullptr;
}

const std::vector<FRichTextRun>& URichTextBlock::GetRuns() const
{
    if (bRunsDirty)
    {
        // The runs are a cache that const layout methods may have to fill, hence the cast.
        const_cast<URichTextBlock*>(this)->Rebuild();
    }
    return Runs;
}

void URichTextBlock::Rebuild()
{
    // Cleared first, so that a GetRuns reached from within the rebuild returns instead of starting
    // another one.
    bRunsDirty = false;
    // Has to come before Runs is replaced below, as the runs hold the block's pointers to these
    // widgets.
    for (const FRichTextRun& Run : Runs)
    {
        if (Run.Widget)
        {
            ReleaseLayoutChild(*Run.Widget);
            Run.Widget->MarkAsGarbage();
        }
    }
    // Decorators outlive a change of text or style; only SetDecoratorClasses empties the list.
    if (Decorators.empty())
    {
        for (const TSubclassOf<URichTextBlockDecorator>& Class : DecoratorClasses)
        {
            if (Class && !Class->HasAnyClassFlags(EClassFlags::Abstract))
            {
                URichTextBlockDecorator* Object = NewObject<URichTextBlockDecorator>(this, Class.Get());
                // An object that gives no decorator is not kept, so GetDecoratorByClass returns
                // null for its class.
                if (std::shared_ptr<FRichTextDecorator> Decorator = Object ? Object->CreateDecorator(this) : nullptr)
                {
                    DecoratorObjects.push_back(Object);
                    Decorators.push_back(std::move(Decorator));
                }
            }
        }
    }
    // Emptied first so that styles of a former table or of removed rows do not linger; filled
    // before the runs look up their tags.
    StyleInstances.clear();
    UpdateStyleData();
    Runs = ParseMarkup(Text.ToString());
    for (FRichTextRun& Run : Runs)
    {
        Run.Style = DefaultTextStyle;
        if (Run.Kind != ERichTextRunKind::Styled)
        {
            continue;
        }
        for (const std::shared_ptr<FRichTextDecorator>& Decorator : Decorators)
        {
            if (Decorator->Supports(Run.Parse))
            {
                // The first decorator that supports the run ends the search even if it makes no
                // widget; the run is then styled by its tag name like an undecorated one.
                if (UWidget* Inline = Decorator->CreateDecoratorWidget(Run.Parse, DefaultTextStyle))
                {
                    Run.Kind = ERichTextRunKind::Decorated;
                    Run.Decorator = Decorator.get();
                    Run.Widget = Inline;
                    // In <img id="Coin">x</> the "x" is neither shown nor measured.
                    Run.Parse.Content.clear();
                    AdoptLayoutChild(*Inline);
                }
                break;
            }
        }
        if (Run.Kind == ERichTextRunKind::Decorated)
        {
            continue;
        }
        if (const FTextBlockStyle* Style = FindTextStyle(FName(Run.Parse.Name)))
        {
            // Copied, so the run does not depend on the map, which the next rebuild empties.
            Run.Style = *Style;
        }
        else
        {
            Run.Kind = ERichTextRunKind::Text;
        }
    }
    Invalidate(EInvalidateWidgetReason::Layout);
}

void URichTextBlock::UpdateStyleData()
{
    if (TextStyleSet)
    {
        TextStyleSet->ForeachRow<FRichTextStyleRow>("Rich Text Block", [this](FName RowName, const FRichTextStyleRow& Row) { StyleInstances[RowName] = Row.TextStyle; });
    }
}

const FTextBlockStyle* URichTextBlock::FindTextStyle(FName StyleName) const
{
    // Does not trigger a read itself, and the pointer it gives lasts only until the next rebuild
    // clears the map.
    const auto Found = StyleInstances.find(StyleName);
    return Found != StyleInstances.end() ? &Found->second : nullptr;
}

void URichTextBlock::RefreshStyles()
{
    bRunsDirty = true;
    Invalidate(EInvalidateWidgetReason::Layout);
}

FVector2D URichTextBlock::MeasureRun(const FRichTextRun& Run) const
{
    if (Run.Kind == ERichTextRunKind::Decorated)
    {
        // The widget is not null here: Rebuild sets the Decorated kind only together with one.
        return Run.Widget->GetVisibility() == ESlateVisibility::Collapsed ? FVector2D() : Run.Widget->GetDesiredSize();
    }
    return FSlateFontMeasure::Measure(Run.Parse.Content, Run.Style.Font);
}

FVector2D URichTextBlock::ComputeDesiredSize() const
{
    const std::vector<FRichTextRun>& Lines = GetRuns();
    const double LineHeight = FSlateFontMeasure::GetMaxCharacterHeight(DefaultTextStyle.Font);
    // Runs are in line order, so the last one has the highest line number. An empty text still
    // takes one line.
    const int32 LineCount = Lines.empty() ? 1 : Lines.back().Line + 1;
    // Starting at the default font's height gives lines without runs their height.
    std::vector<FVector2D> Sizes(size_t(LineCount), FVector2D(0.0, LineHeight));
    for (const FRichTextRun& Run : Lines)
    {
        const FVector2D Size = MeasureRun(Run);
        FVector2D& Line = Sizes[size_t(Run.Line)];
        // Widths add up and the tallest run sets the height: text of 50 by 20 followed by an image
        // of 32 by 40 makes a line of 82 by 40.
        Line = FVector2D(Line.X + Size.X, std::max(Line.Y, Size.Y));
    }
    FVector2D Total;
    for (const FVector2D& Line : Sizes)
    {
        Total = FVector2D(std::max(Total.X, Line.X), Total.Y + Line.Y);
    }
    return Total;
}

void URichTextBlock::ArrangeChildren(const FVector2D& AllottedSize)
{
    const std::vector<FRichTextRun>& Lines = GetRuns();
    const double LineHeight = FSlateFontMeasure::GetMaxCharacterHeight(DefaultTextStyle.Font);
    const int32 LineCount = Lines.empty() ? 1 : Lines.back().Line + 1;
    // The same heights as in ComputeDesiredSize; change both together, or widgets will stand
    // outside the size asked for.
    std::vector<double> Heights(size_t(LineCount), LineHeight);
    for (const FRichTextRun& Run : Lines)
    {
        Heights[size_t(Run.Line)] = std::max(Heights[size_t(Run.Line)], MeasureRun(Run).Y);
    }
    double Top = 0.0;
    double X = 0.0;
    int32 Current = 0;
    for (const FRichTextRun& Run : Lines)
    {
        for (; Current < Run.Line; ++Current)
        {
            Top += Heights[size_t(Current)];
            X = 0.0;
        }
        const FVector2D Size = MeasureRun(Run);
        if (Run.Widget && Run.Widget->GetVisibility() != ESlateVisibility::Collapsed)
        {
            ArrangeChild(*Run.Widget, FVector2D(X, Top + Heights[size_t(Run.Line)] - Size.Y), Size);
        }
        X += Size.X;
    }
}

void URichTextBlock::ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    // The visitor must not cause a rebuild, which would replace the list being walked.
    for (const FRichTextRun& Run : GetRuns())
    {
        if (Run.Widget)
        {
            Visitor(*Run.Widget);
        }
    }
}

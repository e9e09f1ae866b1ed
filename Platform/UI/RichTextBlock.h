#pragma once
// A text with markup: plain text, runs tagged with a style of its style set (<Bold>text</>), and runs that a
// decorator turns into inline widgets (<img id="Coin"/>, <key id="E"/>). The text is read again whenever it, the
// style set or the decorators change, and what it became is kept as runs (GetRuns) that tests read.
//
// Markup: a tag is <Name attr="value" ...>content</> or <Name attr="value" .../>; a '<' that starts no well-formed tag
// is text; &lt; &gt; &quot; &amp; stand for < > " &. Tags do not nest. A tagged run goes to the first decorator (in
// DecoratorClasses order) that supports it; otherwise a tag naming a row of TextStyleSet styles its content, and any
// other tag shows its content in the default style. The named styles are gathered again at every read of the text
// (UpdateStyleData), so a subclass may add styles of its own there.
//
// Layout: lines (split at "\n") stack; a run's text is measured in its style's font (FontMeasure.h), an inline
// widget by its desired size; a line is as high as its tallest run (at least one line of the default font), and an
// inline widget stands at the bottom of its line.
#include "Core/Text.h"
#include "Object/SubclassOf.h"
#include "UI/RichTextBlockDecorator.h"
#include "UI/TextBlockStyle.h"
#include "UI/Widget.h"

#include <map>
#include <memory>
#include <vector>

QS_ENUM(ERichTextRunKind, uint8, Text, Styled, Decorated)

struct FRichTextRun
{
    ERichTextRunKind Kind = ERichTextRunKind::Text;
    // From 0.
    int32 Line = 0;
    // The tag's parse (empty for plain text); Content is the text shown (none for an inline widget).
    FTextRunParseResults Parse;
    // A styled or plain run's style.
    FTextBlockStyle Style;
    const FRichTextDecorator* Decorator = nullptr;
    UWidget* Widget = nullptr;
};

class URichTextBlock : public UWidget
{
    QS_CLASS(URichTextBlock, UWidget)
public:
    void SetText(const FText& InText);
    const FText& GetText() const { return Text; }
    void SetTextStyleSet(UDataTable* InStyleSet);
    UDataTable* GetTextStyleSet() const { return TextStyleSet; }
    void SetDefaultTextStyle(const FTextBlockStyle& InStyle);
    const FTextBlockStyle& GetDefaultTextStyle() const { return DefaultTextStyle; }
    void SetDecoratorClasses(std::vector<TSubclassOf<URichTextBlockDecorator>> InClasses);
    // The block's decorator object of that class (made on the first read of the text), or null.
    URichTextBlockDecorator* GetDecoratorByClass(const UClass* DecoratorClass) const;
    const std::vector<FRichTextRun>& GetRuns() const;
    // The named style a tag shows its run in, as of the last read of the text; null for none.
    const FTextBlockStyle* FindTextStyle(FName StyleName) const;
    // Reads the text again at the next layout or run query (after a style the block takes from elsewhere changed).
    void RefreshStyles();

    // Splits markup into runs by the rules above (decorators not asked): for tests and tools.
    static std::vector<FRichTextRun> ParseMarkup(std::string_view Markup);

protected:
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const override;
    // Fills StyleInstances before the text is read: the rows of TextStyleSet. A subclass adds its own after these.
    virtual void UpdateStyleData();

    // The named styles by tag (case as written in the markup is ignored by FName).
    std::map<FName, FTextBlockStyle> StyleInstances;
    FText Text;
    UDataTable* TextStyleSet = nullptr;
    FTextBlockStyle DefaultTextStyle;
    std::vector<TSubclassOf<URichTextBlockDecorator>> DecoratorClasses;

private:
    // Reads the text into runs, making the inline widgets (the old ones are released).
    void Rebuild();
    FVector2D MeasureRun(const FRichTextRun& Run) const;

    std::vector<URichTextBlockDecorator*> DecoratorObjects;
    std::vector<std::shared_ptr<FRichTextDecorator>> Decorators;
    std::vector<FRichTextRun> Runs;
    bool bRunsDirty = true;
};

#pragma once
// What turns a rich text's tags into inline widgets. A decorator class (a designer's, or one of the engine's) makes,
// for each rich text block that lists it, one decorator object; the block asks it of every tagged run whether it
// takes the run, and the first that does makes the run's inline widget.
#include "Object/Object.h"

#include <map>
#include <memory>

class URichTextBlock;
class UWidget;
struct FTextBlockStyle;

// A tagged run of a rich text: <Name attribute="value">Content</> or <Name attribute="value"/>.
struct FTextRunParseResults
{
    FString Name;
    std::map<FString, FString> MetaData;
    FString Content;
};

class FRichTextDecorator
{
public:
    explicit FRichTextDecorator(URichTextBlock* InOwner) : Owner(InOwner) {}
    virtual ~FRichTextDecorator() = default;
    QS_NONCOPYABLE(FRichTextDecorator)

    // Whether this decorator takes the run (its tag and attributes).
    virtual bool Supports(const FTextRunParseResults& Run) const = 0;
    // The run's inline widget, made owned by the block (Owner); null shows the run as plain text.
    virtual UWidget* CreateDecoratorWidget(const FTextRunParseResults& Run, const FTextBlockStyle& TextStyle) const = 0;

    URichTextBlock* GetOwner() const { return Owner; }

private:
    URichTextBlock* Owner;
};

class URichTextBlockDecorator : public UObject
{
    QS_CLASS(URichTextBlockDecorator, UObject)
public:
    // The decorator of one rich text block (null for none).
    virtual std::shared_ptr<FRichTextDecorator> CreateDecorator(URichTextBlock* InOwner) = 0;
};

#pragma once
// The engine's image decorator: the tag <img id="Row"/> shows the image of that row of its image set (a data table of
// FRichImageRow) as an inline image of the row's brush size; a tag naming no row stays text.
#include "Content/DataTable.h"
#include "UI/RichTextBlockDecorator.h"
#include "UI/SlateBrush.h"

struct FRichImageRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FRichImageRow, FTableRowBase)

    FSlateBrush Brush;
};

class URichTextBlockImageDecorator : public URichTextBlockDecorator
{
    QS_CLASS(URichTextBlockImageDecorator, URichTextBlockDecorator)
public:
    std::shared_ptr<FRichTextDecorator> CreateDecorator(URichTextBlock* InOwner) override;
    // The row's brush, or null for no table or no such row.
    const FSlateBrush* FindImageBrush(FName TagOrId) const;

    UDataTable* ImageSet = nullptr;
};

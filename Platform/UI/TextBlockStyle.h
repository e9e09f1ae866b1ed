#pragma once
// How a text looks: its font and colour (a rich text's default style and the rows of its style set).
#include "Core/Color.h"
#include "Content/DataTable.h"
#include "UI/SlateFontInfo.h"

struct FTextBlockStyle
{
    QS_STRUCT(FTextBlockStyle)

    FSlateFontInfo Font;
    FLinearColor ColorAndOpacity = FLinearColor::White();
    bool operator==(const FTextBlockStyle&) const = default;
};

// A row of a rich text's style set: the tag that names the row shows its text in this style.
struct FRichTextStyleRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FRichTextStyleRow, FTableRowBase)

    FTextBlockStyle TextStyle;
};

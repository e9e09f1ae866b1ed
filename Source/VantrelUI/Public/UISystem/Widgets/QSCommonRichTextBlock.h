#pragma once
// The game's rich text block: besides the toolkit's styles, its named styles come from TextStyleClassSet, a table of
// style classes (FQSCommonRichTextStyleClassRow) whose row names are the markup's tags; the row "Default" is also
// the block's default style. The styles are built again whenever the block reads its text. A row without a text-style
// class adds nothing; a table of another row structure adds nothing; either warns once per table set.
#include "Content/DataTable.h"
#include "Object/SubclassOf.h"
#include "UI/CommonTextStyle.h"
#include "UI/CommonUI/CommonRichTextBlock.h"

struct FQSCommonRichTextStyleClassRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FQSCommonRichTextStyleClassRow, FTableRowBase)

    TSubclassOf<UCommonTextStyle> TextStyleClass;
};

class UQSCommonRichTextBlock : public UCommonRichTextBlock
{
    QS_CLASS(UQSCommonRichTextBlock, UCommonRichTextBlock)
public:
    UDataTable* GetTextStyleClassSet() const { return TextStyleClassSet; }
    // Nothing when it is already the table; otherwise the styles are built again.
    void SetTextStyleClassSet(UDataTable* NewTextStyleClassSet);

protected:
    void UpdateStyleData() override;

    UDataTable* TextStyleClassSet = nullptr;

private:
    bool bWarnedAboutTable = false;
};

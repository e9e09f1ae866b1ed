#pragma once
// The common UI toolkit's rich text block: its default text style may come from a style class.
#include "Object/SubclassOf.h"
#include "UI/CommonTextStyle.h"
#include "UI/RichTextBlock.h"

class UCommonRichTextBlock : public URichTextBlock
{
    QS_CLASS(UCommonRichTextBlock, URichTextBlock)
public:
    // Null keeps the default style as it is.
    void SetDefaultTextStyleOverrideClass(TSubclassOf<UCommonTextStyle> InStyle);
    UClass* GetDefaultTextStyleOverrideClass() const { return DefaultTextStyleOverrideClass.Get(); }

protected:
    void PostLoad() override;

    TSubclassOf<UCommonTextStyle> DefaultTextStyleOverrideClass;
};

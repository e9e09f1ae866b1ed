#pragma once
// The common UI toolkit's text block: a text with a style class, whose font and colour it takes.
#include "Object/SubclassOf.h"
#include "UI/CommonTextStyle.h"
#include "UI/TextBlock.h"

class UCommonTextBlock : public UTextBlock
{
    QS_CLASS(UCommonTextBlock, UTextBlock)
public:
    // Null keeps the font and colour as they are.
    void SetStyle(TSubclassOf<UCommonTextStyle> InStyle);
    UClass* GetStyleClass() const { return Style.Get(); }

protected:
    void PostLoad() override;

    TSubclassOf<UCommonTextStyle> Style;
};

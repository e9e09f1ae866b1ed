#pragma once
// The debug text beside a point proxy, short or long. It starts empty: its text is cleared when it is registered
// and after it is loaded, so a saved preview never shows stale text.
#include "Framework/TextRenderComponent.h"

QS_ENUM(EProxyDebugText, uint8, Short = 0, Long = 1)

class UProxyDebugTextComponent : public UTextRenderComponent
{
    QS_CLASS(UProxyDebugTextComponent, UTextRenderComponent)
public:
    UProxyDebugTextComponent();
    void OnRegister() override;
    void PostLoad() override;

    EProxyDebugText Role = EProxyDebugText::Short;
};

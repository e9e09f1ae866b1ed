#pragma once
// Text shown in the world at the component's place. Nothing is drawn here: the component keeps its text.
#include "Core/Text.h"
#include "Framework/SceneComponent.h"

class UTextRenderComponent : public USceneComponent
{
    QS_CLASS(UTextRenderComponent, USceneComponent)
public:
    virtual void SetText(const FText& InText) { Text = InText; }
    const FText& GetText() const { return Text; }

private:
    FText Text;
};

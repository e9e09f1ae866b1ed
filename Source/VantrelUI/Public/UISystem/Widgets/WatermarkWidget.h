#pragma once
// A half-transparent label that wanders over the screen: constructed, it moves to a random place of its canvas and
// moves again every second (core ticker) for as long as the widget lives, always fully inside the canvas. Game thread
// only.
#include "Framework/Ticker.h"
#include "UI/UserWidget.h"

class UTextBlock;

class UWatermarkWidget : public UUserWidget
{
    QS_CLASS(UWatermarkWidget, UUserWidget)
public:
    void SetWatermarkString(const FString& InWatermarkString);
    // Places it in its canvas slot at the fraction (U, V) of the canvas, its own point (U, V) there, so it stays
    // inside; nothing outside a canvas.
    void MoveTo(float U, float V);
    // MoveTo with two draws of the shared random generator.
    void MoveRandomly();

    UTextBlock* Label = nullptr;

protected:
    void NativeConstruct() override;
    void BeginDestroy() override;

private:
    FTSTicker::FDelegateHandle MoveTicker;
};

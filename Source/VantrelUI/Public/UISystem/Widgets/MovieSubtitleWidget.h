#pragma once
// Shows the movie subtitle line that the engine's subtitle manager announces, from construction (starting blank) until
// destruction; the layout draws it in UpdateSubtitle.
#include "Core/Delegate.h"
#include "UI/UserWidget.h"

class FText;

class UMovieSubtitleWidget : public UUserWidget
{
    QS_CLASS(UMovieSubtitleWidget, UUserWidget)
public:
    // The layout's display of a line (empty: no line). Designer event: the native class only forwards the texts.
    virtual void UpdateSubtitle(const FText& InText) {}

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    FDelegateHandle SubtitleHandle;
};

/*
 * Feeds the subtitle manager's text into the widget through one delegate subscription, which is
 * taken on construct and given up on destruct.
 */
#include "UISystem/Widgets/MovieSubtitleWidget.h"
#include "Object/ClassRegistration.h"
#include "UI/SubtitleManager.h"

QS_IMPLEMENT_CLASS(UMovieSubtitleWidget, "VantrelUI")

void UMovieSubtitleWidget::NativeConstruct()
{
    Super::NativeConstruct();
    FSubtitleManager& Subtitles = FSubtitleManager::Get();
    // A second construct without a destruct in between would otherwise leave two subscriptions.
    Subtitles.OnSetSubtitleText().Remove(SubtitleHandle);
    SubtitleHandle = Subtitles.OnSetSubtitleText().AddWeakLambda(this, [this](const FText& Text) { UpdateSubtitle(Text); });
    UpdateSubtitle(FText());
}

void UMovieSubtitleWidget::NativeDestruct()
{
    FSubtitleManager::Get().OnSetSubtitleText().Remove(SubtitleHandle);
    SubtitleHandle = FDelegateHandle();
    Super::NativeDestruct();
}

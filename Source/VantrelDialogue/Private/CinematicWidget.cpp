/*
 * Maps a show flag to Visible or Collapsed, then passes it to OnShowWidget.
 */
#include "CinematicWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCinematicWidget, "VantrelDialogue")

void UCinematicWidget::ShowWidget(bool bShow)
{
    SetVisibility(bShow ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
    OnShowWidget(bShow);
}

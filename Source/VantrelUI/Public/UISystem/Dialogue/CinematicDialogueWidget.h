#pragma once
// The widget shown while a dialogue runs. Here only its hand-over of a selection to its choice screen: the subtitles,
// the skip input and its binding to the running dialogue wait until the dialogue screens exist.
#include "UISystem/Widgets/QSActivatableWidget.h"

class UCinematicDialogue;
class UCinematicDialogueChoiceWidget;
struct FGuid;

class UCinematicDialogueWidget : public UQSActivatableWidget
{
    QS_CLASS(UCinematicDialogueWidget, UQSActivatableWidget)
public:
    UCinematicDialogueChoiceWidget* ChoiceWidget = nullptr;
    UCinematicDialogue* DisplayedDialogue = nullptr;

    // The cinematic subsystem's choice-selected notification.
    void OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced);
};

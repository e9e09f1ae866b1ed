#pragma once
// One line of the dialogue's choice screen: a button showing a choice line. Its looks are the designer's. The line
// the pointer or the focus rests on is the selected one of the screen's button group; a press still takes it.
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "UI/CommonButtonBase.h"
#include "UISystem/Dialogue/DialogueChoiceTypes.h"

class UCinematicDialogueChoiceLineWidget : public UCommonButtonBase
{
    QS_CLASS(UCinematicDialogueChoiceLineWidget, UCommonButtonBase)
public:
    UCinematicDialogueChoiceLineWidget()
    {
        SetIsSelectable(true);
        SetIsInteractableWhenSelected(true);
    }
    // Played on the other lines, one after another, before a forced urge is taken.
    UWidgetAnimation* FadeOutBeforeUrgeAnim = nullptr;
    // Played on the forced urge's own line; the dialogue goes on when it has run.
    UWidgetAnimation* ForceSelectUrgeAnim = nullptr;
    // The line the button shows now.
    FCinematicChoiceLine Line;

    // Binds the button to a line of the node: stores the line.
    virtual void SetupChoice(UCinematicNode_Choice* ChoiceNode, const FCinematicChoiceLine& InLine) { Line = InLine; }
    // The designer's look of an urge taking the button (with the replacing line) and of the button's own line coming
    // back; a press of the button meanwhile picks the line it shows.
    TMulticastDelegate<void(const FChoiceReplacementData& InData, const FCinematicChoiceLine& ReplacingLine)> OnChoiceReplaced;
    TMulticastDelegate<void(const FChoiceReplacementData& InData, const FCinematicChoiceLine& OriginalLine)> OnChoiceRestored;

protected:
    void NativeOnHovered() override { SetIsSelected(true); }
    void NativeOnAddedToFocusPath() override
    {
        UCommonButtonBase::NativeOnAddedToFocusPath();
        SetIsSelected(true);
    }
};

/*
 * Declares a dialogue choice that overrides the selection handler and leaves availability to its
 * base class.
 */
#pragma once
// Leaving the conversation: announced.
#include "Cinematic/Nodes/SpecialDialogueChoice.h"

class UExitSpecialChoice : public USpecialDialogueChoice
{
    QS_CLASS(UExitSpecialChoice, USpecialDialogueChoice)
public:
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
};

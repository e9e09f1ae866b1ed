#pragma once
// A special choice that a choice line may carry: it changes how the line is shown, decides whether it is shown and
// selectable, and acts when the line is picked. Its presentation comes from the game's special-choice kinds.
#include "Core/Text.h"
#include "Object/Object.h"

// How a choice line stands for the player (values content compares).
QS_ENUM(EChoiceAvailability, uint8, Unlocked = 0, Locked = 1, Hidden = 2)

class USpecialDialogueChoice : public UObject
{
    QS_CLASS(USpecialDialogueChoice, UObject)
public:
    // Every line's special choice is prepared when its choice node starts; nothing here.
    virtual void PrepareForPresentation(UObject* WorldContextObject) {}
    // The choice's action when its line is selected. Empty here, so that a kind without an action of its own (the
    // paying choices) only continues the dialogue.
    virtual void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) {}
    virtual EChoiceAvailability GetAvailability(UObject* WorldContextObject) const { return EChoiceAvailability::Unlocked; }
    // The line is selected for the player (the choice node passes itself).
    virtual bool ShouldForceSelection(UObject* WorldContextObject) const { return false; }
    // A forced line is selected only after the node presented its lines; after a selection, the node stays
    // presenting.
    virtual bool ShouldPresentBeforeForcing(UObject* WorldContextObject) const { return false; }
    virtual bool ShouldDisplayAsNormalChoice(UObject* WorldContextObject) const { return false; }
    // The line's text; the presentation of the game's kinds fills in their row's text.
    virtual FText GetText(const FText& InText) const { return InText; }
    virtual bool HasQuantity() const { return false; }
    virtual int32 GetQuantity(UObject* WorldContextObject) const { return -1; }
};

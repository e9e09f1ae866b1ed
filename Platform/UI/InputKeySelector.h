#pragma once
// A button that picks a key: activated, it waits for the next key pressed on it and takes that key (with the
// modifiers held); its label shows the waiting text while it waits, the key's name once it has one, else the no-key
// text. Nothing is drawn; the label's size is its text's.
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/InputCoreTypes.h"
#include "UI/SlateFontInfo.h"
#include "UI/Widget.h"

class UInputKeySelector : public UWidget
{
    QS_CLASS(UInputKeySelector, UWidget)
public:
    FInputChord SelectedKey;
    FText KeySelectionText;
    FText NoKeySpecifiedText;
    FSlateFontInfo Font;

    TMulticastDelegate<void(const FInputChord&)> OnKeySelected;
    TMulticastDelegate<void()> OnIsSelectingKeyChanged;

    void SetSelectedKey(const FInputChord& InSelectedKey);
    // Starts (or stops) waiting for a key.
    void SetIsSelectingKey(bool bInIsSelectingKey);
    bool GetIsSelectingKey() const { return bIsSelectingKey; }
    // What the label shows now.
    FText GetLabelText() const { return BuildLabelText(); }

protected:
    // The label of the selector's state; a game's selector may name keys its own way.
    virtual FText BuildLabelText() const;
    FVector2D ComputeDesiredSize() const override;
    FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

private:
    bool bIsSelectingKey = false;
};

#pragma once
// Offering a catalyst to speak with the dead, as a choice line: shown while the player carries the catalyst, its
// text naming the item and its icon the item's picture.
#include "Cinematic/Nodes/SpecialDialogueChoice.h"

class UItemBaseDataAsset;

class UNecrospeakCatalystSpecialDialogueChoice : public USpecialDialogueChoice
{
    QS_CLASS(UNecrospeakCatalystSpecialDialogueChoice, USpecialDialogueChoice)
public:
    // The catalyst.
    UItemBaseDataAsset* Item = nullptr;

    // Takes the speaking service's special-choice texts for the line's text.
    void PrepareForPresentation(UObject* WorldContextObject) override;
    // Hidden without Item; shown when there is no player inventory to ask, else only while it holds one catalyst.
    EChoiceAvailability GetAvailability(UObject* WorldContextObject) const override;
    // With Item: "Necrospeak_UseCatalyst" ({0} the line's text, {1} the item's name), or for a line without text the
    // row's default text with {0} the item's name. Without: "Necrospeak_MissingItem" ({0} the line's text).
    FText GetText(const FText& InText) const override;
    // The item's picture; without Item, the row's icon.
    TSoftObjectPtr<UTexture2D> GetIcon() const override;

private:
    FName StringTableId;
};

/*
 * Declares a dialogue line that keeps its readable as a soft reference, so holding the choice does
 * not itself load the asset.
 */
#pragma once
// Reading a readable: announced with it.
#include "Cinematic/Nodes/SpecialDialogueChoice.h"

class UReadableDataAsset;

class UReadSpecialChoice : public USpecialDialogueChoice
{
    QS_CLASS(UReadSpecialChoice, USpecialDialogueChoice)
public:
    TSoftObjectPtr<UReadableDataAsset> Readable;
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
};

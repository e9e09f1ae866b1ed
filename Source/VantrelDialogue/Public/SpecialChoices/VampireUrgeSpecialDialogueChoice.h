#pragma once
// The vampire's urge as a choice line: shown to a vampire (or always, when asked), forced on the player at High hunger
// after the node presented its lines.
#include "Cinematic/Nodes/SpecialDialogueChoice.h"
#include "UISystem/Dialogue/DialogueChoiceTypes.h"
#include "VampireHungerTypes.h"

QS_ENUM(EVampireUrgeDisplayMode, uint8, FullFunctionality = 0, ChoiceOnly = 1, UIOnly = 2)

class UVampireUrgeSpecialDialogueChoice : public USpecialDialogueChoice
{
    QS_CLASS(UVampireUrgeSpecialDialogueChoice, USpecialDialogueChoice)
public:
    // Read by the choice screen: where the line goes, and the hunger level whose look it takes.
    EReplacementMode ReplacementMode = EReplacementMode::ReplaceRandom;
    // Only FullFunctionality forces the line.
    EVampireUrgeDisplayMode DisplayMode = EVampireUrgeDisplayMode::FullFunctionality;
    bool bShowWhenInHumanForm = false;
    bool bForceHungerLevel = false;
    EVampireHunger ForcedHungerLevel = EVampireHunger::High;

    // Announces the urge, then records and announces whether it was forced.
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
    // Hidden for a human player unless bShowWhenInHumanForm.
    EChoiceAvailability GetAvailability(UObject* WorldContextObject) const override;
    // Both: FullFunctionality at High hunger.
    bool ShouldForceSelection(UObject* WorldContextObject) const override;
    bool ShouldPresentBeforeForcing(UObject* WorldContextObject) const override { return ShouldForceSelection(WorldContextObject); }
    // From the urge effect of the forced hunger level, else of the player's: the span until it takes a button and the
    // span it holds it. False without a hunger service or an effect.
    bool GetReplacementSpans(UObject* WorldContextObject, FVector2D& OutNormalSpan, FVector2D& OutReplacedSpan) const override;
};

/*
 * Drives the special choice tied to the vampire urge: whether it is shown, whether it is forced,
 * what is announced when it is picked, and which replacement ranges apply. Visibility depends on
 * the pawn's vampire state, while forcing and ranges depend on the hunger subsystem.
 */
#include "SpecialChoices/VampireUrgeSpecialDialogueChoice.h"
#include "Object/ClassRegistration.h"
#include "SpecialChoices/SpecialChoiceContext.h"
#include "VampireHungerSubsystem.h"
#include "VampireUrgeEffectDataAsset.h"
#include "VantrelDialogueSubsystem.h"

QS_IMPLEMENT_CLASS(UVampireUrgeSpecialDialogueChoice, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, ReplacementMode);
    QS_PROPERTY(C, DisplayMode);
    QS_PROPERTY(C, bShowWhenInHumanForm);
    QS_PROPERTY(C, bForceHungerLevel);
    QS_PROPERTY(C, ForcedHungerLevel);
})

void UVampireUrgeSpecialDialogueChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    UVantrelDialogueSubsystem* Hub = SpecialChoiceContext::DialogueHub(WorldContextObject);
    if (!Hub)
    {
        return;
    }
    Hub->OnVampireUrgeSpecialChoiceSelected.Broadcast();
    // Stored before the second broadcast, so its listeners can read the same value from the field;
    // listeners of the first one still see the previous value.
    Hub->bLastVampireUrgeForced = bForced;
    Hub->OnLastVampireUrgeForced.Broadcast(bForced);
}

EChoiceAvailability UVampireUrgeSpecialDialogueChoice::GetAvailability(UObject* WorldContextObject) const
{
    return bShowWhenInHumanForm || SpecialChoiceContext::IsPlayerVampire(WorldContextObject) ? EChoiceAvailability::Unlocked : EChoiceAvailability::Hidden;
}

bool UVampireUrgeSpecialDialogueChoice::ShouldForceSelection(UObject* WorldContextObject) const
{
    // Without a hunger subsystem the optional is empty and never equals High, so nothing is
    // forced.
    return DisplayMode == EVampireUrgeDisplayMode::FullFunctionality && SpecialChoiceContext::PlayerHunger(WorldContextObject) == EVampireHunger::High;
}

bool UVampireUrgeSpecialDialogueChoice::GetReplacementSpans(UObject* WorldContextObject, FVector2D& OutNormalSpan, FVector2D& OutReplacedSpan) const
{
    const UVampireHungerSubsystem* Hunger = UVampireHungerSubsystem::Get(WorldContextObject);
    if (!Hunger)
    {
        return false;
    }
    // A forced level changes only which row is picked; the subsystem must still exist to supply
    // it. The out spans stay untouched unless that row has an effect.
    const FVampireHungerRow Row = Hunger->GetVampireHungerRow(bForceHungerLevel ? ForcedHungerLevel : Hunger->GetVampireHungerLevel());
    const UVampireUrgeEffectDataAsset* Effect = Row.VampireUrgeEffect;
    if (!Effect)
    {
        return false;
    }
    OutNormalSpan = Effect->ReplaceInRange;
    OutReplacedSpan = Effect->ReplaceDurationRange;
    return true;
}

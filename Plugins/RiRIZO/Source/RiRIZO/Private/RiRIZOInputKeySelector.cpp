/*
 * Supplies the label text of the key selector, deferring to the base class while a key is being
 * picked or none is set.
 */
#include "RiRIZOInputKeySelector.h"
#include "RiRIZOFunctionLibrary.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(URiRIZOInputKeySelector, "RiRIZO")

FText URiRIZOInputKeySelector::BuildLabelText() const
{
    const FKey& Key = SelectedKey.Key;
    if (GetIsSelectingKey() || !Key.IsValid())
    {
        return Super::BuildLabelText();
    }
    // Modifiers skip the remap; a QWERTY Y on a German layout is labelled Z.
    const FText Name = Key.IsModifierKey() ? Key.GetDisplayName() : URiRIZOFunctionLibrary::RemapKey_QwertyToSystem(Key).GetDisplayName();
    const FText ThinSpace = FText::FromString("\u2009");
    return FText::Format(QS_LOCTEXT("RiRIZO", "Concat", "{0}{1}{2}"), {ThinSpace, Name, ThinSpace});
}

/*
 * Builds description texts for abilities without level definitions and for permanent buffs, whose
 * template gets its numbers by plain text replacement.
 */
#include "OpenWorldFocusAbility.h"
#include "PermanentBuffProvider.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOpenWorldFocusAbility, "VantrelFocus", [](auto& C) { QS_PROPERTY(C, AbilityDescription); })
QS_IMPLEMENT_CLASS(UPermanentBuffProvider, "VantrelFocus")

FText UOpenWorldFocusAbility::GetFunctionalDescription(const AActor* AbilityOwner, int32 Level) const
{
    // The base class describes a level definition, so an ability without levels shows its own text
    // instead.
    return Levels.empty() ? AbilityDescription : Super::GetFunctionalDescription(AbilityOwner, Level);
}

namespace
{
void ReplaceAll(FString& Text, std::string_view Placeholder, const FString& Value)
{
    // The search goes on behind the inserted value, so a value that contains the placeholder
    // cannot loop forever. A placeholder that is absent changes nothing.
    for (size_t At = Text.find(Placeholder); At != FString::npos; At = Text.find(Placeholder, At + Value.size()))
    {
        Text.replace(At, Placeholder.size(), Value);
    }
}
} // namespace

FText IPermanentBuffProvider::GetBuffDescription(const UAbilitySystemComponent* OwnerAsc) const
{
    const float Count = GetBuffFactCounterAttributeValue(OwnerAsc);
    const float Multiplier = GetBuffMultiplier(OwnerAsc);
    FString Text = GetBuffDescriptionTemplate().ToString();
    ReplaceAll(Text, "{Count}", FText::AsNumber(Count).ToString());
    ReplaceAll(Text, "{Multiplier}", FText::AsNumber(Multiplier).ToString());
    // The product uses the unformatted numbers: 3 * 0.5 shows 1.5.
    ReplaceAll(Text, "{FinalValue}", FText::AsNumber(Count * Multiplier).ToString());
    return FText::FromString(Text);
}

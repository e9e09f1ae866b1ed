#include "Quest/Conditions/QuestConditionFocusActionType.h"
#include "FocusAbilityBase.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestConditionFocusActionType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PauseUntil);
    QS_PROPERTY(C, AllowedAbilities);
    QS_PROPERTY(C, bFullyCharged);
    QS_PROPERTY(C, ChargedSlots);
})

void UQuestConditionFocusActionType::OnFocusAction(const UFocusAbilityBase* InAbility)
{
    const UClass* Class = InAbility ? InAbility->GetClass() : nullptr;
    const auto Listed = [Class](const TSubclassOf<UFocusAbilityBase>& Allowed) { return Allowed.Get() == Class; };
    if (AllowedAbilities.empty() || (Class && std::any_of(AllowedAbilities.begin(), AllowedAbilities.end(), Listed)))
    {
        Trigger();
    }
}

/*
 * Feeds one ability through OnFocusAction to a fresh condition per case and reads the latch,
 * showing that an empty list admits the ability while a filled one is matched by exact class.
 */
#include "FocusAbilityBase.h"
#include "Quest/Conditions/QuestConditionFocusActionType.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
class UFocusConditionTestAbility : public UFocusAbilityBase
{
    QS_CLASS(UFocusConditionTestAbility, UFocusAbilityBase)
};
} // namespace

QS_IMPLEMENT_CLASS(UFocusConditionTestAbility, "QuillstoneTests")

TEST(QuestConditionFocusActionTest, OnlyTheExactClassOfAListedAbilityTriggers)
{
    auto* Ability = NewObject<UFocusConditionTestAbility>();
    struct FCase
    {
        const char* Name;
        std::vector<TSubclassOf<UFocusAbilityBase>> Allowed;
        bool bTriggers;
    };
    const FCase Cases[] = {
        {"nothing listed: every ability", {}, true},
        {"its own class", {UFocusConditionTestAbility::StaticClass()}, true},
        {"a parent class", {UFocusAbilityBase::StaticClass()}, false},
    };
    for (const FCase& Case : Cases)
    {
        // A new condition for each case, because a latch set by an earlier case would hide a
        // failure in a later one.
        auto* Condition = NewObject<UQuestConditionFocusActionType>();
        Condition->AllowedAbilities = Case.Allowed;
        Condition->OnFocusAction(Ability);
        EXPECT_EQ(Condition->IsLatched(), Case.bTriggers) << Case.Name;
        Condition->MarkAsGarbage();
    }
}

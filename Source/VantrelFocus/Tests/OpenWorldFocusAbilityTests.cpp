/*
 * Checks two description texts: that of an open-world focus ability, which uses the ability's own
 * text while it has no levels, and that of a permanent buff, whose template is filled with a
 * count, a multiplier and their product.
 */
#include "OpenWorldFocusAbility.h"
#include "PermanentBuffProvider.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
class UFocusTestBuff : public UObject, public IPermanentBuffProvider
{
    QS_CLASS(UFocusTestBuff, UObject)
public:
    float GetBuffFactCounterAttributeValue(const UAbilitySystemComponent*) const override { return Count; }
    float GetBuffMultiplier(const UAbilitySystemComponent*) const override { return 0.05f; }
    // FinalValue appears twice, so the test also shows that a repeated placeholder is replaced in
    // both places.
    FText GetBuffDescriptionTemplate() const override { return FText::FromString("{Count} x {Multiplier} = {FinalValue}, {FinalValue}"); }
    float Count = 3.0f;
};
} // namespace

QS_IMPLEMENT_CLASS(UFocusTestBuff, "VantrelFocusTests", [](auto& C) { C.template Interface<IPermanentBuffProvider>(); })

TEST(OpenWorldFocusAbilityTest, WithoutLevelsItShowsItsOwnDescription)
{
    auto* Ability = NewObject<UOpenWorldFocusAbility>();
    Ability->AbilityDescription = FText::FromString("Speak with the dead.");
    EXPECT_EQ(Ability->GetFunctionalDescription(nullptr, 1).ToString(), "Speak with the dead.");
    Ability->Levels.emplace_back().FunctionalDescription = FText::FromString("Level one.");
    // Levels are counted from 1: level 1 takes the first element, which now wins over the
    // ability's own text.
    EXPECT_EQ(Ability->GetFunctionalDescription(nullptr, 1).ToString(), "Level one.");
    EXPECT_EQ(Ability->GetFocusAbilityType(), EFocusAbilityType::None);
    Ability->MarkAsGarbage();
}

TEST(OpenWorldFocusAbilityTest, ABuffDescriptionFillsInCountMultiplierAndTheirProduct)
{
    auto* Buff = NewObject<UFocusTestBuff>();
    EXPECT_EQ(Buff->GetBuffDescription(nullptr).ToString(), "3 x 0.05 = 0.15, 0.15");
    Buff->Count = 0.0f;
    // A count of zero still gives a full sentence, with the product printed as a plain 0.
    EXPECT_EQ(Buff->GetBuffDescription(nullptr).ToString(), "0 x 0.05 = 0, 0");
    Buff->MarkAsGarbage();
}

/*
 * Checks how gameplay attributes are looked up by name, how attribute sets attach to an ability
 * system component, and which callbacks a base value write sets off. The first two tests need no
 * character and work on registered classes and text alone. The others use a fixture that creates
 * one character per test and initializes its component, which is when the character's set is
 * picked up. Order is checked through the Calls list on the attribute set, to which the tests can
 * add their own entries.
 */
#include "AbilityTestTypes.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unordered_set>

namespace
{
// Holds an attribute as content would name one.
class UAbilityTestAttributeHolder : public UObject
{
    QS_CLASS(UAbilityTestAttributeHolder, UObject)
public:
    FGameplayAttribute Attribute;
};
} // namespace
// Registration is what lets the test find Attribute by name and run it through text import and
// export.
QS_IMPLEMENT_CLASS(UAbilityTestAttributeHolder, "AbilitiesTests", [](auto& C) { QS_PROPERTY(C, Attribute); })

using Set = UAbilityTestAttributeSet;

class AttributeTest : public testing::Test
{
protected:
    // Calls is cleared last, so a test sees just the callbacks it causes itself and not any from
    // the initialization.
    void SetUp() override
    {
        Character = NewObject<AAbilityTestCharacter>();
        System().InitAbilityActorInfo(Character, Character);
        Attributes().Calls.clear();
    }
    void TearDown() override { DestroyAllObjects(); }
    UAbilitySystemComponent& System() const { return *Character->AbilitySystem; }
    UAbilityTestAttributeSet& Attributes() const { return *Character->Attributes; }

    AAbilityTestCharacter* Character = nullptr;
};

TEST(GameplayAttribute, IsARegisteredAttributePropertyFoundByItsExactName)
{
    const FGameplayAttribute Health = Set::GetHealthAttribute();
    ASSERT_TRUE(Health.IsValid());
    EXPECT_EQ(Health.GetName(), "Health");
    EXPECT_EQ(Health.ToString(), "AbilityTestAttributeSet.Health");
    EXPECT_EQ(FGameplayAttribute::Find(Set::StaticClass(), "Health"), Health);
    // Lookup is case-sensitive, and a miss gives an invalid attribute instead of an error.
    EXPECT_FALSE(FGameplayAttribute::Find(Set::StaticClass(), "health").IsValid());
    EXPECT_FALSE(FGameplayAttribute::Find(Set::StaticClass(), "NotAnAttribute").IsValid());
    EXPECT_FALSE(FGameplayAttribute::Find(nullptr, "Health").IsValid());
    EXPECT_NE(Health, Set::GetMaxHealthAttribute());
    // Health goes in twice through separate getter calls, so a size of 2 shows that equality and
    // hash agree.
    EXPECT_EQ((std::unordered_set<FGameplayAttribute>{Health, Set::GetHealthAttribute(), Set::GetDamageAttribute()}).size(), 2u);

    // An inherited attribute belongs to the set that registered it.
    EXPECT_EQ(FGameplayAttribute::Find(UAbilityTestDerivedSet::StaticClass(), "Health"), Health);
    EXPECT_EQ(UAbilityTestDerivedSet::GetStaminaAttribute().GetAttributeSetClass(), UAbilityTestDerivedSet::StaticClass());

    EXPECT_EQ(FGameplayAttribute::FromString("AbilityTestAttributeSet.Blood"), Set::GetBloodAttribute());
    // Parsing needs a known set, a dot and a known property; the rest yields an invalid attribute.
    for (const char* Bad : {"AbilityTestAttributeSet", "AbilityTestAttributeSet.Nothing", "NoSuchSet.Health", ""})
    {
        EXPECT_FALSE(FGameplayAttribute::FromString(Bad).IsValid()) << Bad;
    }
}

TEST(GameplayAttribute, ContentNamesItAsSetDotProperty)
{
    auto* Holder = NewObject<UAbilityTestAttributeHolder>();
    const FProperty* Property = Holder->GetClass()->FindPropertyByName("Attribute");
    FPropertyImportContext Context;
    // Import and export take the object that holds the property, not the address of the field.
    ASSERT_TRUE(Property->ImportText("AbilityTestAttributeSet.Damage", Holder, Context));
    EXPECT_EQ(Holder->Attribute, Set::GetDamageAttribute());
    EXPECT_EQ(Property->ExportText(Holder), "AbilityTestAttributeSet.Damage");
    // A wrong case fails the import, and the error quotes the text so the bad content can be
    // found.
    EXPECT_FALSE(Property->ImportText("AbilityTestAttributeSet.damage", Holder, Context));
    EXPECT_THAT(Context.Error, testing::HasSubstr("AbilityTestAttributeSet.damage"));
    // This test has no fixture whose TearDown would destroy the holder.
    DestroyAllObjects();
}

TEST_F(AttributeTest, SetsAreFoundOnTheOwnerAndAddedOnceToOneComponentAtATime)
{
    EXPECT_EQ(System().GetSpawnedAttributes(), std::vector<UAttributeSet*>{&Attributes()});
    EXPECT_EQ(System().GetSet<UAbilityTestAttributeSet>(), &Attributes());
    EXPECT_EQ(System().GetSet<UAbilityTestDerivedSet>(), nullptr);
    EXPECT_EQ(Attributes().GetOwningAbilitySystemComponent(), &System());
    // Adding a set that is already present returns it and leaves the list at one entry.
    EXPECT_EQ(System().AddAttributeSetSubobject(&Attributes()), &Attributes());
    EXPECT_EQ(System().GetSpawnedAttributes().size(), 1u);

    // Moved to another owner and added to its component, the set leaves the first one.
    auto* Other = NewObject<AAbilityTestCharacter>();
    // Other's own set must be garbage before the initialization, or it would be found as well and
    // the single-entry list expected below would not hold.
    Other->Attributes->MarkAsGarbage();
    Other->AbilitySystem->InitAbilityActorInfo(Other, Other);
    ASSERT_TRUE(Attributes().Rename(nullptr, Other));
    // The owning component follows the new outer at once, before the set is added there.
    EXPECT_EQ(Attributes().GetOwningAbilitySystemComponent(), Other->AbilitySystem);
    Other->AbilitySystem->AddAttributeSetSubobject(&Attributes());
    EXPECT_TRUE(System().GetSpawnedAttributes().empty());
    EXPECT_EQ(Other->AbilitySystem->GetSpawnedAttributes(), std::vector<UAttributeSet*>{&Attributes()});
    EXPECT_FALSE(System().HasAttributeSetForAttribute(Set::GetHealthAttribute()));
    // Without a matching set the value reads as 0, while the health of 100 travels with the moved
    // set.
    EXPECT_FLOAT_EQ(System().GetNumericAttribute(Set::GetHealthAttribute()), 0.0f);
    EXPECT_FLOAT_EQ(Other->AbilitySystem->GetNumericAttribute(Set::GetHealthAttribute()), 100.0f);

    FLogCapture Log;
    EXPECT_EQ(System().AddAttributeSetSubobject(nullptr), nullptr);
    EXPECT_TRUE(Log.Contains("AddAttributeSetSubobject"));
}

TEST_F(AttributeTest, ABaseWriteRunsTheBaseClampThenTheCurrentCallbacksThenTheEventWithoutASpec)
{
    std::vector<FString> Events;
    // Pushing "Event" into Calls places the delegate in the same sequence as the set's own
    // callbacks.
    System().GetGameplayAttributeValueChangeDelegate(Set::GetBloodAttribute()).AddLambda([&](const FOnAttributeChangeData& Change) {
        Events.push_back(QS::Printf("%s %g->%g %s", Change.Attribute.GetName().c_str(), Change.OldValue, Change.NewValue, Change.GEModData ? "spec" : "null"));
        Attributes().Calls.push_back("Event");
    });
    // The base clamp sees the raw -5 and turns it into 0, so the later callbacks already get 0 and
    // report 10->0. A direct write has no effect spec behind it, hence "null".
    System().SetNumericAttributeBase(Set::GetBloodAttribute(), -5.0f);
    EXPECT_THAT(Attributes().Calls, testing::ElementsAre("PreBaseChange Blood -5", "PreChange Blood 0", "PostChange Blood 10->0", "Event"));
    EXPECT_THAT(Events, testing::ElementsAre("Blood 10->0 null"));
    EXPECT_FLOAT_EQ(System().GetNumericAttributeBase(Set::GetBloodAttribute()), 0.0f);

    // An unchanged value raises no event.
    Events.clear();
    System().SetNumericAttributeBase(Set::GetBloodAttribute(), 0.0f);
    EXPECT_TRUE(Events.empty());

    // The current value is clamped, the base is not.
    Attributes().SetHealth(150.0f);
    EXPECT_FLOAT_EQ(System().GetNumericAttributeBase(Set::GetHealthAttribute()), 150.0f);
    EXPECT_FLOAT_EQ(Attributes().GetHealth(), 100.0f);

    FLogCapture Log;
    // The character has no set with Stamina, so the write is logged with the component's path.
    System().SetNumericAttributeBase(UAbilityTestDerivedSet::GetStaminaAttribute(), 3.0f);
    EXPECT_TRUE(Log.Contains("SetNumericAttributeBase: " + System().GetPathName()));
}

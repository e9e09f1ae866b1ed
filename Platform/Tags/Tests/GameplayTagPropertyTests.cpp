/*
 * Checks that gameplay tags, tag containers, tag queries and vectors of tags can be read and
 * written through the property system, as configuration text and as JSON. A small reflected struct
 * has one field of each kind, and the tests reach these fields by name or by walking the struct's
 * property list. Text or JSON goes in through an import call with a context that carries the error
 * message, and the result is then checked through the tag types' own methods. The last test sends
 * values out and back in and compares them with the originals.
 */
#include "TagTestTags.h"
#include "Tags/GameplayTagQuery.h"

#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
struct FTaggedThing
{
    QS_STRUCT(FTaggedThing)
    FGameplayTag Tag;
    FGameplayTagContainer Tags;
    FGameplayTagQuery Query;
    std::vector<FGameplayTag> TagList;
};


const FProperty& Property(const char* Name)
{
    const FProperty* Found = FTaggedThing::StaticStruct()->FindPropertyByName(FName(Name));
    QS_CHECK(Found);
    return *Found;
}
} // namespace

// Lookup by name and the walk over all properties both work from this list, so a field added to
// the struct needs a line here before the tests can reach it.
QS_IMPLEMENT_STRUCT(FTaggedThing, "TagTests", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Tags);
    QS_PROPERTY(S, Query);
    QS_PROPERTY(S, TagList);
})

TEST(GameplayTagProperties, ReadConfigurationText)
{
    struct FCase
    {
        const char* Property;
        const char* Text;
        bool bOk;
    };
    const FCase Cases[] = {
        {"Tag", "(TagName=\"Player.IsVampire\")", true},
        {"Tag", "Player.IsVampire", true},
        {"Tag", "\"Player.IsVampire\"", true},
        {"Tag", "(TagName=\"Player.IsWerewolf\")", false},
        {"Tag", "(Name=\"Player.IsVampire\")", false},
        {"Tags", "(GameplayTags=((TagName=\"Combat.Mode.Sword\"),(TagName=\"Character.State.Dead\")))", true},
        {"Tags", "(GameplayTags=((TagName=\"Combat.Mode.Nope\")))", false},
        {"Tags", "(Tags=())", false},
        {"TagList", "((TagName=\"Combat\"),(TagName=\"Fact.Astral\"))", true},
        {"Query", "(AllExprMatch=((AnyTagsMatch=(\"Combat\")),(NoTagsMatch=((TagName=\"Character.State.Dead\")))),UserDescription=\"Fighting, alive\")", true},
        {"Query", "(SomeTagsMatch=(\"Combat\"))", false},
        {"Query", "(AnyTagsMatch=(\"Combat.Nope\"))", false},
    };
    // One object takes all the cases, so the checks after the loop also prove that a failed import
    // leaves the field alone: Tag is set by the third case, and the two failing cases after it
    // must not clear or change it.
    FTaggedThing Thing;
    for (const FCase& Case : Cases)
    {
        FPropertyImportContext Context;
        EXPECT_EQ(Property(Case.Property).ImportText(Case.Text, &Thing, Context), Case.bOk) << Case.Text << ": " << Context.Error;
    }
    EXPECT_EQ(Thing.Tag, TAG_Player_IsVampire.GetTag());
    EXPECT_THAT(Thing.Tags.GetGameplayTagArray(), testing::ElementsAre(TAG_Combat_Mode_Sword.GetTag(), TAG_Character_State_Dead.GetTag()));
    EXPECT_TRUE(Thing.Tags.HasTag(Tag("Character.State")));
    EXPECT_THAT(Thing.TagList, testing::ElementsAre(TAG_Combat.GetTag(), TAG_Fact_Astral.GetTag()));
    EXPECT_EQ(Thing.Query.GetDescription(), "Fighting, alive");
    // Sword satisfies the first part through its parent Combat and carries no Dead tag. Thing.Tags
    // holds Sword and Dead, so the second part fails and with it the whole query.
    EXPECT_TRUE(Thing.Query.Matches(FGameplayTagContainer(TAG_Combat_Mode_Sword)));
    EXPECT_FALSE(Thing.Query.Matches(Thing.Tags));

    FPropertyImportContext Context;
    EXPECT_FALSE(Property("Tag").ImportText("(TagName=\"Player.IsWerewolf\")", &Thing, Context));
    EXPECT_THAT(Context.Error, testing::HasSubstr("Player.IsWerewolf"));
    // The name None is accepted and clears the tag, while an unknown name is an error.
    ASSERT_TRUE(Property("Tag").ImportText("(TagName=\"None\")", &Thing, Context));
    EXPECT_FALSE(Thing.Tag.IsValid());
    // Tags still holds two tags from the loop, so an empty result shows that an import replaces
    // the old contents and does not add to them.
    ASSERT_TRUE(Property("Tags").ImportText("()", &Thing, Context));
    EXPECT_TRUE(Thing.Tags.IsEmpty());
    ASSERT_TRUE(Property("Query").ImportText("()", &Thing, Context));
    EXPECT_TRUE(Thing.Query.IsEmpty());
}

TEST(GameplayTagProperties, ReadJsonContent)
{
    FTaggedThing Thing;
    FPropertyImportContext Context;
    // A tag may be given as a plain string or as an object with TagName, and an empty string in a
    // list becomes an empty tag that keeps its place.
    ASSERT_TRUE(ImportPropertiesFromJsonText(FTaggedThing::StaticStruct(), &Thing, R"({
        "Tag": "Character.State.Stun",
        "Tags": ["Player.IsVampire", {"TagName": "Combat.Mode.Fists"}],
        "Query": {"AnyExprMatch": [{"AllTagsMatch": ["Player.IsVampire", "Combat"]}, {"AnyTagsMatch": ["Character.State"]}]},
        "TagList": ["Fact.Astral", ""]
    })", Context)) << Context.Error;
    EXPECT_EQ(Thing.Tag, TAG_Character_State_Stun.GetTag());
    EXPECT_THAT(Thing.Tags.GetGameplayTagArray(), testing::ElementsAre(TAG_Player_IsVampire.GetTag(), TAG_Combat_Mode_Fists.GetTag()));
    // The first branch matches here, as Combat is a parent of Combat.Mode.Fists. Dead alone
    // matches through the second branch, and the vampire tag alone fails both, since Combat is
    // missing.
    EXPECT_TRUE(Thing.Query.Matches(Thing.Tags));
    EXPECT_TRUE(Thing.Query.Matches(FGameplayTagContainer(TAG_Character_State_Dead)));
    EXPECT_FALSE(Thing.Query.Matches(FGameplayTagContainer(TAG_Player_IsVampire)));
    EXPECT_THAT(Thing.TagList, testing::ElementsAre(TAG_Fact_Astral.GetTag(), FGameplayTag()));

    // Besides unknown names, these have the wrong JSON type: a number for a tag, a string where a
    // list is needed, and a string where an expression object is needed.
    for (const char* Bad : {R"({"Tag": "Character.State.Sleepy"})", R"({"Tag": 3})", R"({"Tags": "Combat"})", R"({"Tags": ["Combat", "Nope.Nope"]})",
                            R"({"Query": {"AnyTagsMatch": "Combat"}})", R"({"Query": {"AnyExprMatch": ["Combat"]}})"})
    {
        FPropertyImportContext BadContext;
        EXPECT_FALSE(ImportPropertiesFromJsonText(FTaggedThing::StaticStruct(), &Thing, Bad, BadContext)) << Bad;
        EXPECT_FALSE(BadContext.Error.empty()) << Bad;
    }
}

TEST(GameplayTagProperties, ExportedValuesReadBackTheSame)
{
    using FExpr = FGameplayTagQueryExpression;
    // The values are picked to strain the text format: quotes and commas inside the description,
    // nested expressions, and an empty tag inside a list.
    FTaggedThing Source;
    Source.Tag = TAG_Character_State_Stun_MothBrood;
    Source.Tags.AddTag(TAG_Combat_DisableAttackingTop);
    Source.Tags.AddTag(TAG_facts_night_transition);
    Source.Query = FGameplayTagQuery::BuildQuery(
        FExpr().NoExprMatch().AddExpr(FExpr().AnyTagsMatch().AddTag(TAG_Combat)).AddExpr(FExpr().AllTagsMatch().AddTag(TAG_Player_IsVampire).AddTag(TAG_Fact_Astral)),
        "Quoted \"text\", with commas");
    Source.TagList = {TAG_Combat, FGameplayTag()};
    const FTaggedThing Empty;

    for (const FTaggedThing* Original : {static_cast<const FTaggedThing*>(&Source), &Empty})
    {
        for (const FProperty* Each : FTaggedThing::StaticStruct()->GetAllProperties())
        {
            FTaggedThing FromText;
            FPropertyImportContext Context;
            ASSERT_TRUE(Each->ImportText(Each->ExportText(Original), &FromText, Context)) << Each->GetName() << ": " << Each->ExportText(Original) << ": " << Context.Error;
            EXPECT_TRUE(Each->GetType().Identical(Each->ContainerPtrToValuePtr(Original), Each->ContainerPtrToValuePtr(&FromText))) << Each->ExportText(Original);

            // JSON export and import take a type and the address of the value itself, not the
            // struct that holds it, hence the pointer conversion on both sides.
            const FString Json = ExportJsonText(Each->GetType(), Each->ContainerPtrToValuePtr(Original));
            FTaggedThing FromJson;
            ASSERT_TRUE(ImportJsonText(Each->GetType(), Json, Each->ContainerPtrToValuePtr(&FromJson), Context)) << Json << ": " << Context.Error;
            EXPECT_TRUE(Each->GetType().Identical(Each->ContainerPtrToValuePtr(Original), Each->ContainerPtrToValuePtr(&FromJson))) << Json;
        }
    }
    EXPECT_EQ(Property("Tags").ExportText(&Source), "(GameplayTags=((TagName=\"Combat.DisableAttackingTop\"),(TagName=\"facts.night_transition\")))");
    EXPECT_EQ(Property("Tag").ExportText(&Empty), "(TagName=\"None\")");
}

/*
 * Exercises gameplay tags from the single tag up to whole queries: matching by parent, the
 * manager's tree of tag nodes, natively declared tags, containers and query expressions. Tags come
 * from static declarations shared with other test sources, from direct calls to the manager and
 * from configuration text placed in the config cache. The manager is one object for the whole
 * process and keeps the nodes it is given, so tests that add tags use name roots of their own, and
 * a new tag under a root such as Character would upset tests that list its children exactly.
 * Expected errors and warnings are caught with a log capture and counted.
 */
#include "TagTestTags.h"
#include "Tags/NativeGameplayTagModules.h"
#include "Tags/GameplayTagQuery.h"

#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "AllocationCounter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

// The container keeps the order of the names given, which the ordered comparisons below depend on.
// A repeated name is added once.
FGameplayTagContainer Tags(std::initializer_list<const char*> Names)
{
    FGameplayTagContainer Result;
    for (const char* Name : Names)
    {
        Result.AddTag(Tag(Name));
    }
    return Result;
}

// Iterating a container gives its explicit tags in the order they were added, not the parents it
// caches, so the result shows exactly what was put in.
std::vector<FString> Names(const FGameplayTagContainer& Container)
{
    std::vector<FString> Result;
    for (const FGameplayTag& Each : Container)
    {
        Result.push_back(Each.ToString());
    }
    return Result;
}
} // namespace

TEST(GameplayTag, MatchesParentsButNotTextPrefixes)
{
    struct FCase
    {
        const char* Tag;
        const char* Other;
        bool bMatches;
        bool bMatchesExact;
    };
    // Matching goes one way, from a tag up to its parents: Stun.MothBrood matches Stun, but Stun
    // does not match Stun.MothBrood. DisableAttackingTop begins with the text DisableAttacking,
    // yet both are children of Combat, so neither matches the other.
    const FCase Cases[] = {
        {"Character.State.Stun.MothBrood", "Character.State.Stun", true, false},
        {"Character.State.Stun.MothBrood", "Character.State", true, false},
        {"Character.State.Stun.MothBrood", "Character", true, false},
        {"Character.State.Stun", "Character.State.Stun", true, true},
        {"Character.State.Stun", "Character.State.Stun.MothBrood", false, false},
        {"Combat.DisableAttackingTop", "Combat.DisableAttacking", false, false},
        {"Combat.DisableAttacking", "Combat.DisableAttackingTop", false, false},
        {"Combat.DisableAttackingTop", "Combat", true, false},
        {"Character.State.Dead", "Character.State.Stun", false, false},
        {"facts.night_transition", "Fact", false, false},
        {"Fact.Astral", "facts", false, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Tag(Case.Tag).MatchesTag(Tag(Case.Other)), Case.bMatches) << Case.Tag << " / " << Case.Other;
        EXPECT_EQ(Tag(Case.Tag).MatchesTagExact(Tag(Case.Other)), Case.bMatchesExact) << Case.Tag << " / " << Case.Other;
    }
}

TEST(GameplayTag, EmptyTagMatchesNothingAndIsMatchedByNothing)
{
    const FGameplayTag Stun = TAG_Character_State_Stun;
    EXPECT_FALSE(FGameplayTag::EmptyTag.IsValid());
    EXPECT_FALSE(Stun.MatchesTag(FGameplayTag()));
    EXPECT_FALSE(FGameplayTag().MatchesTag(Stun));
    // Two empty tags do not match each other, not even exactly, so code that compares unset tags
    // through these methods gets false.
    EXPECT_FALSE(FGameplayTag().MatchesTag(FGameplayTag()));
    EXPECT_FALSE(FGameplayTag().MatchesTagExact(FGameplayTag()));
    EXPECT_FALSE(FGameplayTag().MatchesAny(Tags({"Combat"})));
    EXPECT_TRUE(FGameplayTag().GetSingleTagContainer().IsEmpty());
    EXPECT_EQ(FGameplayTag().ToString(), "None");
}

TEST(GameplayTag, MatchesAnyLooksAtTheContainersExplicitTags)
{
    const FGameplayTag MothBrood = TAG_Character_State_Stun_MothBrood;
    // The tag's own parents are taken into account: MothBrood lies under Character.State, which
    // the container lists. The exact form needs MothBrood itself in the list.
    EXPECT_TRUE(MothBrood.MatchesAny(Tags({"Combat", "Character.State"})));
    EXPECT_FALSE(MothBrood.MatchesAnyExact(Tags({"Combat", "Character.State"})));
    EXPECT_TRUE(MothBrood.MatchesAnyExact(Tags({"Character.State.Stun.MothBrood"})));
    // A parent cached in the container is not one of its explicit tags.
    EXPECT_FALSE(Tag("Character.State").MatchesAny(Tags({"Character.State.Dead"})));
    EXPECT_FALSE(MothBrood.MatchesAny(FGameplayTagContainer()));
}

TEST(GameplayTag, UnknownNamesGiveTheEmptyTagAndAnErrorWhenAsked)
{
    // Asking for an unknown tag logs an error by default, and passing false as the second argument
    // turns that off. The capture is cleared between the two, so the final count of zero covers
    // just the quiet requests.
    FLogCapture Log;
    EXPECT_FALSE(FGameplayTag::RequestGameplayTag(FName("Character.State.Sleepy")).IsValid());
    EXPECT_TRUE(Log.Contains("Character.State.Sleepy"));
    Log.Clear();
    EXPECT_FALSE(FGameplayTag::RequestGameplayTag(FName("Character.State.Sleepy"), false).IsValid());
    // A text prefix of a tag is not a tag either.
    EXPECT_FALSE(FGameplayTag::RequestGameplayTag(FName("Combat.Disable"), false).IsValid());
    EXPECT_EQ(Log.GetLines().size(), 0u);
}

TEST(GameplayTag, NamesResolveIgnoringCaseAndShowTheRegisteredSpelling)
{
    // The request is in lower case, while ToString gives the spelling used at registration, not
    // the one asked for.
    const FGameplayTag Vampire = FGameplayTag::RequestGameplayTag(FName("player.isvampire"));
    EXPECT_EQ(Vampire, TAG_Player_IsVampire.GetTag());
    EXPECT_EQ(Vampire.ToString(), "Player.IsVampire");
}

TEST(GameplayTagsManager, UndeclaredParentsAreNodesThatResolveAndMatch)
{
    UGameplayTagsManager& Manager = UGameplayTagsManager::Get();
    const FGameplayTag State = Tag("Character.State");
    ASSERT_TRUE(State.IsValid());
    // Character.State has no declaration of its own and exists because tags below it were
    // declared. Depth counts from one at the root, so Character is 1 and Character.State is 2.
    const FGameplayTagNode* Node = Manager.FindTagNode(State);
    ASSERT_NE(Node, nullptr);
    EXPECT_FALSE(Node->IsExplicitTag());
    EXPECT_EQ(Node->GetDepth(), 2);
    EXPECT_TRUE(TAG_Character_State_Dead.GetTag().MatchesTag(State));

    const FGameplayTagNode* Stun = Manager.FindTagNode(TAG_Character_State_Stun.GetTag());
    ASSERT_NE(Stun, nullptr);
    EXPECT_TRUE(Stun->IsExplicitTag());
    EXPECT_EQ(Stun->GetDevComment(), "Stunned");
    EXPECT_EQ(Stun->GetSourceType(), EGameplayTagSourceType::Native);
    // For a native tag the source name is the module that declared it.
    EXPECT_EQ(Stun->GetSourceName(), FName("PlatformTagsTests"));
    EXPECT_EQ(Stun->GetParentNode(), Node);
}

TEST(GameplayTagsManager, ParentsChildrenAndDirectParentFollowTheTree)
{
    UGameplayTagsManager& Manager = UGameplayTagsManager::Get();
    // The list starts with the tag itself and climbs to the root. The children list below differs:
    // it leaves out the tag asked about and takes in all levels beneath it, in depth-first order
    // by name.
    EXPECT_THAT(Names(Manager.RequestGameplayTagParents(TAG_Character_State_Stun_MothBrood)),
                testing::ElementsAre("Character.State.Stun.MothBrood", "Character.State.Stun", "Character.State", "Character"));
    EXPECT_THAT(Names(Manager.RequestGameplayTagChildren(Tag("Character"))),
                testing::ElementsAre("Character.State", "Character.State.Dead", "Character.State.Stun", "Character.State.Stun.MothBrood"));
    EXPECT_TRUE(Manager.RequestGameplayTagChildren(TAG_Character_State_Stun_MothBrood).IsEmpty());
    EXPECT_EQ(TAG_Character_State_Stun_MothBrood.GetTag().RequestDirectParent(), TAG_Character_State_Stun.GetTag());
    // A root tag has no parent, so the answer is the empty tag.
    EXPECT_FALSE(TAG_Combat.GetTag().RequestDirectParent().IsValid());
}

TEST(GameplayTagsManager, ListsEveryNodeDepthFirstByName)
{
    std::vector<FString> Listed;
    // Other tests may have added nodes by now, so the checks compare positions of known names and
    // do not expect a fixed list.
    for (const FGameplayTagNode* Node : UGameplayTagsManager::Get().GetAllTagNodes())
    {
        Listed.push_back(Node->GetCompleteTagString());
    }
    const auto Position = [&Listed](const char* Name) { return std::find(Listed.begin(), Listed.end(), Name) - Listed.begin(); };
    EXPECT_LT(Position("Character"), Position("Character.State"));
    EXPECT_LT(Position("Character.State.Stun.MothBrood"), Position("Combat"));
    EXPECT_LT(Position("Combat.DisableAttacking"), Position("Combat.DisableAttackingTop"));
    // The order is by name at each level and a whole subtree comes before the next sibling, so
    // Fact.Astral, a child of Fact, stands before the root facts.
    EXPECT_LT(Position("Fact.Astral"), Position("facts"));
    // An implicit node is described with a source too, here the module whose tag brought it into
    // being, and is marked implicit.
    EXPECT_THAT(UGameplayTagsManager::Get().DescribeAllTags(), testing::Contains("Character.State [Native PlatformTagsTests] implicit"));
    EXPECT_THAT(UGameplayTagsManager::Get().DescribeAllTags(), testing::Contains("Character.State.Stun [Native PlatformTagsTests] \"Stunned\""));
}

TEST(GameplayTagsManager, RefusesMalformedNames)
{
    // Empty parts, spaces, commas, quotes, brackets and equals signs are refused. Several of these
    // characters have a meaning in the text form of a tag, as in (TagName="Combat").
    for (const char* Bad : {"", ".Lead", "Trail.", "Two..Dots", "With Space", "Comma,Tag", "Quote\"Tag", "Paren(Tag)", "Eq=Tag"})
    {
        FLogCapture Log;
        EXPECT_FALSE(UGameplayTagsManager::Get().AddTag(Bad, "", EGameplayTagSourceType::DataTable, FName("Tests")).IsValid()) << Bad;
        // A refused name gives exactly one log line, so the error is not repeated on the way
        // through the manager.
        EXPECT_EQ(Log.GetLines().size(), 1u) << Bad;
    }
    EXPECT_TRUE(UGameplayTagsManager::IsValidGameplayTagString("facts.day_to_night_1"));
}

TEST(GameplayTagsManager, RefusesANameLongerThanTheNameLimitBeforeMakingItsParents)
{
    UGameplayTagsManager& Manager = UGameplayTagsManager::Get();
    FString Huge = "Huge";
    // This makes 4 + 3000 * 2 = 6004 characters in 3001 parts. If parents were made before the
    // length check, a refused tag would leave thousands of nodes behind, so the test also looks
    // for the root Huge.
    for (int32 I = 0; I < 3000; ++I)
        Huge += ".P";
    FConfigCache::Get().SetFileText("LongTagConfig", "[/Script/GameplayTags.GameplayTagsSettings]\n+GameplayTagList=(Tag=\"" + Huge + "\")\n");
    {
        FLogCapture Log;
        EXPECT_EQ(Manager.AddTagsFromConfig("LongTagConfig"), 0);
        EXPECT_TRUE(Log.Contains("from DefaultLongTagConfig.ini: it is longer than the name limit of 1023 characters"));
        EXPECT_EQ(Manager.FindTagNode(FName("Huge")), nullptr);
    }
    // "Limit." has 6 characters, and 6 + 1017 = 1023 is the longest name allowed. One more
    // character makes 1024 and is refused.
    const FString AtLimit = "Limit." + FString(1017, 'x');
    EXPECT_TRUE(Manager.AddTag(AtLimit, "", EGameplayTagSourceType::DataTable, FName("Tests")).IsValid());
    EXPECT_FALSE(UGameplayTagsManager::IsValidGameplayTagString(AtLimit + "x"));
    // Characters, not bytes: 600 two-byte letters are 600 characters.
    FString Accented = "Limit.";
    // Each letter takes two bytes in UTF-8, so the name is 606 characters in 1206 bytes. Counting
    // bytes would wrongly refuse it.
    for (int32 I = 0; I < 600; ++I)
        Accented += "\xC3\xA9";
    EXPECT_TRUE(UGameplayTagsManager::IsValidGameplayTagString(Accented));
}

TEST(GameplayTagsManager, AddsContentAndConfigurationTagsAndKeepsTheFirstDeclaration)
{
    UGameplayTagsManager& Manager = UGameplayTagsManager::Get();
    // Adding the leaf also makes Content and Content.Loot as implicit nodes, which the next steps
    // rely on.
    const FGameplayTag Added = Manager.AddTag("Content.Loot.Rare", "Rare loot", EGameplayTagSourceType::DataTable, FName("DT_Loot"));
    ASSERT_TRUE(Added.IsValid());
    EXPECT_TRUE(Added.MatchesTag(Tag("Content.Loot")));
    // Declaring an implicit parent makes it explicit; declaring again changes nothing.
    Manager.AddTag("Content.Loot", "Loot", EGameplayTagSourceType::DataTable, FName("DT_Loot"));
    Manager.AddTag("Content.Loot", "Other", EGameplayTagSourceType::DataTable, FName("DT_Other"));
    const FGameplayTagNode* Loot = Manager.FindTagNode(FName("Content.Loot"));
    ASSERT_NE(Loot, nullptr);
    EXPECT_TRUE(Loot->IsExplicitTag());
    EXPECT_EQ(Loot->GetDevComment(), "Loot");
    EXPECT_EQ(Loot->GetSourceName(), FName("DT_Loot"));

    // Of the three entries one is good, one has no Tag and one has a space in its name, hence one
    // tag added and two log lines. The comma inside the quoted comment must not end the field.
    FConfigCache::Get().SetFileText("TagTestConfig", "[/Script/GameplayTags.GameplayTagsSettings]\n"
                                                     "+GameplayTagList=(Tag=\"Config.Weather.Rain\",DevComment=\"It rains, a lot\")\n"
                                                     "+GameplayTagList=(DevComment=\"no tag\")\n"
                                                     "+GameplayTagList=(Tag=\"Bad Name\")\n");
    FLogCapture Log;
    EXPECT_EQ(Manager.AddTagsFromConfig("TagTestConfig"), 1);
    EXPECT_EQ(Log.GetLines().size(), 2u);
    const FGameplayTagNode* Rain = Manager.FindTagNode(FName("Config.Weather.Rain"));
    ASSERT_NE(Rain, nullptr);
    EXPECT_EQ(Rain->GetDevComment(), "It rains, a lot");
    EXPECT_EQ(Rain->GetSourceType(), EGameplayTagSourceType::DefaultTagList);
    // The source name is built from the config name: TagTestConfig becomes
    // DefaultTagTestConfig.ini.
    EXPECT_EQ(Rain->GetSourceName(), FName("DefaultTagTestConfig.ini"));
}

TEST(GameplayTagsManager, RenamedTagsAreRedirectedToTheirNewNames)
{
    UGameplayTagsManager& Manager = UGameplayTagsManager::Get();
    // The redirects hold a chain of two renames, a loop of two names and an entry with no new
    // name.
    FConfigCache::Get().SetFileText("TagRedirectConfig", "[/Script/GameplayTags.GameplayTagsSettings]\n"
                                                         "+GameplayTagList=(Tag=\"Glossary.Beasts.Ghoul\")\n"
                                                         "+GameplayTagRedirects=(OldTagName=\"Glossary.Ghoul\",NewTagName=\"Glossary.Monsters.Ghoul\")\n"
                                                         "+GameplayTagRedirects=(OldTagName=\"Glossary.Monsters.Ghoul\",NewTagName=\"Glossary.Beasts.Ghoul\")\n"
                                                         "+GameplayTagRedirects=(OldTagName=\"Loop.A\",NewTagName=\"Loop.B\")\n"
                                                         "+GameplayTagRedirects=(OldTagName=\"Loop.B\",NewTagName=\"Loop.A\")\n"
                                                         "+GameplayTagRedirects=(OldTagName=\"Half\")\n");
    FLogCapture Log;
    // The return value counts tags, not redirects, so the single GameplayTagList entry gives 1.
    EXPECT_EQ(Manager.AddTagsFromConfig("TagRedirectConfig"), 1);
    EXPECT_TRUE(Log.Contains("malformed GameplayTagRedirects=(OldTagName=\"Half\")"));
    // Glossary.Ghoul leads to Glossary.Monsters.Ghoul and from there to Glossary.Beasts.Ghoul. A
    // name with no redirect, as on the next check, comes back unchanged.
    EXPECT_EQ(Manager.GetRedirectedTagName(FName("Glossary.Ghoul")), FName("Glossary.Beasts.Ghoul")) << "a chain of renames is followed";
    EXPECT_EQ(Manager.GetRedirectedTagName(FName("Glossary.Beasts.Ghoul")), FName("Glossary.Beasts.Ghoul"));
    // Either name of the loop is accepted, because what matters is that the lookup returns at all.
    const FName Looped = Manager.GetRedirectedTagName(FName("Loop.A"));
    EXPECT_TRUE(Looped == FName("Loop.A") || Looped == FName("Loop.B")) << "a cycle ends";
}

TEST(GameplayTagsManager, TagNamesEndingInDigitsStayWholeNames)
{
    // The ending _1 must survive registration, lookup and conversion to text as part of the name.
    // If it were split off or dropped, the request would miss the node or ToString would give a
    // shorter name.
    const FGameplayTag Phase = UGameplayTagsManager::Get().AddTag("Boss.Phase_1", "", EGameplayTagSourceType::DataTable, FName("Tests"));
    ASSERT_TRUE(Phase.IsValid());
    EXPECT_EQ(FGameplayTag::RequestGameplayTag(FName("Boss.Phase_1")), Phase);
    EXPECT_EQ(Phase.ToString(), "Boss.Phase_1");
    EXPECT_TRUE(Phase.MatchesTag(Tag("Boss")));
}

TEST(NativeGameplayTag, IsRegisteredAtStaticInitialisationWithItsModule)
{
    bool bFound = false;
    // The list holds pointers to the declared tag objects themselves, so the search is by address.
    for (const FNativeGameplayTag* Native : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        if (Native == &TAG_Player_IsVampire)
        {
            bFound = true;
            EXPECT_EQ(Native->GetModuleName(), "PlatformTagsTests");
            EXPECT_EQ(Native->GetPluginName(), "");
            EXPECT_EQ(Native->GetDevComment(), "Indicates the player being a vampire");
        }
    }
    EXPECT_TRUE(bFound);
    EXPECT_EQ(TAG_Combat_DisableAttacking.GetDevComment(), "");
}

TEST(NativeGameplayTag, CopiesMadeByOtherFilesDuringStaticInitialisationAreValidInEitherOrder)
{
    // C++ does not fix the order in which different source files initialise their statics, so
    // copies are checked in both directions. Whichever file went first, both copies must equal the
    // finished tags and know their parent Order.
    const FGameplayTag Second = GetCopyOfSecondMadeByFirstFile();
    const FGameplayTag First = GetCopyOfFirstMadeBySecondFile();
    EXPECT_EQ(Second, TAG_Order_Second.GetTag());
    EXPECT_EQ(First, TAG_Order_First.GetTag());
    EXPECT_TRUE(Second.MatchesTag(Tag("Order")));
    EXPECT_TRUE(First.MatchesTag(Tag("Order")));
}

TEST(NativeGameplayTag, MadeAfterTheManagerIsAddedAtOnceAndLeavesTheListWhenDestroyed)
{
    // The manager is made first on purpose, so that the tag below arrives after it exists.
    UGameplayTagsManager::Get();
    const size_t Before = FNativeGameplayTag::GetRegisteredNativeTags().size();
    {
        // The tag must be declared before its registrant, which takes it as an argument. C++
        // destroys locals in reverse order, so the tag also outlives the registrant.
        const FNativeGameplayTag Late("", "LateModule", "Late.Arrival", "Came late");
        const FNativeGameplayTagRegistrant Registrant(Late);
        EXPECT_EQ(FNativeGameplayTag::GetRegisteredNativeTags().size(), Before + 1);
        EXPECT_EQ(FGameplayTag::RequestGameplayTag(FName("Late.Arrival")), Late.GetTag());
    }
    EXPECT_EQ(FNativeGameplayTag::GetRegisteredNativeTags().size(), Before);
    // The platform does not unload tags: the node stays.
    EXPECT_TRUE(FGameplayTag::RequestGameplayTag(FName("Late.Arrival"), false).IsValid());
}

TEST(NativeGameplayTag, EachDeclaringModuleIsKeptAndASecondDeclarationWarnsNamingBoth)
{
    UGameplayTagsManager& Manager = UGameplayTagsManager::Get();
    EXPECT_THAT(GetNativeGameplayTagModules(FName("Player.IsVampire")), testing::ElementsAre(FName("PlatformTagsTests")));
    // An implicit parent, a tag from configuration and an unknown name have no native declaration.
    EXPECT_TRUE(GetNativeGameplayTagModules(FName("Character.State")).empty());
    // A tag that came from a list in configuration is a full tag, but it has no declaring module,
    // so the module lookup stays empty for it.
    Manager.AddTag("Listed.InConfig", "", EGameplayTagSourceType::DefaultTagList, FName("DefaultGameplayTags.ini"));
    EXPECT_TRUE(GetNativeGameplayTagModules(FName("Listed.InConfig")).empty());
    EXPECT_TRUE(GetNativeGameplayTagModules(FName("Nowhere.Declared")).empty());

    FLogCapture Log;
    {
        // The declarations live in an inner scope, since the checks after it depend on their being
        // destroyed.
        const FNativeGameplayTag First("Plugin", "FirstModule", "Declared.Twice", "first");
        const FNativeGameplayTagRegistrant FirstRegistrant(First);
        EXPECT_EQ(Log.GetLines().size(), 0u);
        // Declaring a name that configuration listed first is not a duplicate either.
        const FNativeGameplayTag Listed("", "FirstModule", "Listed.InConfig", "");
        const FNativeGameplayTagRegistrant ListedRegistrant(Listed);
        EXPECT_EQ(Log.GetLines().size(), 0u);

        const FNativeGameplayTag Second("", "SecondModule", "Declared.Twice", "second");
        const FNativeGameplayTagRegistrant SecondRegistrant(Second);
        // This one has to stop the test on failure, because the next line reads the first log
        // entry.
        ASSERT_EQ(Log.GetLines().size(), 1u);
        EXPECT_EQ(Log.GetLines()[0].Verbosity, ELogVerbosity::Warning);
        EXPECT_TRUE(Log.Contains("\"Declared.Twice\" is declared twice: by module \"FirstModule\" and by module \"SecondModule\""));
        // Both modules are kept in the order they declared the name, although the node itself
        // keeps the first comment.
        EXPECT_THAT(GetNativeGameplayTagModules(FName("Declared.Twice")), testing::ElementsAre(FName("FirstModule"), FName("SecondModule")));
        // The first declaration keeps the tag.
        EXPECT_EQ(Manager.FindTagNode(FName("Declared.Twice"))->GetDevComment(), "first");
    }
    // Destroyed tag objects declare nothing any more, so declaring the name again is no duplicate; any spelling finds it.
    EXPECT_TRUE(GetNativeGameplayTagModules(FName("Declared.Twice")).empty());
    Log.Clear();
    // The node Declared.Twice still exists in the manager, so the absence of a warning shows that
    // duplicates are judged by living declarations and not by nodes.
    const FNativeGameplayTag Again("", "ThirdModule", "Declared.Twice", "");
    const FNativeGameplayTagRegistrant AgainRegistrant(Again);
    EXPECT_EQ(Log.GetLines().size(), 0u);
    EXPECT_THAT(GetNativeGameplayTagModules(FName("declared.twice")), testing::ElementsAre(FName("ThirdModule")));
}

TEST(GameplayTagContainer, HasTagCountsParentsAndHasTagExactDoesNot)
{
    const FGameplayTagContainer Container = Tags({"Character.State.Stun.MothBrood", "Combat.DisableAttackingTop"});
    EXPECT_TRUE(Container.HasTag(Tag("Character.State.Stun")));
    EXPECT_TRUE(Container.HasTag(Tag("Character")));
    EXPECT_TRUE(Container.HasTag(Tag("Combat")));
    EXPECT_FALSE(Container.HasTag(Tag("Combat.DisableAttacking")));
    EXPECT_FALSE(Container.HasTag(FGameplayTag()));
    EXPECT_TRUE(Container.HasTagExact(Tag("Character.State.Stun.MothBrood")));
    EXPECT_FALSE(Container.HasTagExact(Tag("Character.State.Stun")));
    // This list holds the explicit tags together with their parents: two tags and four parents,
    // six names, with Character.State listed once. GetParentTags, used further down, gives the
    // parents alone.
    EXPECT_THAT(Names(Container.GetGameplayTagParents()),
                testing::UnorderedElementsAre("Character.State.Stun.MothBrood", "Combat.DisableAttackingTop", "Character.State.Stun", "Character.State",
                                              "Character", "Combat"));
}

TEST(GameplayTagContainer, AnyAndAllFollowTheirRulesForEmptyContainers)
{
    const FGameplayTagContainer Container = Tags({"Character.State.Stun.MothBrood", "Player.IsVampire"});
    struct FCase
    {
        FGameplayTagContainer Other;
        bool bAny, bAnyExact, bAll, bAllExact;
    };
    // In the first row Character.State is found as a parent of MothBrood, so any is true. Combat
    // is missing, so all is false, and neither name is explicit, so both exact forms are false.
    // The last row sets the rule for an empty argument: any of nothing is false, all of nothing is
    // true.
    const FCase Cases[] = {
        {Tags({"Character.State", "Combat"}), true, false, false, false},
        {Tags({"Character.State", "Player"}), true, false, true, false},
        {Tags({"Player.IsVampire", "Character.State.Stun.MothBrood"}), true, true, true, true},
        {Tags({"Player.IsVampire", "Combat"}), true, true, false, false},
        {FGameplayTagContainer(), false, false, true, true},
    };
    for (const FCase& Case : Cases)
    {
        const FString Label = Case.Other.ToStringSimple();
        EXPECT_EQ(Container.HasAny(Case.Other), Case.bAny) << Label;
        EXPECT_EQ(Container.HasAnyExact(Case.Other), Case.bAnyExact) << Label;
        EXPECT_EQ(Container.HasAll(Case.Other), Case.bAll) << Label;
        EXPECT_EQ(Container.HasAllExact(Case.Other), Case.bAllExact) << Label;
    }
    EXPECT_FALSE(FGameplayTagContainer().HasAll(Tags({"Combat"})));
}

TEST(GameplayTagContainer, RemovingATagKeepsTheParentsItSharesWithOthers)
{
    FGameplayTagContainer Container = Tags({"Character.State.Stun", "Character.State.Dead"});
    EXPECT_TRUE(Container.RemoveTag(Tag("Character.State.Stun")));
    EXPECT_FALSE(Container.RemoveTag(Tag("Character.State.Stun")));
    // Dead still needs Character.State, so removing Stun may not take the shared parents away.
    // They go when Dead, the last tag under them, is removed.
    EXPECT_TRUE(Container.HasTag(Tag("Character.State")));
    EXPECT_FALSE(Container.HasTag(Tag("Character.State.Stun")));
    Container.RemoveTags(Tags({"Character.State.Dead"}));
    EXPECT_FALSE(Container.HasTag(Tag("Character")));
    EXPECT_TRUE(Container.IsEmpty());
}

TEST(GameplayTagContainer, AContainerBuiltTagByTagGrowsEachListOnceForAFewTags)
{
    // A deep tag first (three parents), then two more: the shape of an action request gaining a pose and a weapon.
    const FGameplayTag Added[] = {TAG_Character_State_Stun_MothBrood, TAG_Combat_Mode_Sword, TAG_Character_State_Dead};
    {
        // The manager builds its tables at the first use of a tag in the process: not the container's cost.
        FGameplayTagContainer Warm;
        for (const FGameplayTag& Tag : Added)
        {
            Warm.AddTag(Tag);
        }
    }
    // The scope opens after the warm-up and before the container is made, so it counts the
    // container's allocations and not the manager's.
    const QSAllocationCounter::FScope Scope;
    FGameplayTagContainer Container;
    for (const FGameplayTag& Tag : Added)
    {
        Container.AddTag(Tag);
    }
    // The count is read before the comparisons below, which build vectors of their own and would
    // add to it. Three tags and five parents must fit without either list growing a second time.
    EXPECT_EQ(Scope.ThisThread(), 2u) << "one for the tags, one for their parents";
    EXPECT_EQ(Container.GetGameplayTagArray(), (std::vector<FGameplayTag>(std::begin(Added), std::end(Added))));
    // MothBrood brings three parents and Sword brings two. Dead brings Character.State and
    // Character, which are already there, so five remain.
    EXPECT_THAT(Container.GetParentTags(), testing::UnorderedElementsAre(Tag("Character"), Tag("Character.State"), Tag("Character.State.Stun"),
                                                                        Tag("Combat"), Tag("Combat.Mode")));
}

TEST(GameplayTagContainer, AddsEachTagOnceAndLeafTagsReplaceTheirParents)
{
    FGameplayTagContainer Container;
    Container.AddTag(TAG_Character_State_Stun);
    Container.AddTag(TAG_Character_State_Stun);
    // Neither the repeated tag nor the empty one is stored, which leaves a count of 1.
    Container.AddTag(FGameplayTag());
    EXPECT_EQ(Container.Num(), 1);
    // Adding MothBrood as a leaf takes its parent Stun out of the explicit tags. HasTag still
    // finds Stun, now as a cached parent.
    EXPECT_TRUE(Container.AddLeafTag(TAG_Character_State_Stun_MothBrood));
    EXPECT_THAT(Names(Container), testing::ElementsAre("Character.State.Stun.MothBrood"));
    EXPECT_TRUE(Container.HasTag(TAG_Character_State_Stun));
    // A parent of a tag already here adds nothing.
    EXPECT_FALSE(Container.AddLeafTag(Tag("Character.State")));
    EXPECT_EQ(Container.Num(), 1);
    Container.AppendTags(Tags({"Combat", "Character.State.Stun.MothBrood"}));
    EXPECT_THAT(Names(Container), testing::ElementsAre("Character.State.Stun.MothBrood", "Combat"));
}

TEST(GameplayTagContainer, IndexingFilteringTextAndEquality)
{
    const FGameplayTagContainer Container = Tags({"Combat.Mode.Sword", "Character.State.Dead", "Player.IsVampire"});
    EXPECT_EQ(Container.First(), TAG_Combat_Mode_Sword.GetTag());
    EXPECT_EQ(Container.Last(), TAG_Player_IsVampire.GetTag());
    EXPECT_EQ(Container.GetByIndex(1), TAG_Character_State_Dead.GetTag());
    // The valid indices are 0 to 2. An index outside them, like First on an empty container, gives
    // the empty tag.
    EXPECT_FALSE(Container.GetByIndex(3).IsValid());
    EXPECT_FALSE(Container.GetByIndex(-1).IsValid());
    EXPECT_FALSE(FGameplayTagContainer().First().IsValid());
    EXPECT_EQ(Container.ToStringSimple(), "Combat.Mode.Sword, Character.State.Dead, Player.IsVampire");
    // Passing true puts quotes around the tag.
    EXPECT_EQ(Tags({"Combat"}).ToStringSimple(true), "\"Combat\"");

    // Filter keeps the container's own tags that match the argument, so Sword stays because of its
    // parent Combat. The exact form needs the same tag in both and drops Sword.
    EXPECT_THAT(Names(Container.Filter(Tags({"Combat", "Player.IsVampire"}))), testing::ElementsAre("Combat.Mode.Sword", "Player.IsVampire"));
    EXPECT_THAT(Names(Container.FilterExact(Tags({"Combat", "Player.IsVampire"}))), testing::ElementsAre("Player.IsVampire"));

    // Equality ignores the order of the tags. It compares explicit tags, so a container with
    // Combat.Mode differs from one with Combat.Mode.Sword.
    EXPECT_EQ(Container, Tags({"Player.IsVampire", "Combat.Mode.Sword", "Character.State.Dead"}));
    EXPECT_NE(Container, Tags({"Player.IsVampire", "Combat.Mode.Sword"}));
    EXPECT_NE(Tags({"Combat.Mode"}), Tags({"Combat.Mode.Sword"}));
}

TEST(GameplayTagQuery, EachExpressionFormMatchesAsItsNameSays)
{
    using FExpr = FGameplayTagQueryExpression;
    const FGameplayTag Sword = TAG_Combat_Mode_Sword;
    const FGameplayTag Vampire = TAG_Player_IsVampire;
    const FGameplayTag Dead = TAG_Character_State_Dead;
    // Holds when Sword is present and Dead is absent. It is shared by two cases below, one for
    // each outcome of the second part.
    const FGameplayTagQuery SwordAndNotDead =
        FGameplayTagQuery::BuildQuery(FExpr().AllExprMatch().AddExpr(FExpr().AnyTagsMatch().AddTag(Sword)).AddExpr(FExpr().NoTagsMatch().AddTag(Dead)));
    struct FCase
    {
        const char* Label;
        FGameplayTagQuery Query;
        FGameplayTagContainer Container;
        bool bMatches;
    };
    // Watch the empty forms. An expression with no tags still has an answer: any is false and all
    // is true. A query with no expression at all matches nothing, not even an empty container,
    // whereas none of Combat does match an empty container.
    const FCase Cases[] = {
        {"any, by parent", FGameplayTagQuery::MakeQuery_MatchAnyTags(Tags({"Combat.Mode", "Player"})), Tags({"Combat.Mode.Sword"}), true},
        {"any, none present", FGameplayTagQuery::MakeQuery_MatchAnyTags(Tags({"Player"})), Tags({"Combat.Mode.Sword"}), false},
        {"any of nothing", FGameplayTagQuery::BuildQuery(FExpr().AnyTagsMatch()), Tags({"Combat"}), false},
        {"all", FGameplayTagQuery::MakeQuery_MatchAllTags(Tags({"Combat", "Player.IsVampire"})), Tags({"Combat.Mode.Sword", "Player.IsVampire"}), true},
        {"all, one missing", FGameplayTagQuery::MakeQuery_MatchAllTags(Tags({"Combat", "Player.IsVampire"})), Tags({"Combat.Mode.Sword"}), false},
        {"all of nothing", FGameplayTagQuery::BuildQuery(FExpr().AllTagsMatch()), Tags({"Combat"}), true},
        {"none", FGameplayTagQuery::MakeQuery_MatchNoTags(Tags({"Character"})), Tags({"Combat.Mode.Sword"}), true},
        {"none, by parent", FGameplayTagQuery::MakeQuery_MatchNoTags(Tags({"Character"})), Tags({"Character.State.Dead"}), false},
        {"one tag", FGameplayTagQuery::MakeQuery_MatchTag(Vampire), Tags({"Player.IsVampire"}), true},
        {"the empty tag", FGameplayTagQuery::MakeQuery_MatchTag(FGameplayTag()), Tags({"Player.IsVampire"}), false},
        {"all expr", SwordAndNotDead, Tags({"Combat.Mode.Sword"}), true},
        {"all expr, one fails", SwordAndNotDead, Tags({"Combat.Mode.Sword", "Character.State.Dead"}), false},
        {"any expr", FGameplayTagQuery::BuildQuery(FExpr().AnyExprMatch().AddExpr(FExpr().AllTagsMatch().AddTag(Dead)).AddExpr(FExpr().AnyTagsMatch().AddTag(Vampire))),
         Tags({"Player.IsVampire"}), true},
        {"any expr of nothing", FGameplayTagQuery::BuildQuery(FExpr().AnyExprMatch()), Tags({"Combat"}), false},
        {"no expr", FGameplayTagQuery::BuildQuery(FExpr().NoExprMatch().AddExpr(FExpr().AnyTagsMatch().AddTag(Dead))), Tags({"Player.IsVampire"}), true},
        {"no expr, one matches", FGameplayTagQuery::BuildQuery(FExpr().NoExprMatch().AddExpr(FExpr().AnyTagsMatch().AddTag(Dead))), Tags({"Character.State.Dead"}), false},
        {"the empty query", FGameplayTagQuery(), Tags({"Combat"}), false},
        {"the empty query, empty container", FGameplayTagQuery::EmptyQuery, FGameplayTagContainer(), false},
        {"none of, empty container", FGameplayTagQuery::MakeQuery_MatchNoTags(Tags({"Combat"})), FGameplayTagContainer(), true},
    };
    for (const FCase& Case : Cases)
    {
        // The question can be put to the query or to the container, and both ways must agree in
        // every case.
        EXPECT_EQ(Case.Query.Matches(Case.Container), Case.bMatches) << Case.Label;
        EXPECT_EQ(Case.Container.MatchesQuery(Case.Query), Case.bMatches) << Case.Label;
    }
}

TEST(GameplayTagQuery, KnowsItsTagsAndDescribesItself)
{
    using FExpr = FGameplayTagQueryExpression;
    const FGameplayTagQuery Query = FGameplayTagQuery::BuildQuery(FExpr().AllExprMatch()
                                                                      .AddExpr(FExpr().AnyTagsMatch().AddTag(TAG_Combat_Mode_Sword).AddTag(TAG_Player_IsVampire))
                                                                      .AddExpr(FExpr().NoTagsMatch().AddTag(TAG_Player_IsVampire)));
    EXPECT_FALSE(Query.IsEmpty());
    // The vampire tag is used in both parts but listed once, and the order is that of first use.
    EXPECT_THAT(Query.GetGameplayTagArray(), testing::ElementsAre(TAG_Combat_Mode_Sword.GetTag(), TAG_Player_IsVampire.GetTag()));
    // With no description given, the text is made from the expression tree, nested parts included.
    // A description passed to BuildQuery takes its place, as the next query shows.
    EXPECT_EQ(Query.GetDescription(), "ALL(ANY(Combat.Mode.Sword, Player.IsVampire), NONE(Player.IsVampire))");
    const FGameplayTagQuery Named = FGameplayTagQuery::BuildQuery(FExpr().AnyTagsMatch().AddTag(TAG_Combat), "In combat");
    EXPECT_EQ(Named.GetDescription(), "In combat");
    // An expression for which no form such as AnyTagsMatch was chosen builds an empty query.
    EXPECT_TRUE(FGameplayTagQuery::BuildQuery(FExpr()).IsEmpty());
}

// The AI vocabulary as the whole program declares it: the plug-in's tags and the two game AI modules' tags, each name
// once, with the parents above them implicit.
#include "Tags/GameplayTagsManager.h"
#include "Tags/NativeGameplayTagModules.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// The whole name is compared because "VantrelAI" is also the beginning of "VantrelAICore"; a
// prefix test would mix the tags of the two modules.
bool IsAIVocabularyModule(std::string_view Module) { return Module == "OstraAI" || Module == "VantrelAICore" || Module == "VantrelAI"; }

TEST(AIProgramVocabularyTest, ThreeModulesDeclareTheTagsOnceEachUnderTheirPlugInNames)
{
    // The map sorts its keys, so the expected pairs below stand in name order, with VantrelAI
    // ahead of VantrelAICore. A new tag in one of the three modules changes that module's number
    // and the total of names.
    std::map<std::string_view, int32> CountPerModule;
    std::map<std::string_view, std::set<std::string_view>> PluginsPerModule;
    std::set<FString> Names;
    for (const FNativeGameplayTag* Native : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        if (IsAIVocabularyModule(Native->GetModuleName()))
        {
            ++CountPerModule[Native->GetModuleName()];
            PluginsPerModule[Native->GetModuleName()].insert(Native->GetPluginName());
            Names.insert(FString(Native->GetTagNameText()));
        }
    }
    EXPECT_THAT(CountPerModule, testing::ElementsAre(testing::Pair("OstraAI", 371), testing::Pair("VantrelAI", 6), testing::Pair("VantrelAICore", 19)));
    EXPECT_THAT(PluginsPerModule["OstraAI"], testing::ElementsAre("OstraAI"));
    EXPECT_THAT(PluginsPerModule["VantrelAICore"], testing::ElementsAre(""));
    EXPECT_THAT(PluginsPerModule["VantrelAI"], testing::ElementsAre(""));
    // The set drops repeated names, so its size reaches 371 + 6 + 19 = 396 only when no name
    // occurs twice among the three modules.
    EXPECT_EQ(Names.size(), 396u);

    // No module of the program declares one of these names a second time, the owners' names included.
    for (const FNativeGameplayTag* Native : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        if (IsAIVocabularyModule(Native->GetModuleName()))
        {
            EXPECT_EQ(GetNativeGameplayTagModules(FName(Native->GetTagNameText(), 0)).size(), 1u) << Native->GetTagNameText();
        }
    }
    // The first part of a tag's name does not tell which module owns it: two of these three names
    // begin with OstraAI but are declared by VantrelAICore.
    EXPECT_THAT(GetNativeGameplayTagModules(FName("OstraAI.CombatMode.Sword")), testing::ElementsAre(FName("VantrelAICore")));
    EXPECT_THAT(GetNativeGameplayTagModules(FName("OstraAI.Weapon.Claws")), testing::ElementsAre(FName("OstraAI")));
    EXPECT_THAT(GetNativeGameplayTagModules(FName("OstraAI.Service.Combat.Pose")), testing::ElementsAre(FName("VantrelAICore")));
}

TEST(NativeTagProgramTest, NoTagNameOfTheWholeProgramIsDeclaredTwice)
{
    // A module that uses another's tag refers to the owner's constant; a second declaration warns at every start.
    std::set<FString> Twice;
    for (const FNativeGameplayTag* Native : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        // Anything but one entry counts, so a name for which the lookup finds no module is
        // reported too. Gathering the names first puts all of them into a single failure message.
        if (GetNativeGameplayTagModules(FName(Native->GetTagNameText(), 0)).size() != 1u)
        {
            Twice.insert(FString(Native->GetTagNameText()));
        }
    }
    EXPECT_THAT(Twice, testing::IsEmpty());
}

TEST(AIProgramVocabularyTest, TheParentsAboveTheTagsAreNeverDeclaredAndMatchTheirChildren)
{
    std::set<FString> Declared;
    for (const FNativeGameplayTag* Native : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        if (IsAIVocabularyModule(Native->GetModuleName()))
        {
            Declared.insert(FString(Native->GetTagNameText()));
        }
    }
    // This list is kept by hand. Declaring one of these tags natively, or adding a tag below a
    // parent that is neither declared nor listed, makes the comparison with Prefixes fail.
    // OstraAI.Event is absent although children of it are listed, so it has to be declared itself.
    const std::set<FString> Implicit = {"AI",
                                        "AI.Behavior",
                                        "OstraAI",
                                        "OstraAI.AP",
                                        "OstraAI.AnimNotify",
                                        "OstraAI.AnimNotify.Combat",
                                        "OstraAI.AnimNotify.Combat.RootMotionScaling",
                                        "OstraAI.BehaviorModifier",
                                        "OstraAI.Def",
                                        "OstraAI.Difficulty",
                                        "OstraAI.Event.AnimNotify",
                                        "OstraAI.Event.Cutscene",
                                        "OstraAI.Event.Follower",
                                        "OstraAI.Event.Item",
                                        "OstraAI.Event.RestrictedArea",
                                        "OstraAI.Event.RiskOfPunishment",
                                        "OstraAI.Event.Transport",
                                        "OstraAI.Event.Transport.AlertArea",
                                        "OstraAI.Event.Transport.GuardArea",
                                        "OstraAI.Event.Transport.HardGuardArea",
                                        "OstraAI.Flag",
                                        "OstraAI.LogicTask.Idle",
                                        "OstraAI.LogicTree",
                                        "OstraAI.Parameter",
                                        "OstraAI.SmartRandomOverride.OpponentStartedAttack",
                                        "OstraAI.Sound",
                                        "OstraAI.Sound.Projectile",
                                        "OstraAI.Status"};
    // Every proper prefix of a declared name is declared or one of the implicit parents, and those are all needed.
    std::set<FString> Prefixes;
    for (const FString& Name : Declared)
    {
        // Cuts the name at each dot in turn. "OstraAI.Weapon.Claws" gives "OstraAI" at position 7
        // and "OstraAI.Weapon" at 14; the full name is never cut out because no dot follows it.
        for (size_t Dot = Name.find('.'); Dot != FString::npos; Dot = Name.find('.', Dot + 1))
        {
            if (!Declared.contains(Name.substr(0, Dot)))
            {
                Prefixes.insert(Name.substr(0, Dot));
            }
        }
    }
    // Equality works both ways: a parent missing from the list fails, and so does a listed parent
    // that is now declared or has lost its last child.
    EXPECT_EQ(Prefixes, Implicit);

    const UGameplayTagsManager& Manager = UGameplayTagsManager::Get();
    for (const FString& Parent : Implicit)
    {
        SCOPED_TRACE(Parent);
        // The manager must hold a node even for a parent that is not declared. The assertion
        // guards the use of Node below and ends the whole test at the first parent without one.
        const FGameplayTagNode* Node = Manager.FindTagNode(FName(std::string_view(Parent), 0));
        ASSERT_NE(Node, nullptr);
        EXPECT_TRUE(GetNativeGameplayTagModules(FName(std::string_view(Parent), 0)).empty());
        const FGameplayTagContainer Below = Manager.RequestGameplayTagChildren(Node->GetCompleteTag());
        // Without children the loop below would check nothing and still pass.
        ASSERT_FALSE(Below.IsEmpty());
        for (const FGameplayTag& Child : Below)
        {
            // MatchesTag accepts a tag at or below the given one, MatchesTagExact only the tag
            // itself. True for the first and false for the second means that the child lies
            // strictly below the parent.
            EXPECT_TRUE(Child.MatchesTag(Node->GetCompleteTag())) << Child.ToString();
            EXPECT_FALSE(Child.MatchesTagExact(Node->GetCompleteTag())) << Child.ToString();
        }
    }
}
} // namespace

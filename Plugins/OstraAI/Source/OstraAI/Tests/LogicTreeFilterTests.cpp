/*
 * Checks how the filter nodes of a logic tree decide, and how a decision shows in the rest of the
 * tree. The tag filters are asked directly while a query's criteria lie on the context's stack.
 * The smart random filter is first driven through its static roll with chosen times and draws,
 * then inside a started tree whose configuration class may replace its parameters. Other tests
 * follow filter results into the statuses a parent sees, or pin labels, icons, colours and
 * validation texts.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Filters.h"
#include "LogicTreeTestNodes.h"
#include "OstraAIConfig.h"
#include "OstraAITags.h"

#include <gmock/gmock.h>

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

class LogicTreeFilterTest : public LogicTreeTest
{
protected:
    // Runs the test inside a query that filters by the tags.
    template <typename TFilter>
    bool MeetsDuringQuery(const TFilter& Filter, std::optional<FGameplayTagContainer> FilterTags)
    {
        FOstraAITreeQueryCriteria Criteria;
        Criteria.FilterTags = std::move(FilterTags);
        // The filter reads the criteria from the context's stack. They must come off again before
        // returning, because tests call this several times on the same context.
        Main->QueryCriteriaStack.Add(Criteria);
        const bool bMeets = Filter.MeetsCriteria(*Main);
        Main->QueryCriteriaStack.RemoveAt(Main->QueryCriteriaStack.Num() - 1);
        return bMeets;
    }
};

struct FTagCase
{
    const char* Name;
    // Absent means a query that carries no filter tags at all, which is a different case from a
    // list that holds none.
    std::optional<std::vector<FGameplayTag>> FilterTags;
    bool bNot;
    bool bPasses;
};

class LogicTreeTagFilterTest : public LogicTreeFilterTest, public testing::WithParamInterface<FTagCase>
{
};

TEST_P(LogicTreeTagFilterTest, ATagFilterTestsTheQuerysTagsByTheTagAndItsDirectParent)
{
    const FTagCase& Case = GetParam();
    FOstraAILogicNode_Filter_Tag Filter;
    Filter.Tag = TAG_OstraAI_Action_Attack_Melee;
    Filter.bNot = Case.bNot;
    std::optional<FGameplayTagContainer> Tags;
    if (Case.FilterTags)
    {
        Tags.emplace();
        for (const FGameplayTag& Tag : *Case.FilterTags)
            Tags->AddTag(Tag);
    }
    EXPECT_EQ(MeetsDuringQuery(Filter, Tags), Case.bPasses);
    // The complex filter of one container of the same tag agrees wherever the tag itself decides.
    FOstraAILogicNode_Filter_ComplexTag Complex;
    Complex.Tags = {FGameplayTagContainer(TAG_OstraAI_Action_Attack_Melee)};
    Complex.bNot = Case.bNot;
    // The unrelated tag is left out, as the two filters are not held to the same answer there. The
    // order of the conditions matters: the list has to exist and hold something before front() may
    // be read.
    if (!Case.FilterTags || Case.FilterTags->empty() || Case.FilterTags->front() != TAG_OstraAI_Action_Generic_Wait)
    {
        EXPECT_EQ(MeetsDuringQuery(Complex, Tags), Case.bPasses);
    }
}

// The filter under test names Attack.Melee. A query for it or for Attack.Melee.Swing passes, one
// for the bare parent Attack fails, and bNot turns the results for Attack.Melee and Attack around.
// Without filter tags the result is a pass even with bNot set, so inversion is not applied there.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogicTreeTagFilterTest,
    testing::Values(FTagCase{"NoQueryPassesEvenInverted", std::nullopt, true, true},
                    FTagCase{"TheTagItself", std::vector<FGameplayTag>{TAG_OstraAI_Action_Attack_Melee}, false, true},
                    FTagCase{"AChildNamesIt", std::vector<FGameplayTag>{TAG_OstraAI_Action_Attack_Melee_Swing}, false, true},
                    FTagCase{"OnlyTheParentFails", std::vector<FGameplayTag>{TAG_OstraAI_Action_Attack}, false, false},
                    FTagCase{"OnlyTheParentInvertedPasses", std::vector<FGameplayTag>{TAG_OstraAI_Action_Attack}, true, true},
                    FTagCase{"AnUnrelatedTagPasses", std::vector<FGameplayTag>{TAG_OstraAI_Action_Generic_Wait}, false, true},
                    FTagCase{"TheTagInvertedFails", std::vector<FGameplayTag>{TAG_OstraAI_Action_Attack_Melee}, true, false}),
    [](const testing::TestParamInfo<FTagCase>& Info) { return Info.param.Name; });

TEST_F(LogicTreeFilterTest, AComplexTagFilterMatchesAnyContainerExactlyOrThroughParents)
{
    FOstraAILogicNode_Filter_ComplexTag Filter;
    FGameplayTagContainer Both(TAG_OstraAI_Action_Attack);
    Both.AddTag(TAG_OstraAI_Action_Generic_Wait);
    Filter.Tags = {Both};
    FGameplayTagContainer Query(TAG_OstraAI_Action_Attack_Melee);
    Query.AddTag(TAG_OstraAI_Action_Generic_Wait);
    EXPECT_TRUE(MeetsDuringQuery(Filter, Query)) << "Attack through Melee's parents";
    // With exact matching a parent no longer counts: the query holds Attack.Melee and
    // Generic.Wait, the container asks for Attack and Generic.Wait. Wait alone is not enough, so a
    // container matches only when all of its tags are found.
    Filter.bExactMatch = true;
    EXPECT_FALSE(MeetsDuringQuery(Filter, Query));
    // Containers are alternatives. The first still fails, but the added one asks for nothing and
    // is met by whatever the query holds, which turns the whole filter to a pass.
    Filter.Tags.push_back(FGameplayTagContainer());
    EXPECT_TRUE(MeetsDuringQuery(Filter, Query)) << "an empty container matches";
    EXPECT_EQ(FOstraAILogicNode_Filter_ComplexTag{}.GetBackgroundColor(), (FColor{255, 255, 255, 255}));
}

// Roll takes the elapsed seconds, a raw draw from 0 to 32767 that is scaled to 0 to 100, and one
// multiplier each for the failure and the success step. A draw passes when it lies below the
// threshold; passing lowers the threshold and failing raises it, so a run of equal results grows
// less likely.
TEST(LogicTreeSmartRandom, ARollMovesTheThresholdAgainstItsResultAndDriftsBackToTheBase)
{
    FOstraAILogicNode_Filter_SmartRandom_InstanceData Data;
    // A draw of 0 lies below the starting 50, so it passes and the success step of 10 brings the
    // threshold to 40. No time has passed, so no drift takes part.
    EXPECT_TRUE(FOstraAILogicNode_Filter_SmartRandom::Roll(Data, 0.0f, 0, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(Data.CurrentThreshold, 40.0f);
    // Ten seconds at 5 a second bring 40 back to 50 (not beyond); the roll of 100 then fails and raises it.
    EXPECT_FALSE(FOstraAILogicNode_Filter_SmartRandom::Roll(Data, 10.0f, 32767, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(Data.LastRoll, 100.0f);
    EXPECT_FLOAT_EQ(Data.CurrentThreshold, 60.0f);
    // A failure multiplier (the block chance's) scales the step; the threshold never leaves [0, 100].
    EXPECT_FALSE(FOstraAILogicNode_Filter_SmartRandom::Roll(Data, 10.0f, 32767, 9.0f, 1.0f));
    EXPECT_FLOAT_EQ(Data.CurrentThreshold, 100.0f);
    EXPECT_TRUE(FOstraAILogicNode_Filter_SmartRandom::Roll(Data, 10.0f, 32766, 1.0f, 20.0f));
    EXPECT_FLOAT_EQ(Data.CurrentThreshold, 0.0f);
    EXPECT_FALSE(FOstraAILogicNode_Filter_SmartRandom::Roll(Data, 10.0f, 0, 1.0f, 1.0f)) << "0 is not below a threshold of 0";

    // A level override replaces the four parameters for its roll: the threshold drifts to its base of 90 within the
    // second at 100 a second, a roll of 70 passes and takes off its own step of 5.
    FOstraAILogicNode_Filter_SmartRandom_InstanceData Plain, Overridden;
    // The fields are the base, the step on failure, the step on success and the drift per second,
    // in that order.
    FSmartRandomOverride Override{90.0f, 0.0f, 5.0f, 100.0f};
    // The cast cuts 22936.9 to 22936, a roll of about 69.997. It fails against the plain base of
    // 50; with the override the threshold rises by 40 in 0.4 of the second to 90, the roll passes
    // and 90 - 5 leaves 85.
    const int32 Seventy = int32(0.7f * 32767.0f);
    EXPECT_FALSE(FOstraAILogicNode_Filter_SmartRandom::Roll(Plain, 1.0f, Seventy, 1.0f, 1.0f));
    EXPECT_TRUE(FOstraAILogicNode_Filter_SmartRandom::Roll(Overridden, 1.0f, Seventy, 1.0f, 1.0f, &Override));
    EXPECT_FLOAT_EQ(Overridden.CurrentThreshold, 85.0f);
}

TEST_F(LogicTreeFilterTest, TheLastTaskStatusFilterReadsTheContextsLastTask)
{
    FOstraAILogicNode_Filter_LastTaskStatus Filter;
    Filter.bSucceeded = false;
    for (const EStatus Last : {EStatus::Failed, EStatus::Stopped, EStatus::Skipped})
    {
        Main->LastTaskStatus = Last;
        EXPECT_TRUE(Filter.MeetsCriteria(*Main)) << int(Last);
    }
    Main->LastTaskStatus = EStatus::Succeeded;
    EXPECT_FALSE(Filter.MeetsCriteria(*Main));
    EXPECT_EQ(Filter.GetLabel(), "Last Task Status: Failed");
}

TEST_F(LogicTreeFilterTest, APassingFilterRunsItsChildrenAndAFailingOneIsNotBegun)
{
    FOstraAILogicNode_Test_Filter_ConstBool Pass;
    Pass.bValue = true;
    Pass.Children = {LTNode("A", EStatus::Succeeded)};
    FOstraAILogicNode_Test_Filter_ConstBool Fail;
    // B would appear in the log if the failing filter were begun; its absence there is what proves
    // that the children are not touched.
    Fail.Children = {LTNode("B", EStatus::Succeeded)};
    FOstraAILogicNode_Test_Filter_ConstBool Inverted;
    Inverted.bAlwaysPass = true;
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {FInstancedStruct::Make(Pass), FInstancedStruct::Make(Fail), FInstancedStruct::Make(Inverted)}));
    StartMain(Root);
    EXPECT_THAT(LTLog(), testing::ElementsAre("begin Root", "begin A", "end A"));
    // The first entry is what Root sees before it has run a child. Then one status follows per
    // filter: Pass succeeded through A, Fail failed, and the childless always-passing one counts
    // as succeeded.
    EXPECT_THAT(Root.Get<FLTTestNode>().SeenChildStatuses, testing::ElementsAre(EStatus::Unset, EStatus::Succeeded, EStatus::Failed, EStatus::Succeeded));
}

TEST(LogicTreeFilterTexts, LabelsBadgesColoursAndIconsOfTheFilterKinds)
{
    FOstraAILogicNode_Filter_Tag Tag;
    EXPECT_EQ(Tag.GetBackgroundColor(), (FColor{255, 255, 255, 255})) << "no tag, no colour";
    Tag.Tag = TAG_OstraAI_Action_Attack_Melee;
    EXPECT_EQ(Tag.GetLabel(), "Attack.Melee");
    EXPECT_EQ(Tag.GetIconName(), FName("OstraGenericTree.Icon.Attack"));
    EXPECT_EQ(OstraAILogicTree::GetIconNameForTag(TAG_OstraAI_CharacterState_Untargetable), FName("OstraGenericTree.Icon.Character"));
    EXPECT_EQ(OstraAILogicTree::GetIconNameForTag(FGameplayTag()), FName("OstraGenericTree.Icon.QuestionMark"));
    Tag.bNot = true;
    Tag.bAlwaysPass = true;
    const auto Badges = Tag.GetBadges();
    ASSERT_EQ(Badges.size(), 2u);
    EXPECT_EQ(Badges[0].first, "ALWAYS");
    EXPECT_EQ(Badges[0].second, (FColor{0x32, 0xCD, 0x32, 0xFF}));
    EXPECT_EQ(Badges[1].first, "NOT");

    FOstraAILogicNode_Filter_ComplexTag Complex;
    FGameplayTagContainer First(TAG_OstraAI_Action_Attack);
    First.AddTag(TAG_OstraAI_CharacterState_Untargetable);
    Complex.Tags = {First, FGameplayTagContainer(TAG_OstraAI_Action_Generic_Wait)};
    EXPECT_EQ(Complex.GetLabel(), "Attack, CharacterState.Untargetable || Generic.Wait");
    EXPECT_EQ(FOstraAILogicNode_Filter_LastTaskStatus{}.GetBackgroundColor(), (FColor{0x90, 0x30, 0xFF, 255}));
    EXPECT_EQ(FOstraAILogicNode_Filter_SomeoneIsHoldingTheTicket{}.GetLabel(), "Someone is Holding the Ticket: OstraAI.Ticket.Standard");

    // The switch is shared by the whole process. Its value is kept and put back at the end, so
    // tests that run later find it as it was.
    const bool bValidating = OstraAILogicTree::IsNodeValidationActive();
    OstraAILogicTree::SetNodeValidationActive(true);
    EXPECT_THAT(FOstraAILogicNode_Filter_Tag{}.ValidateNode(nullptr, false, FString()), testing::HasSubstr("No tag is set\n"));
    EXPECT_THAT(FOstraAILogicNode_Filter_ComplexTag{}.ValidateNode(nullptr, false, FString()), testing::HasSubstr("No tags are set\n"));
    OstraAILogicTree::SetNodeValidationActive(bValidating);
}
} // namespace

#include "LogicTree/Nodes/OstraAILogicNode_Filter_Cooldowns.h"
#include "LogicTree/Nodes/OstraAILogicNode_Include.h"
#include "LogicTree/Nodes/OstraAILogicNode_UseTriggers.h"
#include "LogicTreeServiceFixture.h"
#include "Object/ClassRegistration.h"

namespace
{
TEST(LogicTreeNodeKinds, TriggersFiltersAndIncludesShowTheirKindsColour)
{
    const FColor Trigger{0x10, 0x80, 0x23, 255};
    const FColor Filter{0x90, 0x30, 0xFF, 255};
    const FColor Include{0xF0, 0x4F, 0x05, 255};
    EXPECT_EQ(FOstraAILogicNode_Trigger{}.GetBackgroundColor(), Trigger);
    EXPECT_EQ(FOstraAILogicNode_UseTriggers{}.GetBackgroundColor(), Trigger);
    EXPECT_EQ(FOstraAILogicNode_UseExternalTriggers{}.GetBackgroundColor(), Trigger);
    EXPECT_EQ(FOstraAILogicNode_Filter_Cooldown{}.GetBackgroundColor(), Filter);
    EXPECT_EQ(FOstraAILogicNode_Filter_SmartRandom{}.GetBackgroundColor(), Filter);
    EXPECT_EQ(FOstraAILogicNode_Include{}.GetBackgroundColor(), Include);
    EXPECT_EQ(FOstraAILogicNode_FinalizedInclude{}.GetBackgroundColor(), Include);
}

} // namespace

// Answers a level override of steps 0 for one tag, and records who asked for which tag.
class USmartRandomOverrideTestConfig : public UOstraAIConfig
{
    QS_CLASS(USmartRandomOverrideTestConfig, UOstraAIConfig)
public:
    std::optional<FSmartRandomOverride> GetSmartRandomOverride(UOstraAIStub* Stub, const FGameplayTag& Tag) const override
    {
        Asked().push_back({Stub, Tag});
        return Tag == TAG_OstraAI_SmartRandomOverride_OpponentStartedAttack_GuardChange ? std::optional(FSmartRandomOverride{100.0f, 0.0f, 0.0f, 0.0f}) : std::nullopt;
    }
    // Static, because the configuration is handed over as a class and the test never holds the
    // instance that gets asked. The list therefore outlives a test and has to be cleared before
    // each start.
    static std::vector<std::pair<UOstraAIStub*, FGameplayTag>>& Asked()
    {
        static std::vector<std::pair<UOstraAIStub*, FGameplayTag>> List;
        return List;
    }
};
QS_IMPLEMENT_CLASS(USmartRandomOverrideTestConfig, "OstraAITests")

namespace
{
struct FLevelOverrideCase
{
    const char* Name;
    bool bOverride;
    FGameplayTag Tag;
    // After the rolls of the start (no time passes): the override's steps of 0 leave the threshold at its first 50,
    // the data's own steps move it.
    bool bUnmoved;
};

class LogicTreeSmartRandomLevelTest : public LogicTreeServiceTest, public testing::WithParamInterface<FLevelOverrideCase>
{
};

// The filter asks the agent's configuration for the override of its tag only when its data says so, and rolls with
// what it answers; a tag the configuration does not know leaves the data's own parameters.
TEST_P(LogicTreeSmartRandomLevelTest, ALevelOverrideFromTheConfigurationReplacesTheRollsParameters)
{
    const FLevelOverrideCase& Case = GetParam();
    USmartRandomOverrideTestConfig::Asked().clear();
    Definition->Config = USmartRandomOverrideTestConfig::StaticClass();
    FOstraAILogicNode_Filter_SmartRandom_InstanceData Data;
    Data.bOverrideBasedOnLevel = Case.bOverride;
    Data.LevelOverrideTag = Case.Tag;
    // Steps that no handful of rolls can sum to 0.
    Data.IncreaseOnFailure = 7.0f;
    // A zero sum would need at least three failures and seven passes, ten rolls in all: 3 * 7 - 7
    // * 3 = 0. A shorter run moves the threshold off 50.
    Data.DecreaseOnSuccess = 3.0f;
    FOstraAILogicNode_Filter_SmartRandom Filter;
    Filter.Children = {LTServiceFixture::Task("Held", EStatus::Running)};
    // Root 0 > Idle 1 > Walk 2 > filter 3 > Held 4
    FOstraAIService_LogicTree& Service = Start({LTNode("Root", std::nullopt, {LTServiceFixture::Phase("Idle", true, {LTServiceFixture::Behavior("Walk", true, {FInstancedStruct::Make(Filter)})})})},
                                               0.0f, [&Data](UOstraGenericTree& Tree) {
                                                   // The index is taken before the push, when the size
                                                   // is still the position the new template will get.
                                                   // Key 3 is the filter's id in the tree sketched
                                                   // above, so a node added in front of it would need
                                                   // another key.
                                                   Tree.InstanceDataIndices[3] = uint16(Tree.InstanceDataTemplates.size());
                                                   Tree.InstanceDataTemplates.push_back(FInstancedStruct::Make(Data));
                                               });
    FOstraAINodeHandle Handle;
    Handle.Id = 3;
    const FOstraAILogicNode* Node = Service.FindNodeByHandle(Handle);
    ASSERT_NE(Node, nullptr);
    const auto* Rolled = Service.Executor->GetMainContext()->GetNodeInstanceData<FOstraAILogicNode_Filter_SmartRandom_InstanceData>(*Node);
    ASSERT_NE(Rolled, nullptr);
    ASSERT_GE(Rolled->LastRoll, 0.0f) << "the push rolled";
    // The tree's searches at the start test the filter too; each test asks.
    EXPECT_EQ(USmartRandomOverrideTestConfig::Asked().empty(), !Case.bOverride);
    for (const auto& [AskedBy, Tag] : USmartRandomOverrideTestConfig::Asked())
    {
        EXPECT_EQ(AskedBy, Stub);
        EXPECT_EQ(Tag, Case.Tag);
    }
    // The comparison can be exact, as steps of 0 leave 50 unchanged. The override's base of 100
    // does not show either, because its drift per second is 0.
    EXPECT_EQ(Rolled->CurrentThreshold == 50.0f, Case.bUnmoved) << Rolled->CurrentThreshold;
}

// The second case is asked and gets no answer, the third is never asked although its tag has an
// override. Both must roll with the steps of 7 and 3, so both move the threshold.
INSTANTIATE_TEST_SUITE_P(Cases, LogicTreeSmartRandomLevelTest,
                         testing::Values(FLevelOverrideCase{"Overridden", true, TAG_OstraAI_SmartRandomOverride_OpponentStartedAttack_GuardChange, true},
                                         FLevelOverrideCase{"UnknownTag", true, TAG_OstraAI_SmartRandomOverride, false},
                                         FLevelOverrideCase{"NotAsked", false, TAG_OstraAI_SmartRandomOverride_OpponentStartedAttack_GuardChange, false}),
                         [](const testing::TestParamInfo<FLevelOverrideCase>& Info) { return Info.param.Name; });

TEST_F(LogicTreeServiceTest, ChangingToTheCurrentBehaviourAnswersFalseAndClearsThePendingRequest)
{
    FOstraAIService_LogicTree& Service = Start(StandardRoots());
    // A pending change to Rest suspends the main behaviour. Asking for Walk, which is already
    // current, is answered with false, yet it has an effect: it withdraws the request for Rest and
    // lifts the suspension.
    ASSERT_TRUE(Service.Proxy->BP_ChangeBehavior("Rest"));
    EXPECT_EQ(Service.PendingBehavior, FName("Rest"));
    EXPECT_TRUE(Board()->bMainBehaviorSuspended);
    EXPECT_FALSE(Service.Proxy->BP_ChangeBehavior("Walk"));
    EXPECT_TRUE(Service.PendingBehavior.IsNone());
    EXPECT_FALSE(Board()->bMainBehaviorSuspended);
}
} // namespace

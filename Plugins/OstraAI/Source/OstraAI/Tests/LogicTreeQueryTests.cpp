/*
 * Walks small logic trees built in memory and compares the labels of the nodes found, in walk
 * order. Filter and Tagged build nodes whose answers the test chooses. Most tests hand them to the
 * fixture's Run, which walks a tree twice through Walk and checks that labels, evaluation log and
 * reports agree. The walks share one query coroutine, so each has to leave its criteria stack
 * empty. The log and the module's reports build up across walks, so a test that checks them after
 * a second tree clears them in between.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_FilterBase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "LogicTree/OstraAILogicTreeQuery.h"
#include "LogicTreeTestNodes.h"
#include "OstraAITags.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// A filter that logs its evaluation and answers bPasses.
struct FLTQueryFilter : FOstraAILogicNode_FilterBase
{
    QS_DERIVED_STRUCT(FLTQueryFilter, FOstraAILogicNode_FilterBase)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return Label; }
    // The log entry is written before the answer is given, so a test can tell a filter that failed
    // from one that was skipped.
    bool MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const override
    {
        LTLog().push_back("eval " + Label);
        return bPasses;
    }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    FString Label;
    bool bPasses = true;
};

// A leaf carrying an action tag.
struct FLTQueryTagged : FLTTestNode
{
    QS_DERIVED_STRUCT(FLTQueryTagged, FLTTestNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // This is the tag that the tag rules and PruneTags compare, so a test steers them by setting
    // Tag.
    FGameplayTag GetTypeTag() const override { return Tag; }
    FGameplayTag Tag;
};

QS_IMPLEMENT_STRUCT(FLTQueryFilter, "OstraAITests")
QS_IMPLEMENT_STRUCT(FLTQueryTagged, "OstraAITests")

namespace
{
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using namespace OstraAILogicTreeQuery;

// With a null Operator the filter starts a chain of its own. With And or Or it joins the filter
// before it among its siblings. Children go into the filter itself, which makes them the branch it
// guards.
FInstancedStruct Filter(const std::string& Label, bool bPasses, const UScriptStruct* Operator = nullptr, std::vector<FInstancedStruct> Children = {})
{
    FLTQueryFilter Node;
    Node.Label = Label;
    Node.bPasses = bPasses;
    Node.Children = std::move(Children);
    if (Operator)
    {
        // The operator's type is all that counts here, so a default instance of the struct is
        // enough.
        Node.Decorators.push_back(FInstancedStruct(Operator));
    }
    return FInstancedStruct::Make(Node);
}

// A Chance of 0 adds no decorator at all, so the node is left out of the chance weights instead of
// multiplying them by 0.
FInstancedStruct Tagged(const std::string& Label, FGameplayTag Tag, std::vector<FInstancedStruct> Children = {}, int32 Chance = 0)
{
    FLTQueryTagged Node;
    Node.Label = Label;
    Node.Tag = Tag;
    Node.Children = std::move(Children);
    if (Chance)
    {
        FOstraAILogicNodeDecorator_RandomChance Decorator;
        Decorator.Chance = Chance;
        Node.Decorators.push_back(FInstancedStruct::Make(Decorator));
    }
    return FInstancedStruct::Make(Node);
}

std::vector<std::string> Labels(const std::vector<FOstraAITreeQueryResult>& Results)
{
    std::vector<std::string> Out;
    for (const auto& Result : Results)
    {
        // A result with an empty path shows up as "?" in the failed comparison instead of reading
        // past the end of the path.
        Out.push_back(Result.Path.empty() ? "?" : Result.Path.back()->GetLabel());
    }
    return Out;
}

// Queries run in the MAIN coroutine of a query instance.
class LogicTreeQueryTest : public LogicTreeTest
{
protected:
    void SetUp() override
    {
        LogicTreeTest::SetUp();
        Query.Mode = EOstraAILogicTree_Processing_Mode::Query;
        Query.Service = &Service;
        QueryMain = Query.CreateCoroutine(FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), EOstraAILogicTree_CoroutineScope::Unset, nullptr);
    }
    void TearDown() override
    {
        // Query points at the base fixture's Service, so it is torn down before the base fixture
        // is.
        Query.Teardown();
        LogicTreeTest::TearDown();
    }
    // Walks twice: with the nodes answering for themselves, then with the facts a prepared tree records, which must
    // find, evaluate and report the same.
    std::vector<std::string> Run(FInstancedStruct& Root, const FOstraAITreeQueryCriteria& Criteria)
    {
        FOstraAILogicNode& RootNode = Root.GetMutable<FOstraAILogicNode>();
        // Chain rules look up parents, so the links have to be in place before the first walk.
        LTLinkParents(RootNode);
        SetWalkFacts(RootNode, false);
        // The log may already hold entries. Both walks start from this copy, so the second must
        // append exactly what the first did.
        const std::vector<std::string> Before = LTLog();
        const std::vector<std::string> Found = Walk(RootNode, Criteria);
        const std::vector<std::string> Log = LTLog();
        const std::vector<FString> Reported = Reports();
        LTLog() = Before;
        // The first walk's reports were read without such a copy, so reports left over from before
        // Run would make the comparison at its end fail. Callers clear them first. Afterwards the
        // reports of one walk remain, which is why tests can count them without doubling.
        Module()->ClearReports();
        SetWalkFacts(RootNode, true);
        EXPECT_EQ(Walk(RootNode, Criteria), Found);
        EXPECT_EQ(LTLog(), Log);
        EXPECT_EQ(Reports(), Reported);
        // The tree goes back to answering for itself, as the caller had it after the first pass.
        SetWalkFacts(RootNode, false);
        return Found;
    }
    std::vector<std::string> Walk(const FOstraAILogicNode& Root, const FOstraAITreeQueryCriteria& Criteria)
    {
        std::vector<FOstraAITreeQueryResult> Results;
        QueryTree(&Root, *QueryMain, Criteria, Results);
        // QueryTree has to take its criteria off the stack again, also when a walk finds nothing,
        // or the next walk on the same coroutine would start with them.
        EXPECT_TRUE(QueryMain->QueryCriteriaStack.IsEmpty());
        return Labels(Results);
    }
    // The tree and the service's aliases.
    void SetWalkFacts(FOstraAILogicNode& Root, bool bRecorded)
    {
        std::vector<FOstraAILogicNode*> Pending{&Root};
        // Aliases are reached through links and not as children of Root, so they are queued by
        // themselves. Otherwise a walk following a link would mix recorded and unrecorded nodes.
        // The service hands them out as const, hence the cast.
        for (const FOstraAILogicNode* Alias : Service.Aliases)
            Pending.push_back(const_cast<FOstraAILogicNode*>(Alias));
        while (!Pending.empty())
        {
            FOstraAILogicNode* Node = Pending.back();
            Pending.pop_back();
            if (bRecorded)
                Node->RecordWalkFacts();
            else
                Node->WalkFacts = 0;
            for (FInstancedStruct& Child : Node->Children)
                if (FOstraAILogicNode* ChildNode = Child.GetMutablePtr<FOstraAILogicNode>())
                    Pending.push_back(ChildNode);
        }
    }
    FOstraAILogicTree_ProcessingInstance Query;
    std::shared_ptr<FOstraAILogicTree_ExecutionContext> QueryMain;
};

// The chain reads F1 And F2 Or S from left to right. S holds the branch X, so X is found when the
// whole chain passes, while After stands outside the chain and is found in each case. With F1
// false, F2 cannot change the And and is skipped, and S decides. With F1 and F2 both true, S is
// not asked.
TEST_F(LogicTreeQueryTest, ACompoundFilterChainEvaluatesOnlyWhatItsOperatorsNeed)
{
    struct FCase
    {
        bool F1, F2, S;
        std::vector<std::string> Evaluated;
        std::vector<std::string> Found;
    };
    const FCase Cases[] = {
        {true, true, false, {"eval F1", "eval F2"}, {"X", "After"}},
        {true, false, true, {"eval F1", "eval F2", "eval S"}, {"X", "After"}},
        {false, true, false, {"eval F1", "eval S"}, {"After"}},
        {false, true, true, {"eval F1", "eval S"}, {"X", "After"}},
    };
    for (const FCase& Case : Cases)
    {
        // Run keeps entries that were there before it, so without this the log would also hold the
        // previous case's evaluations.
        LTLog().clear();
        FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt,
                                             {Filter("F1", Case.F1), Filter("F2", Case.F2, FOstraAILogicNodeDecorator_And::StaticStruct()),
                                              Filter("S", Case.S, FOstraAILogicNodeDecorator_Or::StaticStruct(), {LTNode("X")}), LTNode("After")}));
        EXPECT_EQ(Run(Root, {}), Case.Found) << Case.F1 << Case.F2 << Case.S;
        EXPECT_EQ(LTLog(), Case.Evaluated) << Case.F1 << Case.F2 << Case.S;
    }
}

// A broken chain counts as not passing even though its filters answer true. Leaf has no children
// and the next filter has no operator to join it, so it guards nothing. First carries an And with
// no filter before it. Both are reported, and the walk goes on with the siblings.
TEST_F(LogicTreeQueryTest, MalformedFilterChainsAreReportedAndFilteredOut)
{
    FInstancedStruct& Plain = Keep(LTNode("Root", std::nullopt, {Filter("Leaf", true), Filter("Loose", true, nullptr, {LTNode("Below")}), LTNode("After")}));
    // The loose filter has children, so it is a filter of its own and its branch is walked.
    EXPECT_THAT(Run(Plain, {}), ElementsAre("Below", "After"));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("[UOstraAILogicTreeSchema::CanProcessNode] [Id = 0, Name = "));
    EXPECT_THAT(Reports()[0], HasSubstr("] Non compound filter without children [-1 | Leaf]"));

    Module()->ClearReports();
    FInstancedStruct& Leading = Keep(LTNode("Root", std::nullopt, {Filter("First", true, FOstraAILogicNodeDecorator_And::StaticStruct()), LTNode("After")}));
    EXPECT_THAT(Run(Leading, {}), ElementsAre("After"));
    EXPECT_THAT(Reports(), ElementsAre(HasSubstr("UOstraAILogicTreeSchema::CanProcessNode: First compound condition node shouldn't have logical operators")));
}

// A node that matches the stop rule ends the descent there and becomes a candidate; without a stop
// rule the candidates are the leaves. The accept rule then decides which candidates are kept. With
// HasTag as accept rule alone, the leaves Attack and Other are reached and Attack is kept.
TEST_F(LogicTreeQueryTest, MatchModesDecideWhatStopsTheWalkAndWhatIsKept)
{
    // Root(test) > Seq(tagged Sequence) > [Attack(tagged Attack.Melee), Other(test)]
    auto Tree = [this] {
        // Each call builds a new tree, and Keep holds it after the lambda returns, so the pointer
        // stays usable.
        return &Keep(LTNode("Root", std::nullopt,
                            {Tagged("Seq", TAG_OstraAI_Action_Sequence, {Tagged("Attack", TAG_OstraAI_Action_Attack), LTNode("Other")})}));
    };
    using EMode = EOstraAITreeQueryMatchMode;
    struct FCase
    {
        std::optional<EMode> Stop;
        std::optional<EMode> Accept;
        // Exempts the node the walk starts from. Under NotTypeDerived, Root matches at once and is
        // the result. With the exemption the walk passes Root, then Seq and Attack, which are of
        // the type, and keeps Other.
        bool bNotAtStart;
        std::vector<std::string> Found;
    };
    // Types: the tagged struct; tags: Action.Attack.Melee and Sequence (HasTag takes the parent Action.Attack,
    // HasTagExact does not).
    const FCase Cases[] = {
        {std::nullopt, std::nullopt, false, {"Attack", "Other"}},
        {EMode::TypeExact, EMode::TypeExact, false, {"Seq"}},
        {EMode::TypeDerived, std::nullopt, false, {"Seq"}},
        {std::nullopt, EMode::TypeExactInChain, false, {"Attack", "Other"}},
        {std::nullopt, EMode::TypeDerivedInChain, false, {"Attack", "Other"}},
        {EMode::TypeExactInChain, std::nullopt, false, {"Attack", "Other"}},
        {EMode::HasTag, EMode::HasTag, false, {"Seq"}},
        {std::nullopt, EMode::HasTag, false, {"Attack"}},
        {std::nullopt, EMode::HasTagExact, false, {}},
        {EMode::NotTypeDerived, EMode::NotTypeDerived, false, {"Root"}},
        {EMode::NotTypeDerived, EMode::NotTypeDerived, true, {"Other"}},
    };
    for (const FCase& Case : Cases)
    {
        FOstraAITreeQueryCriteria Criteria;
        // Seq and Attack are of this struct; Root and Other are plain test nodes. Seq is of the
        // type itself, yet a TypeExactInChain stop passes over it and the walk goes on to Attack
        // and Other.
        Criteria.NodeTypes = std::vector<const UScriptStruct*>{FLTQueryTagged::StaticStruct()};
        // The criteria hold the child tag Attack.Melee while the node Attack carries the parent
        // tag Attack. HasTag matches because a container counts the parents of its tags, and
        // HasTagExact finds no equal tag.
        Criteria.MatchTags = FGameplayTagContainer(TAG_OstraAI_Action_Attack_Melee);
        Criteria.MatchTags->AddTag(TAG_OstraAI_Action_Sequence);
        if (Case.Stop)
            Criteria.StopRule = FOstraAITreeQueryRule{*Case.Stop, Case.bNotAtStart};
        if (Case.Accept)
            Criteria.AcceptRule = FOstraAITreeQueryRule{*Case.Accept, Case.bNotAtStart};
        // In the failure message 99 marks a rule that was not set.
        EXPECT_EQ(Run(*Tree(), Criteria), Case.Found) << int(Case.Stop.value_or(EMode(99))) << "/" << int(Case.Accept.value_or(EMode(99)));
    }
}

// Calls QueryTree directly, because Run gives labels and this test needs the paths. Leaf is the
// one result: Off is disabled, which hides Hidden as well, and the Sequence tag prunes Seq
// together with InSeq.
TEST_F(LogicTreeQueryTest, PathsPruningAndDisabledBranches)
{
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {LTNode("Mid", std::nullopt, {LTNode("Leaf")}), LTNode("Off", std::nullopt, {LTNode("Hidden")}),
                                                               Tagged("Seq", TAG_OstraAI_Action_Sequence, {LTNode("InSeq")})}));
    LTChild(Root, 1).bEnabled = false;
    FOstraAITreeQueryCriteria Criteria;
    Criteria.bIgnoreFilters = true;
    Criteria.PruneTags = FGameplayTagContainer(TAG_OstraAI_Action_Sequence);
    LTLinkParents(Root.GetMutable<FOstraAILogicNode>());
    std::vector<FOstraAITreeQueryResult> Results;
    QueryTree(Root.GetPtr<FOstraAILogicNode>(), *QueryMain, Criteria, Results);
    ASSERT_EQ(Results.size(), 1u);
    std::vector<std::string> Path;
    for (const FOstraAILogicNode* Node : Results[0].Path)
        Path.push_back(Node->GetLabel());
    EXPECT_THAT(Path, ElementsAre("Root", "Mid", "Leaf"));
    // By default a result is told by its path, and Node stays null.
    EXPECT_EQ(Results[0].Node, nullptr);

    // With the root as PathRoot the path leaves it out, so Root, Mid, Leaf shrinks from three
    // nodes to two.
    Criteria.PathRoot = Root.GetPtr<FOstraAILogicNode>();
    Criteria.bNodeOnly = false;
    Results.clear();
    QueryTree(Root.GetPtr<FOstraAILogicNode>(), *QueryMain, Criteria, Results);
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Path.size(), 2u);

    Criteria.bNodeOnly = true;
    Results.clear();
    QueryTree(Root.GetPtr<FOstraAILogicNode>(), *QueryMain, Criteria, Results);
    ASSERT_EQ(Results.size(), 1u);
    // In node-only mode the path holds one entry, and Node names the node found.
    EXPECT_EQ(Results[0].Path.size(), 1u);
    EXPECT_EQ(Results[0].Node->GetLabel(), "Leaf");
}

// The alias Loop holds Inner and a link back to Loop. A link already open on the current path is
// reported and not entered again, but the guard does not last beyond that path, so the second link
// of the root yields Inner once more.
TEST_F(LogicTreeQueryTest, AliasLinksAreFollowedAndALoopIsEnteredOnce)
{
    FOstraAILogicNode_Subtree Back;
    Back.NodeReference.LinkedAlias = "Loop";
    FOstraAILogicNode_Alias Alias;
    Alias.Name = "Loop";
    Alias.Children = {LTNode("Inner"), FInstancedStruct::Make(Back)};
    FInstancedStruct& AliasEntry = Keep(FInstancedStruct::Make(Alias));
    // Run links parents below Root, and the alias lies outside it. The links are made on the kept
    // copy, since that is the one the service points to.
    LTLinkParents(AliasEntry.GetMutable<FOstraAILogicNode>());
    Service.Aliases = {AliasEntry.GetPtr<FOstraAILogicNode>()};
    // Maps the alias name to its position in Aliases, so the two have to be set together.
    Service.AliasIndex = {{FName("Loop"), 0}};

    FOstraAILogicNode_Subtree Entry;
    Entry.NodeReference.LinkedAlias = "Loop";
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {FInstancedStruct::Make(Entry), FInstancedStruct::Make(Entry)}));
    FOstraAITreeQueryCriteria Criteria;
    Criteria.bFollowAliasLinks = true;
    // Both links of the root are walked; each walk stops where the alias leads back into itself.
    EXPECT_THAT(Run(Root, Criteria), ElementsAre("Inner", "Inner"));
    EXPECT_EQ(Reports().size(), 2u);
    EXPECT_THAT(Reports()[0], HasSubstr("Alias Loop leads back into itself"));

    Module()->ClearReports();
    // Without bFollowAliasLinks a link is a leaf and is found itself, so the loop is never entered
    // and nothing is reported.
    EXPECT_THAT(Run(Root, {}), ElementsAre("Subtree: Loop", "Subtree: Loop"));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LogicTreeQueryTest, AChainRuleLooksUpTheParentsANodeHasNotThePathThatReachedIt)
{
    // Root > [Link -> alias Shared > Inner, Own > Deep]: Inner's parent is the alias, not the link the walk came through.
    FOstraAILogicNode_Alias Alias;
    Alias.Name = "Shared";
    Alias.Children = {LTNode("Inner")};
    FInstancedStruct& AliasEntry = Keep(FInstancedStruct::Make(Alias));
    LTLinkParents(AliasEntry.GetMutable<FOstraAILogicNode>());
    Service.Aliases = {AliasEntry.GetPtr<FOstraAILogicNode>()};
    Service.AliasIndex = {{FName("Shared"), 0}};
    FOstraAILogicNode_Subtree Link;
    Link.NodeReference.LinkedAlias = "Shared";
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {FInstancedStruct::Make(Link), Tagged("Own", FGameplayTag(), {LTNode("Deep")})}));
    struct FCase
    {
        const UScriptStruct* Type;
        std::vector<std::string> Found;
    };
    const FCase Cases[] = {
        {FOstraAILogicNode_Alias::StaticStruct(), {"Inner"}},
        {FOstraAILogicNode_Subtree::StaticStruct(), {}},
        {FLTQueryTagged::StaticStruct(), {"Deep"}},
    };
    for (const FCase& Case : Cases)
    {
        FOstraAITreeQueryCriteria Criteria;
        Criteria.bFollowAliasLinks = true;
        Criteria.NodeTypes = std::vector<const UScriptStruct*>{Case.Type};
        Criteria.AcceptRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::TypeExactInChain};
        EXPECT_EQ(Run(Root, Criteria), Case.Found) << Case.Type->GetName();
    }
}

// Covers the helpers that work without a query coroutine. ForEachNode visits a parent before its
// children and a whole branch before the next sibling.
TEST_F(LogicTreeQueryTest, VisitorsWeightsAndPathSearch)
{
    FInstancedStruct& Root = Keep(LTNode("Root", std::nullopt, {LTNode("A", std::nullopt, {LTNode("A1"), LTNode("A2")}), LTNode("B")}));
    LTLinkParents(Root.GetMutable<FOstraAILogicNode>());
    std::vector<std::string> Visited;
    ForEachNode(Root.GetPtr<FOstraAILogicNode>(), [&](const FOstraAILogicNode& Node) { Visited.push_back(Node.GetLabel()); });
    EXPECT_THAT(Visited, ElementsAre("Root", "A", "A1", "A2", "B"));
    EXPECT_TRUE(AllNodesMatch(*Root.GetPtr<FOstraAILogicNode>(), [](const FOstraAILogicNode& Node) { return !Node.GetLabel().empty(); }));
    // One mismatch deep in the tree, at A2, is enough to make the answer false.
    EXPECT_FALSE(AllNodesMatch(*Root.GetPtr<FOstraAILogicNode>(), [](const FOstraAILogicNode& Node) { return Node.GetLabel() != "A2"; }));

    // Chances 5 (above), 2 (parent, first of two), 3 (the node): 30.
    FInstancedStruct& Chances = Keep(Tagged("Top", FGameplayTag(), {Tagged("Parent", FGameplayTag(), {Tagged("Node", FGameplayTag(), {}, 3)}, 2)}, 5));
    FOstraAILogicNodeDecorator_RandomChance Second;
    Second.Chance = 7;
    // The parent now holds the chances 2 and 7, and the first one counts: 5 * 2 * 3 = 30, where
    // using the second would give 5 * 7 * 3 = 105.
    Chances.GetMutable<FOstraAILogicNode>().Children[0].GetMutable<FOstraAILogicNode>().Decorators.push_back(FInstancedStruct::Make(Second));
    LTLinkParents(Chances.GetMutable<FOstraAILogicNode>());
    const FOstraAILogicNode& Parent = *Chances.Get<FOstraAILogicNode>().Children[0].GetPtr<FOstraAILogicNode>();
    EXPECT_FLOAT_EQ(GetChanceWeight(*Parent.Children[0].GetPtr<FOstraAILogicNode>()), 30.0f);

    FOstraAITreeQueryResult Result;
    // The path is put together by hand from two trees, as the search looks at nothing but its
    // entries. Root is not of the tagged type, so Parent is the first match.
    Result.Path = {Root.GetPtr<FOstraAILogicNode>(), &Parent};
    EXPECT_EQ(FindFirstInPathOfType(Result, FLTQueryTagged::StaticStruct()), &Parent);
    EXPECT_EQ(FindFirstInPathOfType(Result, FOstraAILogicNode_FilterBase::StaticStruct()), nullptr);
}
} // namespace

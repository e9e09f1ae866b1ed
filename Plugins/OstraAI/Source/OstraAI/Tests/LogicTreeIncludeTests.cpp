/*
 * Checks how an include node is filled with numbered copies of another tree's nodes, and how old
 * assets are brought up to date. The tests build small trees in memory, mostly run one operation
 * on the outer tree (prepare, resolve or upgrade) and then read the include's IncludeTree, where
 * copies, instance data and bindings end up. Ids for copies and hooks come from one counter that
 * goes on after the including tree's own ids, and the expected numbers rely on that. Reports
 * gather in the module, so the fixture clears them before each test.
 */
#include "Actions/OstraAIAssetTreeSchema.h"
#include "Core/Log.h"
#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "LogicTree/Nodes/OstraAILogicNode_Include.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "LogicTree/OstraAILogicTreeSchema.h"
#include "LogicTreeTestNodes.h"
#include "Object/Property.h"
#include "OstraGenericTreePreparation.h"

#include <gmock/gmock.h>

namespace
{
using testing::ElementsAre;
using EIncluded = EOstraGenericTreeIncludedNodeType;

// The first word is never zero, so even GuidOf(0) is a valid Guid; a Guid of zeros stands for no
// anchor in the hooks below.
FGuid GuidOf(uint32 N) { return FGuid{0xA0u, 0, 0, N}; }

FInstancedStruct Node(const std::string& Label, uint32 Id, std::vector<FInstancedStruct> Children = {})
{
    FInstancedStruct Entry = LTNode(Label, std::nullopt, std::move(Children));
    // The Guid is built from the id and the label's length: A with id 0 gets GuidOf(1000), One
    // with id 0 gets GuidOf(3000). Labels of equal length under the same id therefore share a
    // Guid, so nodes within one tree need different ids. Includes count from 90000 to stay clear
    // of this range.
    Entry.GetMutable<FLTTestNode>().Id = FOstraAINodeHandle{Id, GuidOf(Id + 1000 * uint32(Label.size()))};
    return Entry;
}

FInstancedStruct Include(uint32 Id, UOstraGenericTree* Tree, std::vector<FOstraAI_HookData> Hooks = {})
{
    FOstraAILogicNode_Include Include;
    Include.Id = FOstraAINodeHandle{Id, GuidOf(90000 + Id)};
    Include.IncludeTree.Tree = Tree;
    Include.IncludeTree.HookedNodes = std::move(Hooks);
    return FInstancedStruct::Make(Include);
}

FOstraAILogicNode_Include& AsInclude(FInstancedStruct& Entry) { return Entry.GetMutable<FOstraAILogicNode_Include>(); }

std::vector<std::pair<FString, uint32>> LabelsAndIds(const std::vector<FInstancedStruct>& List)
{
    std::vector<std::pair<FString, uint32>> Out;
    for (const FInstancedStruct& Entry : List)
    {
        const FOstraAILogicNode& N = Entry.Get<FOstraAILogicNode>();
        Out.emplace_back(N.GetLabel(), N.Id.Id);
    }
    return Out;
}

class LogicTreeIncludeTest : public testing::Test
{
protected:
    void SetUp() override { Module()->ClearReports(); }
    void TearDown() override
    {
        for (UOstraGenericTree* Tree : Trees)
            Tree->MarkAsGarbage();
    }
    static FOstraAIModule* Module() { return static_cast<FOstraAIModule*>(FModuleManager::Get().LoadModule("OstraAI")); }
    static std::vector<FString> Reports() { return {Module()->GetReports().begin(), Module()->GetReports().end()}; }
    // Makes a rooted asset and remembers it for TearDown. Version 3 is the one the upgrade leads
    // to, so a tree made with the default is left alone by it; the upgrade tests pass 2.
    UOstraGenericTree* Tree(const char* Name, std::vector<FInstancedStruct> Roots, int32 Version = 3)
    {
        UOstraGenericTree* Asset = NewObject<UOstraGenericTree>(nullptr, nullptr, FName(Name));
        Asset->AddToRoot();
        Asset->RootNodes = std::move(Roots);
        Asset->AssetVersion = Version;
        Asset->SchemaClass = UOstraAILogicTreeSchema::StaticClass();
        Trees.push_back(Asset);
        return Asset;
    }
    std::vector<UOstraGenericTree*> Trees;
};

TEST_F(LogicTreeIncludeTest, IncludedCopiesTakeIdsAfterTheIncludingTreeDepthFirstThroughNestedIncludes)
{
    UOstraGenericTree* Deep = Tree("LT_Deep", {Node("X", 0)});
    UOstraGenericTree* Inner = Tree("LT_Inner", {Node("A", 0, {Node("B", 1)}), Include(2, Deep)});
    UOstraGenericTree* Outer = Tree("LT_Outer", {Node("R", 0), Include(1, Inner), Node("S", 2)});
    OstraGenericTree::PrepareTree(*Outer);

    FOstraAILogicNode_Include& Inc = AsInclude(Outer->RootNodes[1]);
    // The outer tree uses ids 0 to 2, so copies start at 3. Depth first gives A 3, its child B 4,
    // then the nested include 5 and the content of that include, X, 6.
    EXPECT_THAT(LabelsAndIds(Inc.IncludeTree.RootNodes), ElementsAre(std::pair<FString, uint32>{"A", 3}, std::pair<FString, uint32>{"Include Tree: LT_Deep", 5}));
    const FOstraAILogicNode& A = Inc.IncludeTree.RootNodes[0].Get<FOstraAILogicNode>();
    EXPECT_EQ(A.Children[0].Get<FOstraAILogicNode>().Id.Id, 4u);
    EXPECT_EQ(A.IncludedNodeType, EIncluded::Included);
    // Copies at the top of an include have the include node itself as their parent.
    EXPECT_EQ(A.Parent, &Inc);
    FOstraAILogicNode_Include& Nested = AsInclude(Inc.IncludeTree.RootNodes[1]);
    EXPECT_THAT(LabelsAndIds(Nested.IncludeTree.RootNodes), ElementsAre(std::pair<FString, uint32>{"X", 6}));
    EXPECT_TRUE(Inc.IdRemap.empty());
    EXPECT_TRUE(Nested.IdRemap.empty());
    // The included assets keep their own nodes as authored.
    EXPECT_EQ(Inner->RootNodes[0].Get<FOstraAILogicNode>().Id.Id, 0u);
    EXPECT_EQ(Inner->RootNodes[0].Get<FOstraAILogicNode>().IncludedNodeType, EIncluded::NotIncluded);
    // The nested include was expanded in its copy; the one in the asset stays without content, so
    // another tree can include the asset and number its copies afresh.
    EXPECT_TRUE(AsInclude(Inner->RootNodes[1]).IncludeTree.RootNodes.empty());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LogicTreeIncludeTest, BrokenIncludesAreReported)
{
    // Authored children on an include of a tree: the tree must be saved again, the children go.
    UOstraGenericTree* Inner = Tree("LT_Small", {Node("A", 0)});
    FInstancedStruct WithChildren = Include(0, Inner);
    AsInclude(WithChildren).Children.push_back(Node("Stray", 9));
    UOstraGenericTree* Outer = Tree("LT_Resave", {WithChildren});
    OstraGenericTree::PrepareTree(*Outer);
    FOstraAILogicNode_Include& Resaved = AsInclude(Outer->RootNodes[0]);
    EXPECT_TRUE(Resaved.Children.empty());
    EXPECT_EQ(Resaved.IncludeTree.RootNodes.size(), 1u);
    EXPECT_THAT(Reports(), ElementsAre("LT_Resave Logic Generic Tree needs to be resaved!"));

    // No tree: reported, no content, and asking for children says so.
    Module()->ClearReports();
    FInstancedStruct Entry = Include(0, nullptr);
    FOstraAILogicNode_Include& NoTree = AsInclude(Entry);
    uint32 Counter = 5;
    // The counter is passed by reference and moves on with each copied node. With no tree nothing
    // is copied, so 5 stays 5. The last argument is the silent switch, off here so that the report
    // is made.
    NoTree.FinalizeInclude(Counter, nullptr, false);
    EXPECT_EQ(Counter, 5u);
    // This query makes the second report by itself, so it has to run before the reports are
    // compared.
    EXPECT_EQ(NoTree.GetNumChildren(nullptr), 0);
    EXPECT_THAT(Reports(), ElementsAre("Include Node (" + GuidOf(90000).ToString() + ") has no include specified!",
                                       "Detected include without children: Include Tree: None | "));
}

TEST_F(LogicTreeIncludeTest, AnIncludeOfItselfIsReportedAsACycleAndLeftWithoutATree)
{
    // The tree cannot name itself while it is being built, so the include starts without a tree
    // and gets it in the next line.
    UOstraGenericTree* Loop = Tree("LT_Loop", {Node("A", 0), Include(1, nullptr)});
    AsInclude(Loop->RootNodes[1]).IncludeTree.Tree = Loop;
    UOstraGenericTree* Outer = Tree("LT_Around", {Include(0, Loop)});
    OstraGenericTree::PrepareTree(*Outer);
    // Outer > Loop (A, include of Loop: the cycle).
    FOstraAILogicNode_Include& First = AsInclude(Outer->RootNodes[0]);
    // The first level of Loop is expanded, as Loop is not yet being worked on when Outer reaches
    // it. The inner include meets Loop while it still is, so the expansion stops there: two
    // entries, A and an include with no content.
    ASSERT_EQ(First.IncludeTree.RootNodes.size(), 2u);
    EXPECT_TRUE(AsInclude(First.IncludeTree.RootNodes[1]).IncludeTree.RootNodes.empty());
    EXPECT_THAT(Reports(), ElementsAre("[FOstraAILogicNode_Include::FinalizeInclude] LT_Loop includes LT_Loop, which is already being finalised above it: "
                                       "the include is left without a tree."));
}

// Anchor names the node that a Fixed hook goes under or that an Up or Down hook goes beside; left
// at zeros, a Fixed hook goes into the include's top list. FixedID is the position a Fixed hook
// asks for. The Guid is set apart from the label, because bindings name the inserted node by it.
FOstraAI_HookData Hook(EHookType Type, const std::string& Label, uint32 Guid, FGuid Anchor = FGuid(), uint32 FixedID = 0)
{
    FOstraAI_HookData Data;
    Data.Type = Type;
    Data.FixedID = FixedID;
    Data.LinkedGuid = Anchor;
    Data.Version = CurrentHookVersion;
    Data.Data = LTNode(Label);
    Data.Data.GetMutable<FLTTestNode>().Id.Guid = GuidOf(Guid);
    return Data;
}

TEST_F(LogicTreeIncludeTest, HooksLandWhereTheySayAndTheirBindingsNameTheInsertedNode)
{
    UOstraGenericTree* Inner = Tree("LT_Hooked", {Node("A", 0, {Node("B", 1), Node("C", 2)}), Node("D", 3)});
    // Anchors are given as Guids of the authored nodes, since the ids change with each include and
    // cannot name a node from outside.
    const FGuid B = Inner->RootNodes[0].Get<FOstraAILogicNode>().Children[0].Get<FOstraAILogicNode>().Id.Guid;
    const FGuid C = Inner->RootNodes[0].Get<FOstraAILogicNode>().Children[1].Get<FOstraAILogicNode>().Id.Guid;
    const FGuid A = Inner->RootNodes[0].Get<FOstraAILogicNode>().Id.Guid;
    // F1 and F2 ask for positions 7 and 9 in a list of two, so both land at its end. Up and Down
    // say on which side the anchor lies: U comes right after B, Dn right before C.
    std::vector<FOstraAI_HookData> Hooks = {Hook(EHookType::Fixed, "F1", 1, FGuid(), 7), Hook(EHookType::Fixed, "F2", 2, FGuid(), 9),
                                            Hook(EHookType::Fixed, "F0", 3, A, 0), Hook(EHookType::Up, "U", 4, B),
                                            Hook(EHookType::Down, "Dn", 5, C)};
    // Hooks[3] is U, so both the instance data and the binding must follow that hook to the id it
    // receives, 6.
    Hooks[3].InstancedData = FInstancedStruct::Make(FOstraAILogicNode_InstanceData{});
    Hooks[3].BindingHookData.Target = GuidOf(4);
    UOstraGenericTree* Outer = Tree("LT_Hooking", {Include(0, Inner, Hooks)});
    OstraGenericTree::PrepareTree(*Outer);

    FOstraAILogicNode_Include& Inc = AsInclude(Outer->RootNodes[0]);
    // Copies 1..4; hooks from the last: Dn 5, U 6, F0 7, F2 8, F1 9. Two Fixed hooks past the end land after the
    // entries there and keep their order (the position leaves out what is already hooked); F0 goes first under A.
    EXPECT_THAT(LabelsAndIds(Inc.IncludeTree.RootNodes),
                ElementsAre(std::pair<FString, uint32>{"A", 1}, std::pair<FString, uint32>{"D", 4}, std::pair<FString, uint32>{"F1", 9},
                            std::pair<FString, uint32>{"F2", 8}));
    const FOstraAILogicNode& NodeA = Inc.IncludeTree.RootNodes[0].Get<FOstraAILogicNode>();
    EXPECT_THAT(LabelsAndIds(NodeA.Children),
                ElementsAre(std::pair<FString, uint32>{"F0", 7}, std::pair<FString, uint32>{"B", 2}, std::pair<FString, uint32>{"U", 6},
                            std::pair<FString, uint32>{"Dn", 5}, std::pair<FString, uint32>{"C", 3}));
    EXPECT_EQ(NodeA.Children[2].Get<FOstraAILogicNode>().IncludedNodeType, EIncluded::Hooked);
    EXPECT_EQ(NodeA.Children[2].Get<FOstraAILogicNode>().Parent, &NodeA);

    const auto Bound = std::find_if(Inc.IncludeTree.BindingData.begin(), Inc.IncludeTree.BindingData.end(),
                                    [](const FOstraGenericTreeBindingData& Data) { return Data.Target == GuidOf(4); });
    ASSERT_NE(Bound, Inc.IncludeTree.BindingData.end());
    EXPECT_EQ(Bound->TargetIndex, 6u);
    ASSERT_EQ(Inc.IncludeTree.InstanceDataIndices.count(6), 1u);
    // LT_Hooked brings no instance data, so the hook's is the first template of the include and
    // gets index 0.
    EXPECT_EQ(Inc.IncludeTree.InstanceDataIndices.at(6), 0);
}

TEST_F(LogicTreeIncludeTest, DataOfNodesTheIncludedAssetDoesNotHaveIsSkippedWithAReport)
{
    UOstraGenericTree* Inner = Tree("LT_Stale", {Node("A", 0)});
    Inner->InstanceDataTemplates = {FInstancedStruct::Make(FOstraAILogicNode_InstanceData{}), FInstancedStruct::Make(FOstraAILogicNode_InstanceData{})};
    // Only node 0 exists; its copy gets id 2, after R 0 and the include 1, so the key moves from 0
    // to 2 while the template index stays 0. The entries for 42 have no copy to move to and are
    // dropped, with one report each for data and bindings.
    Inner->InstanceDataIndices = {{0, 0}, {42, 1}};
    FOstraGenericTreeBindingData Known;
    Known.TargetIndex = 0;
    FOstraGenericTreeBindingData Unknown;
    Unknown.TargetIndex = 42;
    Inner->BindingData = {Known, Unknown};
    UOstraGenericTree* Outer = Tree("LT_StaleUser", {Node("R", 0), Include(1, Inner)});
    OstraGenericTree::PrepareTree(*Outer);

    const FOstraAILogicNode_Include& Inc = AsInclude(Outer->RootNodes[1]);
    EXPECT_EQ(Inc.IncludeTree.InstanceDataIndices, (std::map<uint32, uint16>{{2, 0}}));
    ASSERT_EQ(Inc.IncludeTree.BindingData.size(), 1u);
    EXPECT_EQ(Inc.IncludeTree.BindingData[0].TargetIndex, 2u);
    EXPECT_THAT(Reports(), ElementsAre("[FOstraAILogicNode_Include::FinalizeInclude] LT_Stale: instance data of node 42 skipped, the asset has no such node.",
                                       "[FOstraAILogicNode_Include::FinalizeInclude] LT_Stale: bindings of node 42 skipped, the asset has no such node."));
}

TEST_F(LogicTreeIncludeTest, ResolvingIncludesRefusesACycleOrAHookWithoutItsNodeAndAnnouncesASoundTreesCounts)
{
    struct FAnnounced
    {
        const UOstraGenericTree* Tree;
        int32 Nodes, FromIncludes;
    };
    std::vector<FAnnounced> Announced;
    const FDelegateHandle Handle = OstraGenericTree::OnTreeFinalized().AddLambda(
        [&](const UOstraGenericTree& Finalized, int32 Nodes, int32 FromIncludes) { Announced.push_back({&Finalized, Nodes, FromIncludes}); });
    UOstraGenericTree* Inner = Tree("LT_Rounds", {Node("A", 0, {Node("B", 1)})});
    const FGuid B = Inner->RootNodes[0].Get<FOstraAILogicNode>().Children[0].Get<FOstraAILogicNode>().Id.Guid;
    UOstraGenericTree* Loop = Tree("LT_Again", {Node("L", 0), Include(1, nullptr)});
    AsInclude(Loop->RootNodes[1]).IncludeTree.Tree = Loop;
    // Its anchor B exists, so the missing node is the only thing that can get this hook refused.
    FOstraAI_HookData Empty = Hook(EHookType::Up, "E", 3, B);
    Empty.Data = FInstancedStruct();
    // Refusal holds only the start of the message, as the text for the lost anchor goes on after
    // the words given here.
    const struct
    {
        const char* Name;
        UOstraGenericTree* Included;
        std::vector<FOstraAI_HookData> Hooks;
        const char* Refusal; // none: sound
    } Cases[] = {
        {"LT_Sound", Inner, {Hook(EHookType::Up, "U", 1, B)}, nullptr},
        {"LT_Cycle", Loop, {}, "LT_Again includes LT_Again, which includes it in turn (an include cycle)"},
        {"LT_LostAnchor", Inner, {Hook(EHookType::Down, "D", 2, GuidOf(777))}, "a hook into LT_Rounds names node "},
        {"LT_EmptyHook", Inner, {Empty}, "a hook into LT_Rounds carries no node"},
    };
    for (const auto& Case : Cases)
    {
        FLogCapture Log;
        // Emptied for each case, or the announcement of the sound tree would count against the
        // refusals that follow.
        Announced.clear();
        UOstraGenericTree* Outer = Tree(Case.Name, {Node("R", 0, {Include(1, Case.Included, Case.Hooks)})});
        OstraGenericTree::ResolveIncludes(*Outer);
        if (!Case.Refusal)
        {
            EXPECT_FALSE(Outer->IsRefused()) << Outer->GetRefusal();
            // R and the include, the copies of A and B, and the hooked U.
            ASSERT_EQ(Announced.size(), 1u);
            EXPECT_EQ(Announced[0].Tree, Outer);
            EXPECT_EQ(Announced[0].Nodes, 5);
            EXPECT_EQ(Announced[0].FromIncludes, 3);
            continue;
        }
        EXPECT_THAT(Outer->GetRefusal(), testing::StartsWith(Case.Refusal)) << Case.Name;
        EXPECT_TRUE(Announced.empty()) << Case.Name;
        EXPECT_TRUE(Log.Contains(FString(Case.Name) + ": the tree is refused: " + Case.Refusal)) << Case.Name;
    }
    OstraGenericTree::OnTreeFinalized().Remove(Handle);
    EXPECT_FALSE(Inner->IsRefused()) << "the included tree is not the one refused";
}

// --- the schema ---

TEST_F(LogicTreeIncludeTest, AVersionTwoMainCoroutineBecomesADefaultBehaviourInjectOnce)
{
    // A coroutine counts as the main one by its flag or by a name such as MAIN_Freezer, which has
    // no flag set here. Both become an inject; the decorator called Side must stay a coroutine at
    // its old place in the list.
    FInstancedStruct Root = Node("R", 0, {Node("C", 1)});
    FOstraAILogicNodeDecorator_Coroutine Main;
    Main.bMain = true;
    FOstraAILogicNodeDecorator_Coroutine Freezer;
    Freezer.Name = "MAIN_Freezer";
    FOstraAILogicNodeDecorator_Coroutine Other;
    Other.Name = "Side";
    Root.GetMutable<FOstraAILogicNode>().Decorators = {FInstancedStruct::Make(Main), FInstancedStruct::Make(Other)};
    LTChild(Root, 0).Decorators = {FInstancedStruct::Make(Freezer)};
    UOstraGenericTree* Old = Tree("LT_Old", {Root}, 2);
    OstraGenericTree::UpgradeOldAsset(*Old);
    EXPECT_EQ(Old->AssetVersion, 3);
    const FOstraAILogicNode& R = Old->RootNodes[0].Get<FOstraAILogicNode>();
    ASSERT_TRUE(R.Decorators[0].GetPtr<FOstraAILogicNodeDecorator_BehaviorInject>());
    EXPECT_EQ(R.Decorators[0].Get<FOstraAILogicNodeDecorator_BehaviorInject>().Name, FName("Default"));
    EXPECT_EQ(R.Decorators[1].GetScriptStruct(), FOstraAILogicNodeDecorator_Coroutine::StaticStruct());
    EXPECT_TRUE(R.Children[0].Get<FOstraAILogicNode>().Decorators[0].GetPtr<FOstraAILogicNodeDecorator_BehaviorInject>());

    // At version 3 a main coroutine stays what it is.
    Old->RootNodes[0].GetMutable<FOstraAILogicNode>().Decorators[0] = FInstancedStruct::Make(Main);
    // The same decorator that was converted above is put back, so only the version differs between
    // the two runs.
    OstraGenericTree::UpgradeOldAsset(*Old);
    EXPECT_EQ(Old->RootNodes[0].Get<FOstraAILogicNode>().Decorators[0].GetScriptStruct(), FOstraAILogicNodeDecorator_Coroutine::StaticStruct());
}

TEST_F(LogicTreeIncludeTest, AnOldIncludeFixesUpItsHookedNodesAndTheIncludedTreesOwnIncludes)
{
    // Gives an entry a main coroutine as its first decorator. Upgraded looks at exactly that slot
    // and does not check that it exists, so it may be called only on entries that passed through
    // here.
    auto WithMain = [](FInstancedStruct Entry) {
        FOstraAILogicNodeDecorator_Coroutine Main;
        Main.bMain = true;
        Entry.GetMutable<FOstraAILogicNode>().Decorators = {FInstancedStruct::Make(Main)};
        return Entry;
    };
    // Hides the Hook function above for this test. It fills in Data alone and leaves type, version
    // and anchor at their defaults.
    auto Hook = [&](const char* Label, uint32 Id) {
        FOstraAI_HookData Made;
        Made.Data = WithMain(Node(Label, Id));
        return Made;
    };
    auto Upgraded = [](const FInstancedStruct& Entry) {
        return Entry.Get<FOstraAILogicNode>().Decorators[0].GetPtr<FOstraAILogicNodeDecorator_BehaviorInject>() != nullptr;
    };
    UOstraGenericTree* Deep = Tree("LT_FixDeep", {WithMain(Node("D", 0))}, 2);
    UOstraGenericTree* Inner = Tree("LT_FixInner", {Node("A", 0, {Include(1, Deep, {Hook("DH", 5)})})}, 2);
    UOstraGenericTree* Outer = Tree("LT_FixOuter", {Node("R", 0, {Include(1, Inner, {Hook("H", 7)}), Include(2, nullptr, {Hook("N", 8)})})}, 2);
    // Only Outer is passed in. Inner and Deep reach version 3 through the includes that name them:
    // Outer's include brings in its hook H and Inner, and Inner's include does the same for DH and
    // Deep.
    OstraGenericTree::UpgradeOldAsset(*Outer);

    std::vector<FInstancedStruct>& OuterIncludes = Outer->RootNodes[0].GetMutable<FOstraAILogicNode>().Children;
    EXPECT_TRUE(Upgraded(AsInclude(OuterIncludes[0]).IncludeTree.HookedNodes[0].Data)) << "the include's own hook";
    EXPECT_FALSE(Upgraded(AsInclude(OuterIncludes[1]).IncludeTree.HookedNodes[0].Data)) << "an include without a tree does nothing";
    EXPECT_EQ(Inner->AssetVersion, 3);
    FOstraAILogicNode_Include& Nested = AsInclude(Inner->RootNodes[0].GetMutable<FOstraAILogicNode>().Children[0]);
    EXPECT_TRUE(Upgraded(Nested.IncludeTree.HookedNodes[0].Data)) << "the included tree's own include, in turn";
    EXPECT_EQ(Deep->AssetVersion, 3);
    EXPECT_TRUE(Upgraded(Deep->RootNodes[0]));

    // Two old trees that include each other are each upgraded once, and the walk ends.
    UOstraGenericTree* Left = Tree("LT_FixLeft", {Node("L", 0)}, 2);
    UOstraGenericTree* Right = Tree("LT_FixRight", {Include(0, Left)}, 2);
    // The ring is closed only now, because Left has to exist before Right can name it.
    Left->RootNodes[0].GetMutable<FOstraAILogicNode>().Children.push_back(Include(1, Right));
    OstraGenericTree::UpgradeOldAsset(*Left);
    EXPECT_EQ(Left->AssetVersion, 3);
    EXPECT_EQ(Right->AssetVersion, 3);
}

TEST_F(LogicTreeIncludeTest, IncludedBindingsAreTheIncludesOwnAndAnAssetTreesIncludesHaveNone)
{
    FInstancedStruct Entry = Include(1, nullptr);
    FLogCapture Log;
    const auto* Logic = Cast<UOstraAILogicTreeSchema>(UOstraAILogicTreeSchema::StaticClass()->GetDefaultObject());
    // The pointer has to be the include's own list and not a copy, since it is handed out to be
    // written through. The list is IncludeTreeBindingData; BindingData beside it, which the
    // preparation fills, is a separate one.
    EXPECT_EQ(Logic->GetMutableIncludedBindingData(Entry), &AsInclude(Entry).IncludeTree.IncludeTreeBindingData);
    FInstancedStruct Plain = Node("P", 2);
    EXPECT_EQ(Logic->GetMutableIncludedBindingData(Plain), nullptr);
    EXPECT_FALSE(Log.Contains("Pure virtual not implemented")) << "the logic-tree schema answers it";
    const auto* Assets = Cast<UOstraAIAssetTreeSchema>(UOstraAIAssetTreeSchema::StaticClass()->GetDefaultObject());
    EXPECT_EQ(Assets->GetMutableIncludedBindingData(Entry), nullptr);
    EXPECT_FALSE(Log.Contains("Pure virtual not implemented")) << "a real answer, not a missing operation";
}

TEST_F(LogicTreeIncludeTest, TheSchemaAnswersNeutrallyForEntriesThatHoldNoLogicNode)
{
    const UOstraAILogicTreeSchema& Schema = *Cast<UOstraAILogicTreeSchema>(UOstraAILogicTreeSchema::StaticClass()->GetDefaultObject());
    // One entry is empty and one holds a struct of another kind. The schema must look at the held
    // type before it reads node fields, or the second entry would be read as something it is not.
    for (FInstancedStruct Entry : {FInstancedStruct(), FInstancedStruct::Make(FOstraAILogicNode_InstanceData{})})
    {
        EXPECT_EQ(Schema.GetNodeId(Entry), -1);
        EXPECT_FALSE(Schema.GetNodeGuid(Entry).IsValid());
        EXPECT_FALSE(Schema.IsNodeEnabled(Entry));
        EXPECT_EQ(Schema.GetNodeChildren(Entry), nullptr);
        EXPECT_EQ(Schema.GetHookData(Entry), nullptr);
        EXPECT_FALSE(Schema.IsIncludeNode(Entry));
        EXPECT_EQ(Schema.GetNodeColor(Entry), (FColor{0, 0, 0, 255}));
        EXPECT_EQ(Schema.GetNodeInstanceDataType(Entry), nullptr);
        EXPECT_EQ(Schema.GetPropertyValuePtr(Entry, "bEnabled"), nullptr);
    }
    // A real node at the end shows that the answers above come from the entry and are not fixed.
    FInstancedStruct Logic = Node("L", 4);
    EXPECT_EQ(Schema.GetNodeId(Logic), 4);
    EXPECT_EQ(Schema.GetNodeBaseStruct(), FOstraAILogicNode::StaticStruct());
}

TEST_F(LogicTreeIncludeTest, ThePresentationQueriesOfANode)
{
    const UOstraAILogicTreeSchema& Schema = *Cast<UOstraAILogicTreeSchema>(UOstraAILogicTreeSchema::StaticClass()->GetDefaultObject());
    EXPECT_TRUE(Schema.IsAliasStruct(FOstraAILogicNode_Alias::StaticStruct()));
    EXPECT_FALSE(Schema.IsAliasStruct(FOstraAILogicNode_Include::StaticStruct()));
    EXPECT_FALSE(Schema.IsAliasStruct(FOstraAILogicNode::StaticStruct()));
    EXPECT_FALSE(Schema.IsAliasStruct(nullptr));

    // Offset only for a node one of whose decorators is a logical operator (a derived one counts).
    const struct
    {
        // A coroutine in front of the Or shows that more than the first decorator is looked at;
        // the last case shows that the base operator itself counts too.
        std::vector<FInstancedStruct> Decorators;
        bool bOffset;
    } Cases[] = {
        {{}, false},
        {{FInstancedStruct::Make(FOstraAILogicNodeDecorator_Coroutine{})}, false},
        {{FInstancedStruct::Make(FOstraAILogicNodeDecorator_Coroutine{}), FInstancedStruct::Make(FOstraAILogicNodeDecorator_Or{})}, true},
        {{FInstancedStruct::Make(FOstraAILogicNodeDecorator_LogicalOperator{})}, true},
    };
    for (const auto& Case : Cases)
    {
        FInstancedStruct Logic = Node("L", 1);
        Logic.GetMutable<FOstraAILogicNode>().Decorators = Case.Decorators;
        const std::optional<std::array<float, 4>> Offset = Schema.GetNodeOffset(Logic);
        ASSERT_EQ(Offset.has_value(), Case.bOffset) << Case.Decorators.size();
        if (Offset)
            EXPECT_EQ(*Offset, (std::array<float, 4>{0.0f, -4.0f, 0.0f, 0.0f}));
        EXPECT_FALSE(Schema.GetNodeOptionalValue(Logic).has_value());
        EXPECT_FALSE(Schema.GetNodeOptionalList(Logic).has_value());
    }
    // An Or standing alone is a decorator and not a node, so it gets no offset, although the same
    // struct earns one for the node that carries it.
    FInstancedStruct NotANode = FInstancedStruct::Make(FOstraAILogicNodeDecorator_Or{});
    EXPECT_FALSE(Schema.GetNodeOffset(NotANode).has_value());
}

// Both halves are needed: an id of 5 fails with a Guid of zeros, and a good Guid fails with
// InvalidId. A single non-zero word is enough to make the Guid valid.
TEST(LogicTreeSchema, AHandleIsValidWithAnIdAndANonZeroGuid)
{
    EXPECT_FALSE(UOstraAILogicTree_BlueprintFunctionLibrary::IsValid(FOstraAINodeHandle{}));
    EXPECT_FALSE(UOstraAILogicTree_BlueprintFunctionLibrary::IsValid(FOstraAINodeHandle{5, FGuid()}));
    EXPECT_TRUE(UOstraAILogicTree_BlueprintFunctionLibrary::IsValid(FOstraAINodeHandle{5, FGuid{0, 0, 0, 1}}));
    EXPECT_FALSE(UOstraAILogicTree_BlueprintFunctionLibrary::IsValid(FOstraAINodeHandle{FOstraAINodeHandle::InvalidId, FGuid{0, 0, 0, 1}}));
}

TEST_F(LogicTreeIncludeTest, SetPropertyValueWritesOnlyASourceOfThePropertysType)
{
    const UOstraAILogicTreeSchema& Schema = *Cast<UOstraAILogicTreeSchema>(UOstraAILogicTreeSchema::StaticClass()->GetDefaultObject());
    FInstancedStruct Logic = Node("L", 4);
    const bool bOff = false;
    // Null is the answer when the value was written. An entry that holds nothing is handed back
    // instead, as the last line checks.
    EXPECT_EQ(Schema.SetPropertyValue(Logic, "bEnabled", &bOff, &PropertyTypeOf<bool>()), nullptr);
    EXPECT_FALSE(Logic.Get<FOstraAILogicNode>().bEnabled);

    // A Guid takes 16 bytes, far more than the bool it is aimed at, so copying it unchecked would
    // overwrite what lies behind bExpanded. The type is compared first: the field keeps its true
    // and one report is made.
    const FGuid Wide{1, 2, 3, 4};
    Schema.SetPropertyValue(Logic, "bExpanded", &Wide, &PropertyTypeOf<FGuid>());
    EXPECT_TRUE(Logic.Get<FOstraAILogicNode>().bExpanded);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], testing::StartsWith("[UOstraAILogicTreeSchema::SetPropertyValue] LTTestNode: the value for bExpanded is a"));

    FInstancedStruct Empty;
    EXPECT_EQ(Schema.SetPropertyValue(Empty, "bEnabled", &bOff, &PropertyTypeOf<bool>()), &Empty);
}
} // namespace

namespace
{
// Values are given as text and converted for the property they are aimed at. The priority flag is
// for a value that must apply before a nested include is expanded.
FOstraAI_Include_OverriddenData Value(const FString& Text, bool bPriority = false)
{
    FOstraAI_Include_OverriddenData Data;
    Data.Data = Text;
    Data.bHasPriority = bPriority;
    return Data;
}

TEST_F(LogicTreeIncludeTest, OverridesWriteTheCopyOrTheIncludesTemplateAndAddTheirBindings)
{
    FInstancedStruct Leaf = Node("N", 0);
    Leaf.GetMutable<FLTTestNode>().bTypedData = true;
    const FGuid LeafGuid = Leaf.Get<FOstraAILogicNode>().Id.Guid;
    UOstraGenericTree* Inner = Tree("LT_Overridden", {Leaf});
    FLTTestData Template;
    Template.Int = 1;
    Inner->InstanceDataTemplates = {FInstancedStruct::Make(Template)};
    Inner->InstanceDataIndices = {{0, 0}};

    FOstraAI_Include_Override Override;
    // Overrides are found by the Guid of the node in the included tree. The start of each path
    // picks the target: Data for the node's own fields, InstanceData for its instance data
    // template.
    FOstraAI_Include_OverrideData& Data = Override.MapToOverrides[LeafGuid];
    Data.OverriddenList["InstanceData.Int"] = Value("5");
    // The node has no such field. The values around it must still arrive.
    Data.OverriddenList["Data.Missing"] = Value("1");
    // The older form: converted once before it applies.
    Data.Overridden["Data.bExpanded"] = "False";
    Data.BindingOverrideData.Target = LeafGuid;
    FInstancedStruct IncludeEntry = Include(1, Inner);
    AsInclude(IncludeEntry).IncludeTree.OveriddenParams = {Override};
    UOstraGenericTree* Outer = Tree("LT_Overriding", {Node("R", 0), IncludeEntry});
    OstraGenericTree::PrepareTree(*Outer);

    FOstraAILogicNode_Include& Inc = AsInclude(Outer->RootNodes[1]);
    const FOstraAILogicNode& Copy = Inc.IncludeTree.RootNodes[0].Get<FOstraAILogicNode>();
    EXPECT_FALSE(Copy.bExpanded);
    EXPECT_EQ(Copy.IncludedNodeType, EIncluded::Overridden);
    // The include works on its own copy of the template, so 5 shows here while the asset keeps 1
    // for whoever else includes it.
    EXPECT_EQ(Inc.IncludeTree.InstanceDataTemplates[0].Get<FLTTestData>().Int, 5);
    EXPECT_EQ(Inner->InstanceDataTemplates[0].Get<FLTTestData>().Int, 1);
    EXPECT_TRUE(Inc.bOverridesPrepared);
    ASSERT_FALSE(Inc.IncludeTree.BindingData.empty());
    // R is 0 and the include 1, so the copy gets 2, and the added binding must point there and not
    // to the leaf's authored id 0.
    EXPECT_EQ(Inc.IncludeTree.BindingData[0].TargetIndex, 2u);

    // Finalised again silently: the values apply, the copy stays Included.
    uint32 Counter = 2;
    Inc.FinalizeInclude(Counter, nullptr, true);
    EXPECT_FALSE(Inc.IncludeTree.RootNodes[0].Get<FOstraAILogicNode>().bExpanded);
    EXPECT_EQ(Inc.IncludeTree.RootNodes[0].Get<FOstraAILogicNode>().IncludedNodeType, EIncluded::Included);
}

TEST_F(LogicTreeIncludeTest, APriorityOverrideOfANestedIncludesTreeExpandsTheOtherAsset)
{
    UOstraGenericTree* First = Tree("LT_First", {Node("One", 0)});
    UOstraGenericTree* Second = Tree("LT_Second", {Node("Two", 0)});
    UOstraGenericTree* Middle = Tree("LT_Middle", {Include(0, First)});
    const FGuid Nested = Middle->RootNodes[0].Get<FOstraAILogicNode>().Id.Guid;
    FOstraAI_Include_Override Override;
    // The nested include's tree has to be exchanged before its content is copied; applied later,
    // the copy would still hold One from LT_First. An object is written as its path name in
    // quotes.
    Override.MapToOverrides[Nested].OverriddenList["Data.IncludeTree.Tree"] = Value("\"" + Second->GetPathName() + "\"", true);
    FInstancedStruct IncludeEntry = Include(0, Middle);
    AsInclude(IncludeEntry).IncludeTree.OveriddenParams = {Override};
    UOstraGenericTree* Outer = Tree("LT_Top", {IncludeEntry});
    OstraGenericTree::PrepareTree(*Outer);

    FOstraAILogicNode_Include& NestedCopy = AsInclude(AsInclude(Outer->RootNodes[0]).IncludeTree.RootNodes[0]);
    EXPECT_EQ(NestedCopy.IncludeTree.Tree, Second);
    ASSERT_EQ(NestedCopy.IncludeTree.RootNodes.size(), 1u);
    EXPECT_EQ(NestedCopy.IncludeTree.RootNodes[0].Get<FOstraAILogicNode>().GetLabel(), "Two");
    // Only the copy was redirected; the include stored in LT_Middle still names LT_First.
    EXPECT_EQ(AsInclude(Middle->RootNodes[0]).IncludeTree.Tree, First);
}
} // namespace

namespace
{
TEST_F(LogicTreeIncludeTest, IncludeValidationNamesHooksThatRepeatAGuidCarryNothingOrMissTheirAnchor)
{
    UOstraGenericTree* Inner = Tree("LT_Validated", {Node("A", 0)});
    // No data is set and the type is left at its default, which the message below shows as Fixed.
    FOstraAI_HookData Empty;
    Empty.LinkedGuid = GuidOf(77);
    // The list holds three faults: two hooks that share GuidOf(5), one without data, and one whose
    // anchor GuidOf(404) is not in LT_Validated.
    std::vector<FOstraAI_HookData> Hooks = {Hook(EHookType::Fixed, "H", 5), Hook(EHookType::Fixed, "H", 5), Empty,
                                            Hook(EHookType::Up, "Lost", 6, GuidOf(404))};
    FInstancedStruct Entry = Include(0, Inner, Hooks);
    const FString Text = Entry.Get<FOstraAILogicNode_Include>().ValidateNode(Inner, false, FString());
    const FString Header = "[FOstraAILogicNode::ValidateNode]\n[Node Type: OstraAILogicNode_Include][Node Guid: " + GuidOf(90000).ToString() +
                           "][Tree Version: 3]\nErrors:\n";
    // The messages do not follow the order of the hooks: the lost anchor comes first, then the
    // missing data, then the repeated Guid, which is named once for the pair. The version in the
    // header is that of the tree passed in.
    EXPECT_EQ(Text, Header + "Hook (Type: Up, Guid: " + GuidOf(6).ToString() + ") has not found his parent " + GuidOf(404).ToString() + " in path {}\n" +
                        "One of hooks (Type: Fixed, Path: {}, Linked to: " + GuidOf(77).ToString() + ") has no data\n" + "Hook (Type: Fixed, Guid: " +
                        GuidOf(5).ToString() + ", Path: {}) has doubled Guid");
    EXPECT_TRUE(Reports().empty());

    // An include that came from another tree is not validated again.
    AsInclude(Entry).IncludedNodeType = EIncluded::Included;
    EXPECT_EQ(Entry.Get<FOstraAILogicNode_Include>().ValidateNode(Inner, false, FString()), "");
}
} // namespace

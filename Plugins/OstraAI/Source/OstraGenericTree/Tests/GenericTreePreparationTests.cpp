/*
 * Checks tree preparation and node search against a test schema that counts the calls it gets: the
 * version upgrade, the linking of includes, the registration of nodes, FindNode and the rebinding
 * of data paths. The fixture builds small trees with MakeTestTree, runs one step or the whole of
 * PrepareTree on them, then reads the counters and pointers that the schema left in the nodes. The
 * order in which nodes are fixed up goes to FixUpOrder on the one schema object that the tests
 * share. The last test uses no tree and works on reflected structures declared beside it.
 */
#include "GenericTreeTestSchema.h"
#include "OstraGenericTreePreparation.h"

#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{

// Holds the trees of one test, so that a test can build several and leave their disposal to
// TearDown.
class GenericTreePreparationTest : public testing::Test
{
protected:
    // FixUpOrder lives on the shared schema object and outlasts a test; without clearing, the
    // exact list comparisons would see nodes of earlier tests.
    void SetUp() override { TestSchema().FixUpOrder.clear(); }
    void TearDown() override
    {
        // The trees are objects made outside the test's scope, so they are marked for collection
        // here; no test may keep a pointer to one beyond its own end.
        for (UOstraGenericTree* Tree : Trees)
            Tree->MarkAsGarbage();
    }
    // Version 3 is the version the test schema upgrades to, so a tree built without a version
    // counts as current and gets no fix-up.
    UOstraGenericTree* Tree(std::vector<FInstancedStruct> Roots, int32 Version = 3)
    {
        Trees.push_back(MakeTestTree(std::move(Roots), Version));
        return Trees.back();
    }
    // The node must really hold an FGTTestIncludeNode; use it only on nodes built with
    // MakeTestInclude.
    static FGTTestIncludeNode& Include(FInstancedStruct& Node) { return Node.GetMutable<FGTTestIncludeNode>(); }

    std::vector<UOstraGenericTree*> Trees;
};

TEST_F(GenericTreePreparationTest, ACurrentTreeIsNotWalkedAndAnOldOneIsFixedUpBreadthFirst)
{
    // 1 ( 2 ( 4 ), 3 ), foreign, 5: breadth first 1, 5, 2, 3, 4; the foreign root has no child array.
    auto Roots = [] {
        // A lambda builds the nodes anew for each call, so the current and the old tree have equal
        // shapes but share no nodes.
        return std::vector<FInstancedStruct>{MakeTestNode(1, {}, {MakeTestNode(2, {}, {MakeTestNode(4)}), MakeTestNode(3)}),
                                             FInstancedStruct::Make(FGTForeignNode{}), MakeTestNode(5)};
    };
    UOstraGenericTree* Current = Tree(Roots(), 3);
    OstraGenericTree::UpgradeOldAsset(*Current);
    EXPECT_TRUE(TestSchema().FixUpOrder.empty());
    EXPECT_EQ(Current->AssetVersion, 3);

    // The same shape at version 1 is walked. The foreign root leaves no entry in the list, and the
    // walk still goes on to 5, the root after it.
    UOstraGenericTree* Old = Tree(Roots(), 1);
    OstraGenericTree::UpgradeOldAsset(*Old);
    EXPECT_EQ(TestSchema().FixUpOrder, (std::vector<int32>{1, 5, 2, 3, 4}));
    EXPECT_EQ(Old->AssetVersion, 3);
}

TEST_F(GenericTreePreparationTest, TheWalkDoesNotEnterIncludedTrees)
{
    // Inner is already at version 3, so an upgrade of Inner itself cannot put 20 in the list; 20
    // could get there only by a walk into the include's copy.
    UOstraGenericTree* Inner = Tree({MakeTestNode(20)}, 3);
    UOstraGenericTree* Outer = Tree({MakeTestNode(1, {}, {MakeTestInclude(2, Inner)})}, 2);
    OstraGenericTree::PrepareTree(*Outer);
    // The include links first (its own copy of 20), then nothing walks into that copy.
    EXPECT_EQ(TestSchema().FixUpOrder, (std::vector<int32>{1, 2}));
}

// Runs the whole preparation twice on one tree: linking is guarded by the resolved flag and
// happens once, while registration has no such guard and raises each RegisterCount to 2.
TEST_F(GenericTreePreparationTest, PreparingTwiceResolvesIncludesOnceAndRegistersEachTime)
{
    UOstraGenericTree* Inner = Tree({MakeTestNode(20, {}, {MakeTestNode(21)})});
    UOstraGenericTree* Outer = Tree({MakeTestNode(1, {}, {MakeTestNode(2), MakeTestInclude(3, Inner)})});
    OstraGenericTree::PrepareTree(*Outer);
    OstraGenericTree::PrepareTree(*Outer);

    // References into the tree's arrays are taken only after both runs. The parent checks below
    // compare addresses of array elements, so nothing may move those arrays in between.
    FInstancedStruct& Root = Outer->RootNodes[0];
    FInstancedStruct& IncludeNode = Root.GetMutable<FGTTestNode>().Children[1];
    EXPECT_TRUE(Outer->AreIncludesResolved());
    EXPECT_EQ(Include(IncludeNode).LinkCount, 1);
    // Breadth first 1, 2, 3 counted before the link.
    EXPECT_EQ(Include(IncludeNode).LinkedAtCount, 3);
    EXPECT_EQ(AsTestNode(Root).RegisterCount, 2);
    EXPECT_EQ(AsTestNode(Root.Get<FGTTestNode>().Children[0]).RegisterCount, 2);

    // The included roots: the include node is their parent, the included tree their owner; their children too.
    ASSERT_EQ(Include(IncludeNode).IncludedRootNodes.size(), 1u);
    const FInstancedStruct& IncludedRoot = Include(IncludeNode).IncludedRootNodes[0];
    EXPECT_EQ(AsTestNode(IncludedRoot).Parent, &IncludeNode);
    // The copy lies inside Outer's include node, yet its owner is Inner: registration switches the
    // owning tree when it passes through an include.
    EXPECT_EQ(AsTestNode(IncludedRoot).Owner, Inner);
    EXPECT_EQ(AsTestNode(IncludedRoot).RegisterCount, 2);
    EXPECT_TRUE(TestSchema().IsNodeIncluded(IncludedRoot));
    const FInstancedStruct& IncludedChild = AsTestNode(IncludedRoot).Children[0];
    EXPECT_EQ(AsTestNode(IncludedChild).Parent, &IncludedRoot);
    EXPECT_EQ(AsTestNode(IncludedChild).Owner, Inner);
    // Own nodes: a root has no parent, its children have it; the tree owns both.
    EXPECT_EQ(AsTestNode(Root).Parent, nullptr);
    EXPECT_EQ(AsTestNode(Root).Owner, Outer);
    EXPECT_EQ(AsTestNode(Root.Get<FGTTestNode>().Children[0]).Parent, &Root);
}

// Outer is current, so the one fix-up comes from Inner. The upgrade has to precede the link,
// because the include takes a copy of Inner's roots and a later upgrade of Inner would not reach
// that copy.
TEST_F(GenericTreePreparationTest, AnOldIncludedTreeIsUpgradedBeforeItIsLinked)
{
    UOstraGenericTree* Inner = Tree({MakeTestNode(20)}, 1);
    UOstraGenericTree* Outer = Tree({MakeTestInclude(1, Inner)});
    OstraGenericTree::ResolveIncludes(*Outer);
    EXPECT_EQ(Inner->AssetVersion, 3);
    // Equality with a single 20 also shows that the include's copy is not fixed up a second time.
    EXPECT_EQ(TestSchema().FixUpOrder, std::vector<int32>{20});
    EXPECT_EQ(Include(Outer->RootNodes[0]).LinkCount, 1);
}

// Nothing can be read from a tree without a schema, so each step reports or passes over it instead
// of failing, and one bad include does not stop the ones after it.
TEST_F(GenericTreePreparationTest, MissingSchemasAndTreesAreReportedAndSkipped)
{
    FLogCapture Log;
    UOstraGenericTree* NoSchema = Tree({MakeTestNode(1)}, 1);
    NoSchema->SchemaClass = nullptr;
    OstraGenericTree::PrepareTree(*NoSchema);
    EXPECT_EQ(NoSchema->AssetVersion, 1);
    // The includes count as resolved even though none could be looked at, so a second preparation
    // does not try again.
    EXPECT_TRUE(NoSchema->AreIncludesResolved());
    EXPECT_EQ(AsTestNode(NoSchema->RootNodes[0]).RegisterCount, 0);
    EXPECT_TRUE(Log.Contains("has no schema; nothing upgraded"));
    EXPECT_EQ(OstraGenericTree::FindNode(*NoSchema, 1, FGuid()), nullptr);

    // An include naming no tree, one naming a tree without a schema, and a sound one after them, which still links.
    UOstraGenericTree* Unread = Tree({MakeTestNode(30)});
    Unread->SchemaClass = nullptr;
    UOstraGenericTree* Sound = Tree({MakeTestNode(40)});
    UOstraGenericTree* Outer = Tree({MakeTestInclude(1, nullptr), MakeTestInclude(2, Unread), MakeTestInclude(3, Sound)});
    // Emptied so that the messages checked below can only come from preparing Outer.
    Log.Clear();
    OstraGenericTree::PrepareTree(*Outer);
    EXPECT_EQ(Include(Outer->RootNodes[0]).LinkCount, 0);
    EXPECT_EQ(Include(Outer->RootNodes[1]).LinkCount, 0);
    EXPECT_EQ(Include(Outer->RootNodes[2]).LinkCount, 1);
    EXPECT_TRUE(Log.Contains("names no tree; not linked"));
    EXPECT_TRUE(Log.Contains("has no schema; not linked"));
    EXPECT_TRUE(Log.Contains(Outer->GetPathName()));
    EXPECT_EQ(AsTestNode(Include(Outer->RootNodes[2]).IncludedRootNodes[0]).Owner, Sound);
}

// The search goes through the roots backwards, 11, 9, 8, 7, and enters the content of each before
// moving on, so 50 and 10 are met before 8.
TEST_F(GenericTreePreparationTest, FindNodeMatchesGuidsOrTheIdentifiersOfNodesWithoutOne)
{
    const FGuid G1(1, 2, 3, 4), G2(5, 6, 7, 8), Unused(9, 9, 9, 9);
    UOstraGenericTree* Inner = Tree({MakeTestNode(50, G2)});
    UOstraGenericTree* Outer = Tree({MakeTestNode(7), MakeTestNode(8, G1), MakeTestNode(9, G1, {MakeTestNode(10)}), MakeTestInclude(11, Inner)});
    // Needed before any search: the include holds its copy of node 50 only once it has been
    // linked.
    OstraGenericTree::PrepareTree(*Outer);
    auto IdOf = [&](int32 Id, FGuid Guid) {
        const FInstancedStruct* Found = OstraGenericTree::FindNode(*Outer, Id, Guid);
        // -100 stands for "not found"; it differs from every identifier used here and from the -1
        // of a node of unknown type.
        return Found ? AsTestNode(*Found).Id : -100;
    };
    struct FCase
    {
        const char* What;
        int32 Id;
        FGuid Guid;
        int32 Expected;
    };
    for (const FCase& Case : {
             FCase{"two siblings of one GUID: the later one", 0, G1, 9},
             FCase{"a node without a GUID, by its identifier and any GUID", 7, Unused, 7},
             FCase{"by its identifier and a zero GUID", 7, FGuid(), 7},
             FCase{"a node with a GUID is not found by its identifier", 8, Unused, -100},
             FCase{"a zero GUID matches no node by GUID", 99, FGuid(), -100},
             FCase{"a child, searched before the siblings before its parent", 10, FGuid(), 10},
             FCase{"a node of an included tree, through the include's copy", 0, G2, 50},
         })
    {
        EXPECT_EQ(IdOf(Case.Id, Case.Guid), Case.Expected) << Case.What;
    }
    // A given array is searched in place of the roots.
    std::vector<FInstancedStruct>& Children = Outer->RootNodes[2].GetMutable<FGTTestNode>().Children;
    // Compares addresses: the search returns the element of the given array itself, not a copy.
    // Node 7 is a root and therefore out of reach from this array.
    EXPECT_EQ(OstraGenericTree::FindNode(*Outer, 10, FGuid(), &Children), &Children[0]);
    EXPECT_EQ(OstraGenericTree::FindNode(*Outer, 7, FGuid(), &Children), nullptr);
}

struct FGTDataHolder
{
    QS_STRUCT(FGTDataHolder)
    float Value = 0.0f;
    std::vector<int32> List;
};
// The member's name matters: "Data" is the first part a path must have to be rebound, while Other
// is a real property outside it.
struct FGTNodeWithData
{
    QS_STRUCT(FGTNodeWithData)
    FGTDataHolder Data;
    int32 Other = 0;
};

// Stands in for an override record; RebindDataPaths fills Path and Type, and an entry it leaves
// alone keeps an empty path and a null type.
struct FOverrideEntry
{
    FPropertyPath Path;
    const FPropertyType* Type = nullptr;
};

TEST(GenericTreeRebindTest, OnlyDataPathsAreRebound)
{
    // The prefix is compared without regard to case and needs something after the dot: "Data"
    // alone fails, and so does "Datum.Value", which shares only its first three letters.
    for (const auto& [Text, bData] : std::vector<std::pair<const char*, bool>>{
             {"Data.Value", true}, {"data.Value", true}, {"DATA.List", true}, {"Data", false}, {"Other", false}, {"Datum.Value", false}})
    {
        EXPECT_EQ(OstraGenericTree::IsDataPath(Text), bData) << Text;
    }
    FInstancedStruct Copy = FInstancedStruct::Make(FGTNodeWithData{});
    std::map<FString, FOverrideEntry> List{{"Data.Value", {}}, {"data.List", {}}, {"Other", {}}, {"Data.Missing", {}}};
    OstraGenericTree::RebindDataPaths(Copy, List);
    EXPECT_EQ(List["Data.Value"].Path.ToString(), "Data.Value");
    EXPECT_TRUE(List["Data.Value"].Type && IsSamePropertyType(*List["Data.Value"].Type, PropertyTypeOf<float>()));
    EXPECT_NE(List["data.List"].Type, nullptr);
    // "Other" names an existing property, so its empty path shows that the prefix decides, not
    // whether the path could be resolved.
    EXPECT_TRUE(List["Other"].Path.IsEmpty());
    EXPECT_EQ(List["Other"].Type, nullptr);
    // "Data.Missing" passes the prefix test but leads to no property, so its type stays null.
    EXPECT_EQ(List["Data.Missing"].Type, nullptr);
}
} // namespace
QS_IMPLEMENT_STRUCT(FGTDataHolder, "OstraGenericTreeTests", [](auto& S) {
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, List);
});
// Registers the names that the paths are resolved by: "Data.Value" finds Data here, then Value in
// FGTDataHolder.
QS_IMPLEMENT_STRUCT(FGTNodeWithData, "OstraGenericTreeTests", [](auto& S) {
    QS_PROPERTY(S, Data);
    QS_PROPERTY(S, Other);
});

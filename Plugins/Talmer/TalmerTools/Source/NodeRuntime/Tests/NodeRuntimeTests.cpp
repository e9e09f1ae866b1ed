/*
 * Tests node graphs from a single activation up to whole documents: which outputs a node fires,
 * which hooks its class overrides, how a graph's templates are copied into an instance, and how a
 * JSON document becomes a class that carries graphs. Small node classes registered under
 * "NodeRuntimeTests" act as probes, and the documents name them as parent and node classes. The
 * instancing tests fill the descriptors by hand, while the document tests write files to a
 * temporary content root, load them and run the same InitInstance on the result.
 */
#include "GraphContainerNodeInterface.h"
#include "Nodes/CoreNode_PrintString.h"
#include "Nodes/CoreNode_Reroute.h"
#include "ParameterBlueprint.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

// A node that records what it was told when instanced.
class UTestInstancedNode : public UNodeBase
{
    QS_CLASS(UTestInstancedNode, UNodeBase)
public:
    // The size of the map shows whether all nodes were already in it at the time of the call.
    void OnInstanced(const FRuntimeNodeMap& InstanceNodes) override { SeenNodes = int32(InstanceNodes.size()); }
    // Each call appends what OnInstanced had stored by then, so the list tells both how often
    // preloading ran and whether it came too early: an entry of -1 would mean before OnInstanced.
    void PreloadAssets() override { SeenNodesAtPreload.push_back(SeenNodes); }
    int32 Weight = 0;
    int32 SeenNodes = -1;
    std::vector<int32> SeenNodesAtPreload;
};
// Only Weight is registered as a property, so a document can set it and a copy takes it from its
// template. The two records are plain members and start fresh in each new node.
QS_IMPLEMENT_CLASS(UTestInstancedNode, "NodeRuntimeTests", [](auto& C) { QS_PROPERTY(C, Weight); })

// Node classes for the record of overridden hooks: one overriding two, its child overriding none itself, and one
// overriding two privately.
class UTestFinishingNode : public UNodeBase
{
    QS_CLASS(UTestFinishingNode, UNodeBase)
public:
    void OnFinished(FQuestRunContext&, FGraphInstance*) override {}
    bool LocksSaving() const override { return true; }
};
QS_IMPLEMENT_CLASS(UTestFinishingNode, "NodeRuntimeTests")

class UTestFinishingChildNode : public UTestFinishingNode
{
    QS_CLASS(UTestFinishingChildNode, UTestFinishingNode)
};
QS_IMPLEMENT_CLASS(UTestFinishingChildNode, "NodeRuntimeTests")

class UTestPrivateHooksNode : public UNodeBase
{
    QS_CLASS(UTestPrivateHooksNode, UNodeBase)
private:
    // Private overrides cannot be named from outside the class, yet they must count in the hook
    // mask like public ones.
    void Deactivate(FQuestRunContext&, ENodeGraphState) override {}
    bool RecordsInputs() const override { return true; }
};
QS_IMPLEMENT_CLASS(UTestPrivateHooksNode, "NodeRuntimeTests")

namespace
{
// Result lists output indexes in firing order, with -1 as the entry that keeps the node active.
// The copy into a plain vector lets matchers and size checks work on it.
std::vector<int32> ResultOf(const FQuestNodeActivation& Activation) { return {Activation.Result.begin(), Activation.Result.end()}; }

// The GUID has to equal the key the node is stored under in the descriptor, since the tests
// compare the two on every copy.
template <typename T>
T* TemplateNode(UObject* Outer, int64 Guid)
{
    T* Node = NewObject<T>(Outer);
    Node->GUID = Guid;
    return Node;
}

TEST(NodeActivationTest, PinsAndResults)
{
    UCoreNode_Reroute* Node = NewObject<UCoreNode_Reroute>();
    // These replace the default "Out", so A is output 0 and B is output 1 in the results below.
    Node->Outputs = {{FName("A")}, {FName("B")}};
    FQuestNodeActivation Activation(Node, 0);
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(-1)) << "a fresh activation keeps the node active";
    EXPECT_EQ(Activation.GetInputName(), FName("In"));
    EXPECT_TRUE(Activation.IsInput("In"));
    EXPECT_FALSE(Activation.IsInput(""));

    // B has index 1, and the true asks to stay active, which adds the -1: the result is {1, -1}.
    Activation.TriggerOutputByName(FName("B"), true);
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(1, -1));
    Activation.TriggerOutput("Missing");
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(1, -1)) << "an unknown output leaves the result";
    // The new result replaces the old one instead of adding to it. Without a -1 in it the node no
    // longer stays active.
    Activation.SetResult(0);
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(0));
    EXPECT_FALSE(Activation.StaysActive());
    // The indexes follow the order of the names and not that of the pins: B gives 1, Missing is
    // skipped, A gives 0.
    Activation.TriggerOutputs({FName("B"), FName("Missing"), FName("A")});
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(1, 0));

    // The reroute has one input, so only index 0 names a pin. Indexes below or past it give
    // NAME_None, which equals the empty name and therefore matches IsInput("").
    for (int32 Index : {-1, 1, 7})
    {
        const FQuestNodeActivation Elsewhere(Node, Index);
        EXPECT_EQ(Elsewhere.GetInputName(), NAME_None) << Index;
        EXPECT_TRUE(Elsewhere.IsInput("")) << Index;
        EXPECT_FALSE(Elsewhere.IsInput("In")) << Index;
    }
    Node->MarkAsGarbage();
}

TEST(NodeActivationTest, TriggerOutputsFiresEveryKnownNameInOrderPastItsInlineRoom)
{
    UCoreNode_Reroute* Node = NewObject<UCoreNode_Reroute>();
    Node->Outputs.clear();
    std::vector<FName> Names;
    for (int32 I = 0; I < 9; ++I)
    {
        Node->Outputs.push_back({FName(QS::Printf("%d", I))});
        // Outputs grow at the back and names at the front, so the names run from 8 down to 0. A
        // result in pin order would then differ from one in name order.
        Names.insert(Names.begin(), FName(QS::Printf("%d", I)));
    }
    // The unknown name lands between 5 and 4, in the middle of the list, so the names after it
    // show that a miss is skipped and does not end the search.
    Names.insert(Names.begin() + 4, FName("Missing"));
    FQuestNodeActivation Activation(Node, 0);
    Activation.TriggerOutputs(Names);
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(8, 7, 6, 5, 4, 3, 2, 1, 0)) << "nine found, the unknown skipped";
    Activation.TriggerOutputs(Names, true);
    // Nine indexes and the closing -1 make ten entries.
    EXPECT_EQ(ResultOf(Activation).size(), 10u);
    EXPECT_EQ(ResultOf(Activation).back(), -1);
    Activation.TriggerOutputs({FName("Missing")});
    EXPECT_TRUE(ResultOf(Activation).empty()) << "nothing found and no -1: the node finishes without firing";
    Activation.TriggerOutputs({FName("Missing")}, true);
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(-1));
    Node->MarkAsGarbage();
}

TEST(NodeActivationTest, CoreNodesLeaveThroughTheirOutputAndFinish)
{
    FQuestRunContext Context;
    for (UNodeBase* Node : std::initializer_list<UNodeBase*>{NewObject<UCoreNode_PrintString>(), NewObject<UCoreNode_Reroute>()})
    {
        FQuestNodeActivation Activation(Node, 0);
        // The graph instance is null, so both nodes must manage with the context and the
        // activation alone.
        Node->Activate(Context, nullptr, Activation);
        EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(0)) << Node->GetClass()->GetName();
        EXPECT_THAT(Node->Inputs, testing::ElementsAre(FNodePin{FName("In")}));
        EXPECT_THAT(Node->Outputs, testing::ElementsAre(FNodePin{FName("Out")}));
        Node->MarkAsGarbage();
    }
    const UCoreNode_PrintString* Print = GetDefault<UCoreNode_PrintString>();
    EXPECT_EQ(Print->Duration, 15.0f);
    EXPECT_EQ(Print->Color, (FColor{255, 255, 0, 255}));
}

TEST(NodeHooksTest, AClassCountsTheHooksItOrABaseOverridesAndAContentClassHasItsNativeBasesOnes)
{
    // This class has no hooks of its own, being made at run time; its mask has to come from the
    // native class it derives from.
    const UClass Content{FName("QS_ContentNode_C"), FName("NodeRuntimeTests"), UTestFinishingNode::StaticClass(), nullptr, EClassFlags::None};
    const UClass Unrelated{FName("QS_ContentObject_C"), FName("NodeRuntimeTests"), UObject::StaticClass(), nullptr, EClassFlags::None};
    // A class that is no node, and a null class, give OverridesAll: where nothing can be told
    // about the hooks, each one counts as overridden.
    const struct
    {
        const UClass* Class;
        uint8 Hooks;
    } Cases[] = {
        {UNodeBase::StaticClass(), 0},
        {UCoreNode_Reroute::StaticClass(), 0},
        {UTestInstancedNode::StaticClass(), 0},
        {UTestFinishingNode::StaticClass(), UNodeBase::OverridesOnFinished | UNodeBase::OverridesLocksSaving},
        {UTestFinishingChildNode::StaticClass(), UNodeBase::OverridesOnFinished | UNodeBase::OverridesLocksSaving},
        {UTestPrivateHooksNode::StaticClass(), UNodeBase::OverridesDeactivate | UNodeBase::OverridesRecordsInputs},
        {&Content, UNodeBase::OverridesOnFinished | UNodeBase::OverridesLocksSaving},
        {&Unrelated, UNodeBase::OverridesAll},
        {nullptr, UNodeBase::OverridesAll},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(UNodeBase::GetOverriddenHooks(Case.Class), Case.Hooks) << (Case.Class ? Case.Class->GetName() : FString("null"));
    }
}

class GraphInstancingTest : public testing::Test
{
protected:
    // Builds a main graph of nodes 10 and 20, with a link from 10, and an empty embedded graph.
    // The main graph has to be pushed first, because the first descriptor is taken as the main
    // one.
    void SetUp() override
    {
        Owner = NewObject<UTestInstancedNode>();
        FRuntimeGraphDescriptor Main;
        Main.GraphGuid = FGuid(1, 2, 3, 4);
        auto* Print = TemplateNode<UCoreNode_PrintString>(Owner, 10);
        Print->MessageStr = "hello";
        Main.Nodes[10] = Print;
        auto* Counted = TemplateNode<UTestInstancedNode>(Owner, 20);
        Counted->Weight = 3;
        Main.Nodes[20] = Counted;
        // The second target names a node the graph lacks: it stays, for the run loop to skip.
        Main.Connections[10] = FNodeOutLinks{10, {FNodePinOut{0, {FNodePinIn{20, 0}, FNodePinIn{99, 0}}}}};
        Class.GraphDescriptors.push_back(std::move(Main));
        FRuntimeGraphDescriptor Embedded;
        Embedded.GraphGuid = FGuid(5, 6, 7, 8);
        Class.GraphDescriptors.push_back(std::move(Embedded));
    }
    // Owner is a managed object and must be given up by hand, while Class is a member and goes
    // with the fixture.
    void TearDown() override { Owner->MarkAsGarbage(); }

    UTestInstancedNode* Owner = nullptr;
    // The error for a missing graph quotes this class name, and a test below matches that text.
    UParameterBlueprintGeneratedClass Class{FName("QS_Instancing_C"), FName("NodeRuntimeTests"), UObject::StaticClass(), nullptr, EClassFlags::None};
};

TEST_F(GraphInstancingTest, EachInstanceCopiesTheTemplatesAndConnections)
{
    EXPECT_EQ(Class.GetFirstGraphGuid(), FGuid(1, 2, 3, 4));
    FRuntimeNodeMap First, Second;
    FRuntimeConnectionMap FirstLinks, SecondLinks;
    UTestInstancedNode* SketchA = NewObject<UTestInstancedNode>();
    UTestInstancedNode* SketchB = NewObject<UTestInstancedNode>();
    ASSERT_TRUE(Class.InitInstance(SketchA, FGuid(1, 2, 3, 4), First, FirstLinks));
    ASSERT_TRUE(Class.InitInstance(SketchB, FGuid(1, 2, 3, 4), Second, SecondLinks));
    ASSERT_EQ(First.size(), 2u);
    for (const auto& [Id, Node] : First)
    {
        UNodeBase* Other = Second.at(Id);
        EXPECT_NE(Node, Other);
        // A copy must be neither the other instance's node nor the template itself; a shared node
        // would carry the state of one run into the next.
        EXPECT_NE(Node, Class.GraphDescriptors[0].Nodes.at(Id));
        EXPECT_EQ(Node->GUID, Id);
        EXPECT_EQ(Other->GUID, Id);
        // The templates live under Owner, so this shows that the copy belongs to the sketch it was
        // made for.
        EXPECT_EQ(Node->GetOuter(), SketchA);
        EXPECT_EQ(Node->GetClass(), Class.GraphDescriptors[0].Nodes.at(Id)->GetClass());
    }
    EXPECT_EQ(Cast<UCoreNode_PrintString>(First.at(10))->MessageStr, "hello");
    EXPECT_THAT(First.at(10)->Outputs, testing::ElementsAre(FNodePin{FName("Out")}));
    auto* Counted = Cast<UTestInstancedNode>(First.at(20));
    EXPECT_EQ(Counted->Weight, 3);
    EXPECT_EQ(Counted->SeenNodes, 2) << "OnInstanced sees the whole map";
    EXPECT_EQ(Counted->SeenNodesAtPreload, std::vector<int32>{2}) << "preloaded once, after every node was instanced";
    // The connections are copied whole, including the target 99 that no node answers to.
    EXPECT_EQ(FirstLinks, Class.GraphDescriptors[0].Connections);
    EXPECT_EQ(FirstLinks.at(10).OutLinks[0].Inputs[1].NodeGUID, 99);

    FRuntimeNodeMap EmbeddedNodes;
    FRuntimeConnectionMap EmbeddedLinks;
    // An empty graph still counts as found: the call succeeds and yields no nodes, whereas an
    // unknown GUID makes it fail.
    EXPECT_TRUE(Class.InitInstance(SketchA, FGuid(5, 6, 7, 8), EmbeddedNodes, EmbeddedLinks));
    EXPECT_TRUE(EmbeddedNodes.empty());
    SketchA->MarkAsGarbage();
    SketchB->MarkAsGarbage();
}

TEST_F(GraphInstancingTest, AMissingGraphIsAContentErrorAndLeavesNoNodes)
{
    // Both maps start with an entry, so finding them empty afterwards proves that the failed call
    // cleared them and did not merely leave them alone.
    FRuntimeNodeMap Nodes{{1, Owner}};
    FRuntimeConnectionMap Links{{1, FNodeOutLinks{}}};
    FLogCapture Log;
    EXPECT_FALSE(Class.InitInstance(Owner, FGuid(9, 9, 9, 9), Nodes, Links));
    EXPECT_TRUE(Nodes.empty());
    EXPECT_TRUE(Links.empty());
    EXPECT_TRUE(Log.Contains("Missing graph in UParameterBlueprintGeneratedClass::Test_InitInstance, did you forget to run the Compile "
                             "scripted action for the [QS_Instancing_C] asset?"));

    const UParameterBlueprintGeneratedClass Empty{FName("QS_Empty_C"), FName("NodeRuntimeTests"), UObject::StaticClass(), nullptr, EClassFlags::None};
    EXPECT_EQ(Empty.GetFirstGraphGuid(), FGuid());
}
} // namespace

namespace
{
// Graph documents written to a content root of their own.
class ParameterBlueprintTest : public testing::Test
{
protected:
    // The process id in the name keeps test processes running side by side apart. Removing the
    // directory first drops files that an earlier process with the same id may have left.
    void SetUp() override
    {
        Root = std::filesystem::temp_directory_path() / ("qs-node-graphs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root / "Graphs");
        FAssetRegistry::Get().SetContentRoot(Root.string());
    }
    void TearDown() override
    {
        // The loaded assets and classes go before the content root and its files, so the next test
        // starts without them.
        DestroyAllObjects();
        FAssetRegistry::Get().ClearContentRoot();
        std::filesystem::remove_all(Root);
    }
    // The document with the graphs member given, under a fresh name.
    FString Write(const FString& Graphs)
    {
        // One test writes many documents, and a new name for each (PB_Graph1, PB_Graph2 and so on)
        // gives each its own path and class, so none is answered by an earlier one.
        const FString Name = "PB_Graph" + std::to_string(++Written);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the registry scans for it.
        std::ofstream(Root / "Graphs" / (Name + ".json"))
            << R"({"Class": "ParameterBlueprint", "ParentClass": "/Script/NodeRuntimeTests.TestInstancedNode", "Defaults": {"Weight": 9}, "GraphDescriptors": )"
            << Graphs << "}";
        FAssetRegistry::Get().Rescan();
        // "/Game" stands for the content root, so Graphs/PB_Graph1.json is loaded as
        // "/Game/Graphs/PB_Graph1".
        return "/Game/Graphs/" + Name;
    }
    // Returns null for a refused document. What was logged during the load is added to OutLog, a
    // message to a line, so callers can search it for the reason.
    UParameterBlueprint* Load(const FString& Path, FString& OutLog)
    {
        FLogCapture Capture;
        auto* Asset = FContentLoader::LoadObject<UParameterBlueprint>(FSoftObjectPath(Path));
        for (const FLogLine& Line : Capture.GetLines())
        {
            OutLog += Line.Message + "\n";
        }
        return Asset;
    }

    std::filesystem::path Root;
    int32 Written = 0;
};

// Must not be all zero, since a graph with a zero GUID is refused.
constexpr const char* GMainGraphGuid = "0000000A-0000-0000-0000-000000000001";
} // namespace

TEST_F(ParameterBlueprintTest, ADocumentDeclaresAClassCarryingItsGraphsInOrder)
{
    // Node 7 sets its own weight and pins, node 8 keeps its class's. One link leads to the absent
    // node 99, and the second graph has nothing but a GUID, so nodes and connections may be left
    // out.
    const FString Path = Write(QS::Printf(R"([{"GraphGuid": "%s",
        "Nodes": [{"Class": "TestInstancedNode", "GUID": 7, "Weight": 3, "Outputs": [{"Name": "Then"}]}, {"Class": "CoreNode_Reroute", "GUID": 8}],
        "Connections": [{"GUID": 7, "OutLinks": [{"OutputPinIdx": 0, "Inputs": [{"NodeGUID": 8}, {"NodeGUID": 99, "InputPinIdx": 2}]}]}]},
      {"GraphGuid": "0000000B-0000-0000-0000-000000000002"}])",
                                          GMainGraphGuid));
    FString Log;
    UParameterBlueprint* Asset = Load(Path, Log);
    ASSERT_NE(Asset, nullptr) << Log;
    // The generated class type declares no QS_CLASS of its own, so the check uses the C++ type.
    auto* Class = dynamic_cast<UParameterBlueprintGeneratedClass*>(Asset->GeneratedClass);
    ASSERT_NE(Class, nullptr);
    // The class is registered under the asset's path and name with "_C" added, such as
    // "/Game/Graphs/PB_Graph1.PB_Graph1_C".
    EXPECT_EQ(UClass::FindClass(Path + "." + Asset->GetName() + "_C"), Class);
    EXPECT_EQ(Class->GetFirstGraphGuid().ToString(), FGuid::Parse(GMainGraphGuid)->ToString());
    ASSERT_EQ(Class->GraphDescriptors.size(), 2u);
    EXPECT_TRUE(Class->GraphDescriptors[1].Nodes.empty());
    // The 9 comes from the document's Defaults and sits on the class's default object. It is
    // separate from the weight 3 of node 7, though both are of the same native class.
    EXPECT_EQ(Cast<UTestInstancedNode>(Class->GetDefaultObject())->Weight, 9) << "defaults as a content class's";

    UObject* Instance = NewObject<UObject>();
    FRuntimeNodeMap Nodes;
    FRuntimeConnectionMap Connections;
    ASSERT_TRUE(Class->InitInstance(Instance, Class->GetFirstGraphGuid(), Nodes, Connections));
    ASSERT_EQ(Nodes.size(), 2u);
    auto* First = Cast<UTestInstancedNode>(Nodes[7]);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->Weight, 3);
    // The pins in the document replace the node's default ones and do not add to them.
    EXPECT_EQ(First->Outputs, std::vector<FNodePin>{FNodePin(FName("Then"))});
    EXPECT_NE(Cast<UCoreNode_Reroute>(Nodes[8]), nullptr);
    ASSERT_EQ(Connections.size(), 1u);
    const FNodeOutLinks& Links = Connections[7];
    ASSERT_EQ(Links.OutLinks.size(), 1u);
    // The first link gives no InputPinIdx and gets 0; the second keeps its 2.
    EXPECT_EQ(Links.OutLinks[0].Inputs, (std::vector<FNodePinIn>{{8, 0}, {99, 2}})) << "a link to a node the graph lacks stays";
}

TEST_F(ParameterBlueprintTest, ABrokenGraphRefusesTheDocumentNamingTheField)
{
    // Each entry pairs a broken document with text the log must contain. Where that text ends
    // after the field's path, only the place is checked and the wording of the reason is left
    // open.
    const struct
    {
        const char* Graphs;
        const char* Error;
    } Cases[] = {
        {R"([{"GraphGuid": "G", "Nodes": [{"GUID": 1}, {"GUID": 2}]}])", "GraphDescriptors[0].Nodes[0].Class: a node names its class"},
        {R"([{"GraphGuid": "G", "Nodes": [{"Class": "CoreNode_Reroute", "GUID": 4}, {"Class": "CoreNode_Reroute", "GUID": 4}]}])",
         "GraphDescriptors[0].Nodes[1].GUID: 4 is the GUID of node 0 too"},
        {R"([{"GraphGuid": "G", "Nodes": [{"Class": "CoreNode_Reroute"}]}])", "GraphDescriptors[0].Nodes[0].GUID: a node has a whole-number GUID"},
        {R"([{"GraphGuid": "G", "Nodes": [{"Class": "CoreNode_Reroute", "GUID": 1, "Speed": 2}]}])", "GraphDescriptors[0].Nodes[0]: "},
        {R"([{"GraphGuid": "G", "Nodes": [{"Class": "ParameterBlueprint", "GUID": 1}]}])", "GraphDescriptors[0].Nodes[0]: "},
        {R"([{"Nodes": []}])", "GraphDescriptors[0].GraphGuid: a graph has a GUID that is not zero"},
        {R"([{"GraphGuid": "G"}, {"GraphGuid": "G"}])", "GraphDescriptors[1].GraphGuid: "},
        {R"([{"GraphGuid": "G", "Connections": [{"OutLinks": []}]}])", "GraphDescriptors[0].Connections[0].GUID: links name their source node"},
        {R"([{"GraphGuid": "G", "Connections": [{"GUID": 1}, {"GUID": 1}]}])", "GraphDescriptors[0].Connections[1].GUID: the links of node 1 are listed twice"},
        {R"([{"GraphGuid": "G", "Connections": [{"GUID": 1, "OutLinks": [{"OutputPinIdx": "first"}]}]}])", "GraphDescriptors[0].Connections[0]: "},
        {R"({"GraphGuid": "G"})", "GraphDescriptors: an array of graphs"},
    };
    for (const auto& Case : Cases)
    {
        FString Graphs = Case.Graphs;
        // "G" is short for a valid GUID. The search includes both quotes, three characters in all,
        // so keys such as "GUID" stay untouched, and the loop ends because the inserted text does
        // not contain the pattern.
        for (size_t At; (At = Graphs.find("\"G\"")) != FString::npos;)
        {
            Graphs.replace(At, 3, FString("\"") + GMainGraphGuid + "\"");
        }
        const FString Path = Write(Graphs);
        FString Log;
        EXPECT_EQ(Load(Path, Log), nullptr) << Case.Graphs;
        EXPECT_THAT(Log, testing::HasSubstr(Case.Error)) << Case.Graphs;
        // There is no asset to ask for its name, so it is taken from the path after the last
        // slash. A refused document must not leave its class registered, where a later lookup
        // could find it.
        EXPECT_EQ(UClass::FindClass(Path + "." + Path.substr(Path.rfind('/') + 1) + "_C"), nullptr) << "no class stays: " << Case.Graphs;
    }
}

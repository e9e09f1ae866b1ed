#include "GraphContainerNodeInterface.h"
#include "Nodes/CoreNode_PrintString.h"
#include "Nodes/CoreNode_Reroute.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A node that records what it was told when instanced.
class UTestInstancedNode : public UNodeBase
{
    QS_CLASS(UTestInstancedNode, UNodeBase)
public:
    void OnInstanced(const FRuntimeNodeMap& InstanceNodes) override { SeenNodes = int32(InstanceNodes.size()); }
    int32 Weight = 0;
    int32 SeenNodes = -1;
};
QS_IMPLEMENT_CLASS(UTestInstancedNode, "NodeRuntimeTests", [](auto& C) { QS_PROPERTY(C, Weight); })

namespace
{
std::vector<int32> ResultOf(const FQuestNodeActivation& Activation) { return {Activation.Result.begin(), Activation.Result.end()}; }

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
    Node->Outputs = {{FName("A")}, {FName("B")}};
    FQuestNodeActivation Activation(Node, 0);
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(-1)) << "a fresh activation keeps the node active";
    EXPECT_EQ(Activation.GetInputName(), FName("In"));
    EXPECT_TRUE(Activation.IsInput("In"));
    EXPECT_FALSE(Activation.IsInput(""));

    Activation.TriggerOutputByName(FName("B"), true);
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(1, -1));
    Activation.TriggerOutput("Missing");
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(1, -1)) << "an unknown output leaves the result";
    Activation.SetResult(0);
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(0));
    EXPECT_FALSE(Activation.StaysActive());
    Activation.TriggerOutputs({FName("B"), FName("Missing"), FName("A")});
    EXPECT_THAT(ResultOf(Activation), testing::ElementsAre(1, 0));

    for (int32 Index : {-1, 1, 7})
    {
        const FQuestNodeActivation Elsewhere(Node, Index);
        EXPECT_EQ(Elsewhere.GetInputName(), NAME_None) << Index;
        EXPECT_TRUE(Elsewhere.IsInput("")) << Index;
        EXPECT_FALSE(Elsewhere.IsInput("In")) << Index;
    }
    Node->MarkAsGarbage();
}

TEST(NodeActivationTest, CoreNodesLeaveThroughTheirOutputAndFinish)
{
    FQuestRunContext Context;
    for (UNodeBase* Node : std::initializer_list<UNodeBase*>{NewObject<UCoreNode_PrintString>(), NewObject<UCoreNode_Reroute>()})
    {
        FQuestNodeActivation Activation(Node, 0);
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

class GraphInstancingTest : public testing::Test
{
protected:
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
    void TearDown() override { Owner->MarkAsGarbage(); }

    UTestInstancedNode* Owner = nullptr;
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
        EXPECT_NE(Node, Class.GraphDescriptors[0].Nodes.at(Id));
        EXPECT_EQ(Node->GUID, Id);
        EXPECT_EQ(Other->GUID, Id);
        EXPECT_EQ(Node->GetOuter(), SketchA);
        EXPECT_EQ(Node->GetClass(), Class.GraphDescriptors[0].Nodes.at(Id)->GetClass());
    }
    EXPECT_EQ(Cast<UCoreNode_PrintString>(First.at(10))->MessageStr, "hello");
    EXPECT_THAT(First.at(10)->Outputs, testing::ElementsAre(FNodePin{FName("Out")}));
    auto* Counted = Cast<UTestInstancedNode>(First.at(20));
    EXPECT_EQ(Counted->Weight, 3);
    EXPECT_EQ(Counted->SeenNodes, 2) << "OnInstanced sees the whole map";
    EXPECT_EQ(FirstLinks, Class.GraphDescriptors[0].Connections);
    EXPECT_EQ(FirstLinks.at(10).OutLinks[0].Inputs[1].NodeGUID, 99);

    FRuntimeNodeMap EmbeddedNodes;
    FRuntimeConnectionMap EmbeddedLinks;
    EXPECT_TRUE(Class.InitInstance(SketchA, FGuid(5, 6, 7, 8), EmbeddedNodes, EmbeddedLinks));
    EXPECT_TRUE(EmbeddedNodes.empty());
    SketchA->MarkAsGarbage();
    SketchB->MarkAsGarbage();
}

TEST_F(GraphInstancingTest, AMissingGraphIsAContentErrorAndLeavesNoNodes)
{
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

/*
 * Checks how a node's instance data is filled before the node runs: first from a template in the
 * tree asset, then from binding records that replace, add to or multiply the template's values.
 * The first test drives the text-based combining functions alone, on a bare data struct. The
 * fixture's tests fill an asset by hand, hang it on the service, push one node on MAIN and read
 * the data it was given. Templates and bindings must therefore be in the asset before the push.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Alias.h"
#include "OstraAIConfig.h"
#include "OstraAIStub.h"
#include "Object/ClassRegistration.h"
#include "LogicTree/OstraAILogicTreeNodeInstanceData.h"
#include "LogicTree/OstraAILogicTreeSchema.h"
#include "LogicTreeTestNodes.h"
#include "Object/PropertyPath.h"
#include "OstraGenericTree.h"

#include <gmock/gmock.h>

// An agent whose AI configuration is the plug-in's own class.
class ULTConfigStub : public UOstraAIStub
{
    QS_CLASS(ULTConfigStub, UOstraAIStub)
public:
    const UClass* GetAIConfigClass() const override { return UOstraAIConfig::StaticClass(); }
};
QS_IMPLEMENT_CLASS(ULTConfigStub, "OstraAITests")

namespace
{
using EBehaviour = EOstraGenericTreeBindingBehaviour;

// One run of a binding: Current is stored at Path with Replace, Source is then applied with
// Behaviour, and Expected is the text the two must give.
struct FBindingCase
{
    const char* Path;
    const char* Current;
    const char* Source;
    EBehaviour Behaviour;
    const char* Expected;
};

TEST(LogicTreeBindings, AddAndMultiplyCombineByTheBoundPropertysType)
{
    // The values probe type limits: 4000000005 fits an unsigned 32-bit integer but not a signed
    // one, and 18000000000000000002 is past the signed 64-bit range and would lose its last digit
    // in a double.
    const FBindingCase Cases[] = {
        {"Int", "3", "4", EBehaviour::Add, "7"},
        {"Int", "3", "4", EBehaviour::Multiply, "12"},
        {"UInt", "4000000000", "5", EBehaviour::Add, "4000000005"},
        {"Long", "-5", "3", EBehaviour::Multiply, "-15"},
        {"ULong", "18000000000000000000", "2", EBehaviour::Add, "18000000000000000002"},
        {"Float", "1.5", "2", EBehaviour::Multiply, "3.00"},
        {"Double", "0.25", "0.5", EBehaviour::Add, "0.750000"},
        {"Int", "3", "9", EBehaviour::Replace, "9"},
        // Other types take the source as Replace does.
        {"Word", "Old", "New", EBehaviour::Add, "New"},
    };
    for (const FBindingCase& Case : Cases)
    {
        // Fresh data for each case, so no value carries over from the one before.
        FInstancedStruct Data(FLTTestData::StaticStruct());
        ASSERT_TRUE(OstraAILogicTree::ApplyBindingValue(Data, Case.Path, Case.Current, EBehaviour::Replace)) << Case.Path;
        ASSERT_TRUE(OstraAILogicTree::ApplyBindingValue(Data, Case.Path, Case.Source, Case.Behaviour)) << Case.Path;
        // The resolution points into Data's own memory, so Data must outlive it; the stored value
        // is read back through it as text.
        const FPropertyPathResolution Resolved = FPropertyPath(Case.Path).Resolve(Data.GetScriptStruct(), Data.GetMutableMemory());
        FString Stored;
        Resolved.Type->ExportText(Stored, Resolved.Value);
        // The combined text, and the value it stored.
        EXPECT_EQ(OstraAILogicTree::CombineBindingText(*Resolved.Type, Case.Current, Case.Source, Case.Behaviour), FString(Case.Expected)) << Case.Path;
        // Expected goes through Replace into a second struct, so both sides are exported by the
        // same property. Text such as "3.00" then need not match the export format, only the
        // value.
        FInstancedStruct Expected(FLTTestData::StaticStruct());
        ASSERT_TRUE(OstraAILogicTree::ApplyBindingValue(Expected, Case.Path, Case.Expected, EBehaviour::Replace)) << Case.Path;
        FString ExpectedStored;
        Resolved.Type->ExportText(ExpectedStored, FPropertyPath(Case.Path).Resolve(Expected.GetScriptStruct(), Expected.GetMutableMemory()).Value);
        EXPECT_EQ(Stored, ExpectedStored) << Case.Path;
    }
    FInstancedStruct Data(FLTTestData::StaticStruct());
    // A path the struct lacks is answered with false.
    EXPECT_FALSE(OstraAILogicTree::ApplyBindingValue(Data, "Missing", "1", EBehaviour::Replace));
}

// Gives each test an empty tree asset on the service, which the test fills before it calls Pushed.
class LogicTreeInstanceDataTest : public LogicTreeTest
{
protected:
    void SetUp() override
    {
        LogicTreeTest::SetUp();
        Asset = NewObject<UOstraGenericTree>();
        // The fixture holds the asset by a raw pointer, so it is rooted to keep garbage collection
        // from taking it during a test.
        Asset->AddToRoot();
        Asset->SchemaClass = UOstraAILogicTreeSchema::StaticClass();
        Service.LogicTree = Asset;
    }
    void TearDown() override
    {
        // The base teardown runs first, while the asset the service points at still exists.
        LogicTreeTest::TearDown();
        Asset->MarkAsGarbage();
    }
    // The data the node gets when pushed on MAIN.
    const FLTTestData& Pushed(FInstancedStruct& Entry)
    {
        // Must be set before the start, as the data is made at the push. The reference returned
        // points at the running node's data, so read it before MAIN stops.
        Entry.GetMutable<FLTTestNode>().bTypedData = true;
        StartMain(Entry);
        return *Main->GetNodeInstanceData<FLTTestData>(Entry.Get<FOstraAILogicNode>());
    }
    // Leaves Source, PropertyID and PropertyName unset; the caller fills in those its binding type
    // needs.
    static FOstraGenericTreeBindingInfo Bound(EOstraGenericTreeBindingType Type, const char* Path, EBehaviour Behaviour = EBehaviour::Replace)
    {
        FOstraGenericTreeBindingInfo Info;
        Info.Type = Type;
        Info.Path = Path;
        Info.Behaviour = Behaviour;
        return Info;
    }
    UOstraGenericTree* Asset = nullptr;
};

TEST_F(LogicTreeInstanceDataTest, ATemplateOfTheNodesTypeIsCopiedAndOneOfAnotherTypeIgnored)
{
    FLTTestData Template;
    Template.Int = 41;
    Asset->InstanceDataTemplates = {FInstancedStruct::Make(Template), FInstancedStruct::Make(FOstraAILogicNode_InstanceData{})};
    // Pairs of node id and template index: node 1 gets template 0, node 2 gets template 1, whose
    // type is not the node's.
    Asset->InstanceDataIndices = {{1, 0}, {2, 1}};
    FInstancedStruct& Good = Keep(LTNode("Good", EOstraAILogicTree_TaskRunStatus::Running));
    Good.GetMutable<FLTTestNode>().Id.Id = 1;
    EXPECT_EQ(Pushed(Good).Int, 41);

    Main->Stop();
    FInstancedStruct& Wrong = Keep(LTNode("Wrong", EOstraAILogicTree_TaskRunStatus::Running));
    Wrong.GetMutable<FLTTestNode>().Id.Id = 2;
    // 0 is the field's own default, so nothing was copied.
    EXPECT_EQ(Pushed(Wrong).Int, 0);
}

TEST_F(LogicTreeInstanceDataTest, TheFirstBindingRecordOfTheNodeFeedsItFromTheAliasParameters)
{
    FOstraAILogicNode_Alias Alias;
    Alias.Id = FOstraAINodeHandle{7, FGuid{7, 7, 7, 7}};
    const FGuid Param{1, 1, 1, 1};
    ASSERT_TRUE(Alias.Parameters.AddProperty("Count", EPropertyBagPropertyType::Int32, Param));
    Alias.Parameters.SetValueInt32("Count", 4);
    FInstancedStruct& AliasEntry = Keep(FInstancedStruct::Make(Alias));
    // The service gets a pointer into the kept entry, not to the local Alias, which was copied.
    Service.Aliases = {AliasEntry.GetPtr<FOstraAILogicNode>()};

    FOstraGenericTreeBindingData ByGuid;
    ByGuid.Target = FGuid{5, 5, 5, 5};
    // 99 is not the node's id of 1, so the record can match by its Guid alone.
    ByGuid.TargetIndex = 99;
    FOstraGenericTreeBindingInfo FromAlias = Bound(EOstraGenericTreeBindingType::Alias, "Int", EBehaviour::Add);
    FromAlias.Source = FGuid{7, 7, 7, 7};
    FromAlias.PropertyID = Param;
    // A binding whose path does not resolve must not spoil the one beside it.
    FOstraGenericTreeBindingInfo Unresolved = Bound(EOstraGenericTreeBindingType::Alias, "NoSuchPath");
    Unresolved.Source = FGuid{7, 7, 7, 7};
    Unresolved.PropertyID = Param;
    ByGuid.Properties = {FromAlias, Unresolved};
    // Later has the same target, so it matches the node too; its UInt binding must be passed over
    // because ByGuid comes first.
    FOstraGenericTreeBindingData Later = ByGuid;
    Later.Properties = {Bound(EOstraGenericTreeBindingType::Alias, "UInt")};
    Asset->BindingData = {ByGuid, Later};
    FLTTestData Template;
    Template.Int = 3;
    Asset->InstanceDataTemplates = {FInstancedStruct::Make(Template)};
    Asset->InstanceDataIndices = {{1, 0}};

    FInstancedStruct& Node = Keep(LTNode("Bound", EOstraAILogicTree_TaskRunStatus::Running));
    Node.GetMutable<FLTTestNode>().Id = FOstraAINodeHandle{1, FGuid{5, 5, 5, 5}};
    const FLTTestData& Data = Pushed(Node);
    // The template's 3 plus the alias parameter's 4.
    EXPECT_EQ(Data.Int, 7);
    EXPECT_EQ(Data.UInt, 0u);
}
TEST_F(LogicTreeInstanceDataTest, AConfigBindingReadsTheAgentsAIConfigurationByPropertyName)
{
    ULTConfigStub* Stub = NewObject<ULTConfigStub>();
    Service.Owner = Stub;
    FOstraGenericTreeBindingData Binding;
    // No Guid is set here: the record finds its node by id 1.
    Binding.TargetIndex = 1;
    FOstraGenericTreeBindingInfo FromConfig = Bound(EOstraGenericTreeBindingType::Config, "Float", EBehaviour::Multiply);
    FromConfig.PropertyName = "MovementGoalTolerance";
    FOstraGenericTreeBindingInfo Unknown = Bound(EOstraGenericTreeBindingType::Config, "Int");
    Unknown.PropertyName = "NoSuchSetting";
    Binding.Properties = {FromConfig, Unknown};
    Asset->BindingData = {Binding};
    FLTTestData Template;
    Template.Float = 1.5f;
    Template.Int = 8;
    Asset->InstanceDataTemplates = {FInstancedStruct::Make(Template)};
    Asset->InstanceDataIndices = {{1, 0}};

    FInstancedStruct& Node = Keep(LTNode("Configured", EOstraAILogicTree_TaskRunStatus::Running));
    Node.GetMutable<FLTTestNode>().Id.Id = 1;
    const FLTTestData& Data = Pushed(Node);
    // 1.5 x the default tolerance of 10.
    EXPECT_FLOAT_EQ(Data.Float, 15.0f);
    // The unknown setting leaves the template's 8 in place.
    EXPECT_EQ(Data.Int, 8);
    // MAIN stops before the stub, its service's owner, is given up.
    Main->Stop();
    Stub->MarkAsGarbage();
}
} // namespace

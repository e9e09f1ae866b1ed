/*
 * Tests that load high-level trees from stored content or build them in memory, link them and
 * check what linking, loading and resetting leave behind. Small registered structures stand in as
 * nodes, instance data and parameters, so that a tree holds just what a test needs. One fixture
 * points the asset registry at the tests' own content, and another builds a tree with a single
 * binding that its tests alter and link again. Since such a tree is reused within a test, a broken
 * part has to be put back before the next expectation. The last tests cover worker threads reading
 * shared instance data during resets, and the upgrade of references by stored version.
 */
#include "OstraHLTree.h"
#include "OstraHLTreeTasks.h"

#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"

#include <atomic>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A node whose linking can be made to fail by a flag. Some tests also use it as plain instance
// data, where the flag is just a value to recognise.
struct FHLTestCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FHLTestCondition, FOstraHLTreeConditionCommonBase)
    bool bLinkFails = false;
    bool Link(FOstraHLTreeLinker& Linker) override
    {
        // Registered before the result is returned, so a failing link has already added a
        // description. That lets a test check that a failed tree link leaves no descriptions
        // behind.
        Linker.AddExternalData(FHLTestCondition::StaticStruct(), FName("Needed"), false);
        return !bLinkFails;
    }
};
QS_IMPLEMENT_STRUCT(FHLTestCondition, "OstraHLTreeTests", [](auto& S) { QS_PROPERTY(S, bLinkFails); })

struct FHLLinkInner
{
    QS_STRUCT(FHLLinkInner)
    float Value = 0.0f;
};
// Serves as source and target of one binding: "Any.Value" leads through the instanced structure to
// a float, and "Speed" is a float directly in the structure.
struct FHLLinkData
{
    QS_STRUCT(FHLLinkData)
    float Speed = 0.0f;
    FInstancedStruct Any;
};
QS_IMPLEMENT_STRUCT(FHLLinkInner, "OstraHLTreeTests", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FHLLinkData, "OstraHLTreeTests", [](auto& S) {
    QS_PROPERTY(S, Speed);
    QS_PROPERTY(S, Any);
})

// A task that records the instance data it was shown after loading.
struct FHLPostLoadTask : FOstraHLTreeTaskCommonBase
{
    QS_DERIVED_STRUCT(FHLPostLoadTask, FOstraHLTreeTaskCommonBase)
    void PostLoad(const FOstraHLTreeDataView& InstanceData) override
    {
        // Keeps the type and not the view. Nodes are stored as copies of the task, so the result
        // has to be read from the tree's node and not from the task it was made from.
        Seen = InstanceData.Struct;
        ++Calls;
    }
    const UStruct* Seen = nullptr;
    // Tells a call with empty instance data from no call at all, since Seen is null in both cases.
    int32 Calls = 0;
};
QS_IMPLEMENT_STRUCT(FHLPostLoadTask, "OstraHLTreeTests")

// Content that holds tree references, directly and as an instanced structure.
class UHLTestReferenceHolder : public UDataAsset
{
    QS_CLASS(UHLTestReferenceHolder, UDataAsset)
public:
    FOstraHLTreeReference Reference;
    // Holds a second reference behind an instanced structure, so the tests can check that the
    // stored version also reaches values nested this way.
    FInstancedStruct Instanced;
};
QS_IMPLEMENT_CLASS(UHLTestReferenceHolder, "OstraHLTreeTests", [](auto& C) {
    QS_PROPERTY(C, Reference);
    QS_PROPERTY(C, Instanced);
})

namespace
{
class HLTreeAssetTest : public testing::Test
{
protected:
    // The registry is shared by the whole process, so the content root set here is cleared again
    // in TearDown; otherwise later tests would look up "/Game/" in this folder.
    void SetUp() override { FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/OstraAI/Source/OstraHLTree/Tests/Content"); }
    void TearDown() override { FAssetRegistry::Get().ClearContentRoot(); }
    // Package and object share one name: "HLT_V15" becomes "/Game/HLT_V15.HLT_V15". The result is
    // null when loading fails, so callers check it before use.
    static UOstraHLTree* Load(const char* Name)
    {
        return FContentLoader::LoadObject<UOstraHLTree>(FSoftObjectPath(FString("/Game/") + Name + "." + Name));
    }
};

TEST_F(HLTreeAssetTest, AnAssetStoredBeforeVersionSixteenStaysUnlinked)
{
    struct FCase
    {
        const char* Name;
        bool bLinked;
    };
    for (const FCase& Case : {FCase{"HLT_V15", false}, FCase{"HLT_V16", true}, FCase{"HLT_Current", true}})
    {
        const UOstraHLTree* Tree = Load(Case.Name);
        ASSERT_NE(Tree, nullptr) << Case.Name;
        EXPECT_EQ(Tree->IsReadyToRun(), Case.bLinked) << Case.Name;
        // The one description comes from linking the test condition, so the count confirms that
        // linking ran or was left out, independently of the ready flag.
        EXPECT_EQ(Tree->ExternalDataDescs.size(), Case.bLinked ? 1u : 0u) << Case.Name;
    }
    // The capture has to exist before the load, or the message about the malformed versions would
    // be missed.
    FLogCapture Log;
    EXPECT_EQ(Load("HLT_BadVersions"), nullptr);
    EXPECT_TRUE(Log.Contains("CustomVersions maps version keys (GUIDs) to whole numbers"));
}

// Each document's reference holds two parameters of which one is overridden.
TEST_F(HLTreeAssetTest, AReferenceReadFromContentStoredBeforeOverridesExistedOverridesEveryOwnParameter)
{
    struct FCase
    {
        const char* Name;
        size_t Overrides;
        bool bInstanced;
    };
    // With one of two parameters overridden in the document, version 13 yields 2 overrides because
    // both are taken as overridden, while version 14 and the current one keep the stored 1.
    for (const FCase& Case : {FCase{"HLT_Reference_V13", 2u, true}, FCase{"HLT_Reference_V14", 1u, true}, FCase{"HLT_Reference_Current", 1u, false}})
    {
        const auto* Holder = FContentLoader::LoadObject<UHLTestReferenceHolder>(FSoftObjectPath(FString("/Game/") + Case.Name + "." + Case.Name));
        ASSERT_NE(Holder, nullptr) << Case.Name;
        EXPECT_EQ(Holder->Reference.PropertyOverrides.size(), Case.Overrides) << Case.Name;
        if (Case.bInstanced)
        {
            const auto* Instanced = Holder->Instanced.GetPtr<FOstraHLTreeReference>();
            ASSERT_NE(Instanced, nullptr) << Case.Name;
            EXPECT_EQ(Instanced->PropertyOverrides.size(), Case.Overrides) << Case.Name;
        }
    }
}

TEST_F(HLTreeAssetTest, InstanceDataStoredBeforeItsFirstVersionStartsFresh)
{
    // The stored shared data holds an object wrapper without an object, which keeps the tree unlinked.
    const UOstraHLTree* Old = Load("HLT_InstanceData_V0");
    const UOstraHLTree* Current = Load("HLT_InstanceData_V1");
    ASSERT_NE(Old, nullptr);
    ASSERT_NE(Current, nullptr);
    // Version 0 data is dropped: no instance structures, and a change count back at 0. The version
    // 1 tree keeps its stored count of 3 and its one structure.
    EXPECT_TRUE(Old->DefaultInstanceData.Storage.InstanceStructs.empty());
    EXPECT_EQ(Old->DefaultInstanceData.Storage.ExecutionState.StateChangeCount, 0);
    EXPECT_TRUE(Old->SharedInstanceData.Storage.InstanceStructs.empty());
    // Ready because the wrapper without an object went away with the dropped shared data. The
    // version 1 tree still holds that wrapper and so stays unlinked.
    EXPECT_TRUE(Old->IsReadyToRun());
    ASSERT_EQ(Current->DefaultInstanceData.Storage.InstanceStructs.size(), 1u);
    // The flag defaults to false, so true can only have come from the stored data.
    EXPECT_TRUE(Current->DefaultInstanceData.Storage.InstanceStructs[0].Get<FHLTestCondition>().bLinkFails);
    EXPECT_EQ(Current->DefaultInstanceData.Storage.ExecutionState.StateChangeCount, 3);
    EXPECT_FALSE(Current->IsReadyToRun());
}

TEST(HLTreeLinkTest, EveryInstanceStructureNeedsATypeAndEveryWrapperAnObject)
{
    UOstraHLTree* Tree = NewObject<UOstraHLTree>();
    UOstraHLTree* Held = NewObject<UOstraHLTree>();
    struct FCase
    {
        // A pointer to member picks the default or the shared data, so one loop body covers both.
        FOstraHLTreeInstanceData UOstraHLTree::*Data;
        FInstancedStruct Instance;
        bool bLinks;
    };
    // An entry without a type fails in either storage, and so does a wrapper whose object is null.
    // A wrapper holding an object links, as does an ordinary structure.
    const FCase Cases[] = {
        {&UOstraHLTree::DefaultInstanceData, FInstancedStruct(), false},
        {&UOstraHLTree::SharedInstanceData, FInstancedStruct(), false},
        {&UOstraHLTree::SharedInstanceData, FInstancedStruct::Make(FOstraHLTreeInstanceObjectWrapper{}), false},
        {&UOstraHLTree::DefaultInstanceData, FInstancedStruct::Make(FOstraHLTreeInstanceObjectWrapper{Held}), true},
        {&UOstraHLTree::DefaultInstanceData, FInstancedStruct::Make(FHLTestCondition{}), true},
    };
    for (const FCase& Case : Cases)
    {
        // Both storages are emptied first: the untyped entry of the first case would otherwise
        // make the later cases fail, including those expected to link.
        Tree->DefaultInstanceData = {};
        Tree->SharedInstanceData = {};
        (Tree->*Case.Data).Storage.InstanceStructs.push_back(Case.Instance);
        // The message names the storage and the case's position. The subtraction works because the
        // loop variable refers to the array element itself and is no copy.
        EXPECT_EQ(Tree->Link(), Case.bLinks) << (&(Tree->*Case.Data) == &Tree->DefaultInstanceData ? "default " : "shared ")
                                              << int32(&Case - Cases);
    }
    Tree->MarkAsGarbage();
    Held->MarkAsGarbage();
}

namespace
{
// Builds a path without array indices or instanced types: {"Any", "Value"} gives two segments,
// which print as "Any.Value".
FOstraHLTreePropertyPath PathOf(std::initializer_list<const char*> Names)
{
    FOstraHLTreePropertyPath Path;
    for (const char* Name : Names)
        Path.Segments.push_back({FName(Name)});
    return Path;
}
} // namespace

// A condition whose shared instance data binds its own nested instanced value to its speed.
class HLTreeLinkDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Tree = NewObject<UOstraHLTree>();
        FHLTestCondition Condition;
        // The template index selects entry 0 of the shared instance data, and the handle is the
        // name under which bindings refer to it. Both are needed for a binding to find this node's
        // data.
        Condition.InstanceTemplateIndex.Value = 0;
        Condition.InstanceDataHandle = Shared;
        Tree->Nodes.push_back(FInstancedStruct::Make(Condition));
        FHLLinkData Data;
        // The walk learns the type behind "Any" from the value held there, so the value must be
        // present for "Any.Value" to resolve.
        Data.Any = FInstancedStruct::Make(FHLLinkInner{});
        Tree->SharedInstanceData.Storage.InstanceStructs.push_back(FInstancedStruct::Make(Data));
        FOstraHLTreePropertyBindings& Bindings = Tree->PropertyBindings;
        Bindings.SourceStructs.push_back({FHLLinkData::StaticStruct(), FName("Condition"), Shared});
        FOstraHLTreePropertyCopyBatch& Batch = Bindings.CopyBatches.emplace_back();
        // A copy of the description, so a test can change the batch's target without touching the
        // source entry.
        Batch.TargetStruct = Bindings.SourceStructs[0];
        Batch.BindingsBegin = 0;
        // The range is half-open: 0 to 1 covers binding 0 alone.
        Batch.BindingsEnd = 1;
        FOstraHLTreePropertyPathBinding& Binding = Bindings.PropertyPathBindings.emplace_back();
        Binding.SourcePropertyPath = PathOf({"Any", "Value"});
        Binding.TargetPropertyPath = PathOf({"Speed"});
        Binding.SourceDataHandle = Shared;
    }
    void TearDown() override { Tree->MarkAsGarbage(); }
    FOstraHLTreePropertyPathBinding& Binding() { return Tree->PropertyBindings.PropertyPathBindings[0]; }
    // Gives access to the data held by the tree itself, so a change made here is met by the next
    // Link.
    FHLLinkData& Data() { return Tree->SharedInstanceData.Storage.InstanceStructs[0].GetMutable<FHLLinkData>(); }

    const FOstraHLTreeDataHandle Shared{EOstraHLTreeDataSourceType::SharedInstanceData, 0, {}};
    UOstraHLTree* Tree = nullptr;
};

TEST_F(HLTreeLinkDataTest, PathsResolveAgainstTheHeldDataAndLearnTheInstancedTypesMet)
{
    // Plants a wrong type on the last segment, a plain float that leads through no instance.
    // Linking must clear it, while the first segment learns the type held in "Any".
    Binding().SourcePropertyPath.Segments[1].InstanceStruct = FHLLinkData::StaticStruct();
    ASSERT_TRUE(Tree->Link());
    EXPECT_EQ(Binding().SourcePropertyPath.Segments[0].InstanceStruct, FHLLinkInner::StaticStruct());
    EXPECT_EQ(Binding().SourcePropertyPath.Segments[1].InstanceStruct, nullptr) << "a stale type is cleared";
    EXPECT_EQ(Tree->PropertyBindings.PropertyCopies[0].Type, EOstraHLTreePropertyCopyType::CopyPlain);

    // The tree's parameters are walked through the tree's own bag.
    const FOstraHLTreeDataHandle Parameters{EOstraHLTreeDataSourceType::GlobalParameterData, 0, {}};
    Tree->Parameters.AddProperty(FName("Value"), EPropertyBagPropertyType::Float);
    Tree->PropertyBindings.SourceStructs.push_back({FHLLinkInner::StaticStruct(), FName("Parameters"), Parameters});
    Binding().SourceDataHandle = Parameters;
    Binding().SourcePropertyPath = PathOf({"Value"});
    EXPECT_TRUE(Tree->Link());
    // Neither the bag nor the described structure has a "Speed", so the path cannot resolve by
    // either route.
    Binding().SourcePropertyPath = PathOf({"Speed"});
    EXPECT_FALSE(Tree->Link());
}

// Parameters live in bags, which have no registered structure: their paths are walked through the bag's own
// properties and on into the structures those hold, whatever structure the bindings' description names. The tree's
// bag answers the global handle; a state's parameter block (its template among the default instance data) answers
// the state's handle; a state without one is still walked by the description.
TEST_F(HLTreeLinkDataTest, ParameterPathsWalkTheirBagsOwnPropertiesAndTheStructuresTheyHold)
{
    // A structure property needs its structure type besides the kind, so it is added through a
    // full description and not by name and kind alone.
    FPropertyBagPropertyDesc Inner;
    Inner.Name = FName("Inner");
    Inner.ValueType = EPropertyBagPropertyType::Struct;
    Inner.ValueStruct = FHLLinkInner::StaticStruct();
    ASSERT_TRUE(Tree->Parameters.AddProperty(Inner));
    ASSERT_TRUE(Tree->Parameters.AddProperty(FName("Value"), EPropertyBagPropertyType::Float));
    FCompactOstraHLTreeParameters Block;
    // "Count" exists in the block but not in the described structure, and "Value" the other way
    // round, which shows whether a path was walked through the bag or the description.
    ASSERT_TRUE(Block.Parameters.AddProperty(FName("Count"), EPropertyBagPropertyType::Int32));
    Tree->DefaultInstanceData.Storage.InstanceStructs.push_back(FInstancedStruct::Make(Block));
    const FOstraHLTreeDataHandle Global{EOstraHLTreeDataSourceType::GlobalParameterData, 0, {}};
    const FOstraHLTreeDataHandle WithBlock{EOstraHLTreeDataSourceType::StateParameterData, 0, {}};
    const FOstraHLTreeDataHandle WithoutBlock{EOstraHLTreeDataSourceType::StateParameterData, 1, {}};
    // This reference is used up before the next state is added, since growing the list may move
    // its elements. With states present the node is linked as well, and the fixture's condition
    // passes.
    FCompactOstraHLTreeState& Blocked = Tree->States.emplace_back();
    Blocked.ParameterTemplateIndex.Value = 0;
    Blocked.ParameterDataHandle = WithBlock;
    Tree->States.emplace_back().ParameterDataHandle = WithoutBlock;
    // Each description names a structure unlike its bag, which must not matter.
    for (const FOstraHLTreeDataHandle& Handle : {Global, WithBlock, WithoutBlock})
        Tree->PropertyBindings.SourceStructs.push_back({FHLLinkInner::StaticStruct(), FName("Parameters"), Handle});

    using E = EOstraHLTreePropertyCopyType;
    struct FCase
    {
        FOstraHLTreeDataHandle Source;
        FOstraHLTreePropertyPath Path;
        E Copy;
        const char* Error;
    };
    // The target is the float "Speed", so a float source gives a plain copy and the integer
    // "Count" a promotion. "Value" fails for the state with a block although the description has
    // it, and resolves for the state without one. A null error means the link is expected to
    // succeed.
    const FCase Cases[] = {
        {Global, PathOf({"Value"}), E::CopyPlain, nullptr},
        {Global, PathOf({"Inner", "Value"}), E::CopyPlain, nullptr},
        {Global, PathOf({"Speed"}), E::None, "Malformed path '<Speed>', could not find property 'FInstancedPropertyBag::Speed'."},
        {Global, PathOf({"Inner", "Speed"}), E::None, "Malformed path 'Inner.<Speed>', could not find property 'FHLLinkInner::Speed'."},
        {WithBlock, PathOf({"Count"}), E::PromoteInt32ToFloat, nullptr},
        {WithBlock, PathOf({"Value"}), E::None, "Malformed path '<Value>', could not find property 'FInstancedPropertyBag::Value'."},
        {WithoutBlock, PathOf({"Value"}), E::CopyPlain, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        Binding().SourceDataHandle = Case.Source;
        Binding().SourcePropertyPath = Case.Path;
        std::vector<FString> Errors;
        const bool bLinked = Tree->Link(&Errors);
        EXPECT_EQ(bLinked, Case.Error == nullptr) << Case.Path.ToString();
        if (Case.Error)
        {
            // Exactly one message per broken path; the list is new in each round, so none can
            // carry over from an earlier case.
            EXPECT_THAT(Errors, testing::ElementsAre(Case.Error));
        }
        else
        {
            EXPECT_EQ(Tree->PropertyBindings.PropertyCopies[0].Type, Case.Copy) << Case.Path.ToString();
        }
    }

    // A state's block as the target of a batch: the bag needs no structure type either.
    Binding().SourceDataHandle = Shared;
    Binding().SourcePropertyPath = PathOf({"Speed"});
    Binding().TargetPropertyPath = PathOf({"Count"});
    // The target description has no structure type, so the path to "Count" can be found only
    // through the state's block. Float "Speed" into integer "Count" gives the float to integer
    // copy.
    Tree->PropertyBindings.CopyBatches[0].TargetStruct = {nullptr, FName("State"), WithBlock};
    ASSERT_TRUE(Tree->Link());
    EXPECT_EQ(Tree->PropertyBindings.PropertyCopies[0].Type, E::PromoteFloatToInt32);
}

TEST_F(HLTreeLinkDataTest, AMissingTargetOrSourceOrAnUnresolvedPathFailsLinking)
{
    std::vector<FString> Errors;
    // With "Any" empty the walk stops at the first segment, which is the one marked in the
    // message.
    Data().Any.Reset();
    EXPECT_FALSE(Tree->Link(&Errors));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "Expecting valid instanced struct value at path '<Any>.Value'.");
    EXPECT_FALSE(Tree->IsReadyToRun());

    // Restored so that the missing target below is the sole cause of the next failure.
    Data().Any = FInstancedStruct::Make(FHLLinkInner{});
    Binding().TargetPropertyPath = PathOf({"Missing"});
    EXPECT_FALSE(Tree->Link());
    Binding().TargetPropertyPath = PathOf({"Speed"});
    // Index 0 is the same as in the working handle, but the source kind differs, and handles match
    // only when all their parts do.
    Binding().SourceDataHandle = {EOstraHLTreeDataSourceType::ActiveInstanceData, 0, {}};
    EXPECT_FALSE(Tree->Link()) << "no node's data has that handle";
    Binding().SourceDataHandle = Shared;
    Tree->PropertyBindings.CopyBatches[0].TargetStruct.DataHandle = {EOstraHLTreeDataSourceType::ContextData, 2, {}};
    EXPECT_FALSE(Tree->Link());
    Tree->PropertyBindings.CopyBatches[0].TargetStruct.DataHandle = Shared;
    // With everything put back the tree links again, so the failures above came from the altered
    // parts and left nothing lasting behind.
    EXPECT_TRUE(Tree->Link());
}

TEST(HLTreeLinkTest, AfterLoadingEachNodeSeesItsInstanceDataOrNone)
{
    UOstraHLTree* Tree = NewObject<UOstraHLTree>();
    UOstraHLTree* Held = NewObject<UOstraHLTree>();
    Tree->DefaultInstanceData.Storage.InstanceStructs.push_back(FInstancedStruct::Make(FHLLinkData{}));
    Tree->DefaultInstanceData.Storage.InstanceStructs.push_back(FInstancedStruct::Make(FOstraHLTreeInstanceObjectWrapper{Held}));
    FHLPostLoadTask WithData, WithObject, Without;
    WithData.InstanceTemplateIndex.Value = 0;
    WithObject.InstanceTemplateIndex.Value = 1;
    // Marks the data as an object, so the task is shown the class of the held object and not the
    // wrapper around it.
    WithObject.InstanceDataHandle = {EOstraHLTreeDataSourceType::ActiveInstanceDataObject, 1, {}};
    // Beyond the two entries above: the task must still be called, with no data.
    Without.InstanceTemplateIndex.Value = 7;
    for (const FHLPostLoadTask& Task : {WithData, WithObject, Without})
        Tree->Nodes.push_back(FInstancedStruct::Make(Task));
    Tree->PostLoad();
    EXPECT_EQ(Tree->Nodes[0].Get<FHLPostLoadTask>().Seen, FHLLinkData::StaticStruct());
    EXPECT_EQ(Tree->Nodes[1].Get<FHLPostLoadTask>().Seen, UOstraHLTree::StaticClass());
    EXPECT_EQ(Tree->Nodes[2].Get<FHLPostLoadTask>().Seen, nullptr);
    EXPECT_EQ(Tree->Nodes[2].Get<FHLPostLoadTask>().Calls, 1);
    Tree->MarkAsGarbage();
    Held->MarkAsGarbage();
}

TEST(HLTreeInstanceDataTest, ACopyIsDeepAndResetRestoresTheStartingState)
{
    FOstraHLTreeInstanceData Data;
    Data.Storage.InstanceStructs.push_back(FInstancedStruct::Make(FHLTestCondition{}));
    Data.Storage.EventQueue.Events.emplace_back();
    Data.Storage.TransitionRequests.emplace_back();
    Data.Storage.TemporaryInstances.emplace_back();
    Data.Storage.ExecutionState.ActiveFrames.emplace_back();
    Data.Storage.ExecutionState.TreeRunStatus = EOstraHLTreeRunStatus::Running;
    FOstraHLTreeInstanceData Copy = Data;
    // Changed in the copy after copying; the original keeps false, so the instance structures are
    // not shared between the two.
    Copy.Storage.InstanceStructs[0].GetMutable<FHLTestCondition>().bLinkFails = true;
    EXPECT_FALSE(Data.Storage.InstanceStructs[0].Get<FHLTestCondition>().bLinkFails);

    Data.Storage.Reset();
    const FOstraHLTreeInstanceStorage Fresh;
    EXPECT_TRUE(Data.Storage.InstanceStructs.empty());
    EXPECT_TRUE(Data.Storage.EventQueue.Events.empty());
    EXPECT_TRUE(Data.Storage.TransitionRequests.empty());
    EXPECT_TRUE(Data.Storage.TemporaryInstances.empty());
    // Compares the whole execution state with a new one, so the active frame and the running
    // status set above must both be gone.
    EXPECT_TRUE(FOstraHLTreeExecutionState::StaticStruct()->CompareScriptStruct(&Data.Storage.ExecutionState, &Fresh.ExecutionState));
    EXPECT_EQ(Fresh.ExecutionState.LastTickStatus, EOstraHLTreeRunStatus::Failed);
    EXPECT_EQ(Fresh.ExecutionState.TreeRunStatus, EOstraHLTreeRunStatus::Unset);
    // The copy still has its event after the original was reset.
    EXPECT_EQ(Copy.Storage.EventQueue.Events.size(), 1u);
}

TEST(HLTreeLinkTest, ATreeWithStatesNeedsEveryNodeSlotAndEveryNodeLinked)
{
    UOstraHLTree* Tree = NewObject<UOstraHLTree>();
    // A slot without a type. It starts to matter once a state is added below.
    Tree->Nodes.emplace_back();
    EXPECT_TRUE(Tree->Link()) << "without states an empty slot is not looked at";
    Tree->States.emplace_back();
    EXPECT_FALSE(Tree->Link());
    EXPECT_FALSE(Tree->IsReadyToRun());
    Tree->Nodes[0] = FInstancedStruct::Make(FHLTestCondition{});
    EXPECT_TRUE(Tree->Link());
    Tree->Nodes[0].GetMutable<FHLTestCondition>().bLinkFails = true;
    EXPECT_FALSE(Tree->Link());
    // The condition added its description before it reported failure, so an empty list shows that
    // the failed link discarded it.
    EXPECT_TRUE(Tree->ExternalDataDescs.empty());
    Tree->MarkAsGarbage();
}

TEST(HLTreeCacheTest, WorkersReadTheSharedInstanceDataWhileTheGameThreadResetsIt)
{
    UOstraHLTree* Tree = NewObject<UOstraHLTree>();
    // The workers use the tree through a plain captured reference, so it is rooted to keep garbage
    // collection from taking it meanwhile.
    Tree->AddToRoot();
    std::atomic<bool> bStop = false;
    std::atomic<int32> Reads = 0;
    std::vector<FTaskHandle> Readers;
    for (int32 Worker = 0; Worker < 4; ++Worker)
    {
        Readers.push_back(FTasks::Launch([&] {
            while (!bStop)
            {
                int32 Seen = 0;
                // The sum is not checked. Reading the sizes makes the workers touch the data
                // itself while entries are being added and dropped.
                Tree->ForEachSharedInstanceData([&](const FOstraHLTreeInstanceData& Data) { Seen += int32(Data.Storage.InstanceStructs.size()); });
                ++Reads;
            }
        }));
    }
    // Under load the workers may start late: go on until at least one of them has read.
    for (int32 Round = 0; Round < 200 || Reads.load() == 0; ++Round)
    {
        auto Storage = std::make_shared<FOstraHLTreeInstanceData>();
        Storage->Storage.InstanceStructs.resize(3);
        Tree->AddSharedInstanceData(Storage);
        // The same storage is entered twice; the final count of 0 shows that the reset drops both
        // entries.
        Tree->AddSharedInstanceData(Storage);
        Tree->ResetLinked();
    }
    bStop = true;
    // The tasks refer to local variables of this test, so all of them must have ended before it
    // returns, and before the remaining entries are counted.
    for (const FTaskHandle& Reader : Readers)
        Reader.Wait();
    int32 Left = 0;
    Tree->ForEachSharedInstanceData([&](const FOstraHLTreeInstanceData&) { ++Left; });
    EXPECT_EQ(Left, 0);
    EXPECT_GT(Reads.load(), 0);
    Tree->MarkAsGarbage();
}
TEST(HLTreeReferenceTest, AReferenceStoredBeforeOverridesExistedOverridesEveryOwnParameter)
{
    // Pairs a stored version with the expected number of overrides. With "Speed" alone overridden,
    // version 13 adds "Range" and gives 2; versions 14 and 16 leave the list at 1.
    for (const auto& [Version, Expected] : std::vector<std::pair<int32, size_t>>{{13, 2u}, {14, 1u}, {16, 1u}})
    {
        FOstraHLTreeReference Reference;
        Reference.Parameters.AddProperty(FName("Speed"), EPropertyBagPropertyType::Float);
        Reference.Parameters.AddProperty(FName("Range"), EPropertyBagPropertyType::Float);
        const FGuid Speed = Reference.Parameters.FindPropertyDescByName(FName("Speed"))->ID;
        Reference.PropertyOverrides = {Speed};
        Reference.PostLoad(Version);
        EXPECT_EQ(Reference.PropertyOverrides.size(), Expected) << Version;
        // The override that was already there must survive in all three versions, whether or not
        // others are added.
        EXPECT_TRUE(Reference.IsPropertyOverridden(Speed));
    }
}
} // namespace

// Small rules of the character and traversal classes: the player's state rules and the sweep test's shape.
#include "GuardAreaDoubles.h"
#include "AI/StateTree/QuillstoneAIStateTreeCondition_isRaining.h"
#include "AI/StateTree/QuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime.h"
#include "AI/StateTree/QuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations.h"
#include "PopulationDoubles.h"
#include "GuardAreaInterface.h"
#include "OstraAIBoard.h"
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "AI/StateTree/StateTreeSchema.h"
#include "AI/StateTree/StateTreeTaskBase.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "Actors/QuillstoneTransportActorReference.h"
#include "Characters/Player/PlayerCharacterStateRules.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "InventoryComponent.h"
#include "ActorStubComponent.h"
#include "ActorStubDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"
#include "Framework/StaticMeshActor.h"
#include "Traversal/QuillstoneTraversalMetaData.h"
#include "Traversal/QuillstoneTraversalSweepTest.h"
#include "VantrelCharacterTags.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "SkyCreatorWeatherPreset.h"

#include <gtest/gtest.h>

namespace
{
// The agent's schema as far as the rain condition needs it.
class URainTestSchema : public UStateTreeSchema
{
    QS_CLASS(URainTestSchema, UStateTreeSchema)
public:
    // The one entry pairs the name AIStub with the agent's class. The trees below use the same
    // name twice, as the Source.Context of their bindings and in SetContextDataByName, so all
    // three spellings have to agree.
    const std::vector<FStateTreeExternalDataDesc>& GetContextDataDescs() const override
    {
        // The list is returned by reference, so it has to outlive the call. As a function-local
        // static it is built on the first call, which also puts off StaticClass() until then.
        static const std::vector<FStateTreeExternalDataDesc> Descs{{FName("AIStub"), UOstraAIStub::StaticClass()}};
        return Descs;
    }
};

// A stub component that has no stub but does have an id. The persistent id test can therefore tell
// that the number it reads came from the component itself and not from a stub behind it.
class UIdStubComponent : public UActorStubComponent, public IPersistentIDProvider
{
    QS_CLASS(UIdStubComponent, UActorStubComponent)
public:
    UActorStub* GetStub() const override { return nullptr; }
    int32 GetPersistentID() const override { return 4711; }
};
} // namespace

// QS_CLASS names just the UActorStubComponent parent, so the interface, the second C++ base, is
// named to the registration here.
QS_IMPLEMENT_CLASS(UIdStubComponent, "QuillstoneTests", [](auto& C) { C.template Interface<IPersistentIDProvider>(); })
QS_IMPLEMENT_CLASS(URainTestSchema, "QuillstoneTests")

namespace
{
// One layer group that three layer classes share, so the class linked last holds it.
class UTestRelinkLayers : public UAnimLayerInterface
{
    QS_CLASS(UTestRelinkLayers, UAnimLayerInterface)
};
class ITestRelinkLayers
{
    QS_INTERFACE(UTestRelinkLayers)
};
// Implements the layer interface for all three layers: B and C derive from this class and add
// nothing but their own class identity, which is what the relink test compares.
class UTestRelinkLayerA : public UAnimInstance, public ITestRelinkLayers
{
    QS_CLASS(UTestRelinkLayerA, UAnimInstance)
};
class UTestRelinkLayerB : public UTestRelinkLayerA
{
    QS_CLASS(UTestRelinkLayerB, UTestRelinkLayerA)
};
class UTestRelinkLayerC : public UTestRelinkLayerA
{
    QS_CLASS(UTestRelinkLayerC, UTestRelinkLayerA)
};
class UTestLayerStackInstance : public UOstraCharacterAnimInstance
{
    QS_CLASS(UTestLayerStackInstance, UOstraCharacterAnimInstance)
public:
    // The size is read before the element goes in, so the second field is the entry's own
    // position: the first layer pushed gets 0, the next 1, then 2.
    void Push(UClass* Layer) { LinkedAnimLayersStack.push_back({Layer, int32(LinkedAnimLayersStack.size())}); }
};
} // namespace

QS_IMPLEMENT_ABSTRACT_CLASS(UTestRelinkLayers, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestRelinkLayerA, "QuillstoneTests", [](auto& C) { C.template Interface<ITestRelinkLayers>(); })
QS_IMPLEMENT_CLASS(UTestRelinkLayerB, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestRelinkLayerC, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestLayerStackInstance, "QuillstoneTests")

class SmallOverridesTest : public FEngineTest
{
protected:
    // A player whose mesh has a skeleton of the bones (each 30 units right of its parent).
    AQuillstonePlayerCharacter* SpawnPlayerWithBones(std::vector<FName> BoneNames)
    {
        auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        auto* Skeleton = NewObject<USkeleton>(World());
        for (const FName& Bone : BoneNames)
        {
            // The parent index is worked out before the push, which makes the bones a chain in
            // list order. For root and hand_r, root gets -1 (no parent) and hand_r gets 0, so
            // hand_r sits 30 units along Y from root.
            Skeleton->Bones.push_back({Bone, int32(Skeleton->Bones.size()) - 1, FTransform(FVector(0.0, 30.0, 0.0))});
        }
        // The skeleton already has its bones, and the asset its skeleton, before the mesh
        // component receives the asset, so nothing has to be refreshed afterwards.
        auto* Asset = NewObject<USkeletalMesh>(World());
        Asset->Skeleton = Skeleton;
        Player->GetMesh()->SetSkinnedAsset(Asset);
        return Player;
    }
};

TEST_F(SmallOverridesTest, StateRulesAcceptTheirTaggedActorsAndVinesOnlyStaticMeshes)
{
    AActor* Plain = World()->SpawnActor<AActor>();
    AActor* TaggedActor = World()->SpawnActor<AActor>();
    // Both tags go on an actor that is not a static mesh actor. The burning rule must take it for
    // its FireMesh tag, while the vines rule must refuse it in spite of its VineMesh tag.
    TaggedActor->Tags = {FName("VineMesh"), FName("FireMesh")};
    AActor* VineMesh = World()->SpawnActor<AStaticMeshActor>();
    VineMesh->Tags = {FName("VineMesh")};

    const FBurningStateRule Burning;
    const FVinesStateRule Vines;
    struct FCase
    {
        const AActor* Actor;
        bool bBurning;
        bool bVines;
    };
    // Each row lists the actor, then the burning answer, then the vines answer. The null row
    // requires both rules to refuse a missing actor rather than read its tags.
    const FCase Cases[] = {{nullptr, false, false}, {Plain, false, false}, {TaggedActor, true, false}, {VineMesh, false, true}};
    for (const FCase& Case : Cases)
    {
        // The failure message guards against the null row itself, since it would otherwise ask a
        // null actor for its name.
        EXPECT_EQ(Burning.Accepts(Case.Actor), Case.bBurning) << (Case.Actor ? Case.Actor->GetName() : "none");
        EXPECT_EQ(Vines.Accepts(Case.Actor), Case.bVines) << (Case.Actor ? Case.Actor->GetName() : "none");
    }
    EXPECT_EQ(Burning.GetStateTag(), FGameplayTag(TAG_Character_State_Burning));
    EXPECT_EQ(Vines.GetStateTag(), FGameplayTag(TAG_Character_State_IsInVines));
}

TEST_F(SmallOverridesTest, TheSphereSweepTestSweepsASphereOfItsRadius)
{
    FQuillstoneTraversalSweepTest_Sphere Sphere;
    Sphere.SphereRadius = 34.0f;
    // BuildShape is called through the base type, so the check passes only if the call reaches the
    // sphere's own version.
    const FQuillstoneTraversalSweepTest& Test = Sphere;
    FCollisionShape Shape;
    Test.BuildShape(Shape);
    EXPECT_EQ(Shape.Shape, FCollisionShape::EShape::Sphere);
    EXPECT_FLOAT_EQ(Shape.Radius, 34.0f);
}

TEST_F(SmallOverridesTest, ThePlayerHasTheFireMeshTagOnlyWhenItsTagsHoldIt)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    EXPECT_FALSE(Player->HasFireMeshTag());
    // A different tag must not count, which rules out a test for a non-empty tag list.
    Player->Tags = {FName("VineMesh")};
    EXPECT_FALSE(Player->HasFireMeshTag());
    // FireMesh is appended behind VineMesh, so finding it takes a search of the whole list and not
    // just a look at its first entry.
    Player->Tags.push_back(FName("FireMesh"));
    EXPECT_TRUE(Player->HasFireMeshTag());
}

TEST_F(SmallOverridesTest, ACharactersPersistentIdIsItsStubComponents)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    // The player is first narrowed to a plain AActor pointer, so the interface has to be found
    // from the object at run time, as for a caller that knows nothing of the player class. Several
    // tests below do the same.
    const IPersistentIDProvider* Provider = Cast<IPersistentIDProvider>(static_cast<AActor*>(Player));
    ASSERT_NE(Provider, nullptr);
    // Without an id of its stub the player keeps the player's stub id.
    Player->StubComponent = nullptr;
    EXPECT_EQ(Provider->GetPersistentID(), AQuillstonePlayerCharacter::PlayerStubId);
    // Swapping the component changes the answer of the same provider pointer, so the id has to be
    // looked up on each call and not remembered from the earlier one.
    Player->StubComponent = Cast<UActorStubComponent>(Player->AddComponentByClass(UIdStubComponent::StaticClass()));
    EXPECT_EQ(Provider->GetPersistentID(), 4711);
}

TEST_F(SmallOverridesTest, TraversalMetaDataSetsItsFlagThroughItsInterface)
{
    auto* MetaData = NewObject<UQuillstoneTraversalMetaData>(World());
    auto* Interface = Cast<IQuillstoneTraversalMetaDataInterface>(static_cast<UAssetUserData*>(MetaData));
    ASSERT_NE(Interface, nullptr);
    Interface->SetAntiGravable(true);
    // The flag is read both from the object and through the interface, which shows that the setter
    // and getter work on this one field.
    EXPECT_TRUE(MetaData->bAntiGravable);
    EXPECT_TRUE(Interface->IsAntiGravable());
    // Setting it back to false catches a setter that ignores its argument and just raises the
    // flag.
    Interface->SetAntiGravable(false);
    EXPECT_FALSE(MetaData->bAntiGravable);
}

TEST_F(SmallOverridesTest, ATransportReferenceRequestsOneLoadAndMayAskAgainOnceItCompletesOnALaterFrame)
{
    auto* Reference = NewObject<UQuillstoneTransportActorReference>(World());
    // With no transport set, the location falls back to the origin and, as the next check shows,
    // no load is started.
    EXPECT_EQ(Reference->GetReferenceLocation(), FVector());
    EXPECT_FALSE(Reference->IsLoadRequested());

    Reference->Transport = TSoftObjectPtr<AQuillstoneTransportActor>(FSoftObjectPath("/Game/Maps/Empty.Empty:PersistentLevel.NoSuchCart"));
    FLogCapture Silence;
    // The actor cannot be resolved yet, so this call still answers with the origin, but asking for
    // the location is what starts the load.
    EXPECT_EQ(Reference->GetReferenceLocation(), FVector());
    EXPECT_TRUE(Reference->IsLoadRequested());
    // A repeated question while the first load is pending. The single tick that follows must still
    // be enough to clear the requested flag.
    Reference->GetReferenceLocation();
    Loop.Tick();
    EXPECT_FALSE(Reference->IsLoadRequested());
    // The load has ended without giving an actor, so the reference is still unresolved and a new
    // question may request it again. A flag that stayed set after the first load would block this.
    Reference->GetReferenceLocation();
    EXPECT_TRUE(Reference->IsLoadRequested());
}

TEST_F(SmallOverridesTest, TheRainConditionNamesItsInstanceDataType)
{
    const FQuillstoneAIStateTreeCondition_isRaining Condition;
    const FStateTreeConditionCommonBase& Base = Condition;
    EXPECT_EQ(Base.GetInstanceDataType(), FQuillstoneAIStateTreeCondition_isRainingInstanceData::StaticStruct());
    // The base answers null, so the type found above can come only from the condition's own
    // override.
    EXPECT_EQ(FStateTreeConditionCommonBase().GetInstanceDataType(), nullptr);
}

TEST_F(SmallOverridesTest, TheRainConditionFollowsTheWeathersRainAndFindsNoneWithoutWeatherInvertedOrNot)
{
    // Two rain-guarded states (plain and inverted) before a dry one, each condition's AIStub bound to the agent.
    auto* Stub = NewObject<UTestAIStub>(World());
    // Unlike the agent and the preset, the tree is created without an outer, and the test marks it
    // as garbage itself once it is done.
    auto* Tree = NewObject<UStateTree>();
    // The schema has to be in place before Link(), because it declares the AIStub context that the
    // bindings name as their source.
    Tree->Schema = NewObject<URainTestSchema>(Tree);
    for (const char* Name : {"Rain", "NoRain", "Dry"})
    {
        FStateTreeState& State = Tree->States.emplace_back();
        State.Name = FName(Name);
        State.Tasks.emplace_back().Node.InitializeAs<FStateTreeTaskBase>();
    }
    // Index 0 gives Rain the plain condition and index 1 gives NoRain the inverted one. Dry gets
    // none, so it is where selection ends when both conditions fail.
    for (int32 Index = 0; Index < 2; ++Index)
    {
        FQuillstoneAIStateTreeCondition_isRaining Condition;
        // The two conditions need different names, because each binding finds its target node by
        // name. The name and the inversion are set before the node is made from the condition.
        Condition.Name = FName(Index ? "Inverted" : "Plain");
        Condition.bInvert = Index == 1;
        Tree->States[size_t(Index)].EnterConditions.emplace_back().Node = FInstancedStruct::Make(Condition);
        FStateTreePropertyBinding& Binding = Tree->Bindings.emplace_back();
        Binding.Source.Context = FName("AIStub");
        Binding.TargetNode = Condition.Name;
        Binding.TargetPath = "AIStub";
    }
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Stub, *Tree, Data);
    Context.SetContextDataByName(FName("AIStub"), Stub);
    EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    // The inverted condition must fail here too. If missing weather merely counted as no rain, the
    // inversion would turn that into a pass and NoRain, which stands before Dry, would be chosen.
    EXPECT_EQ(Context.GetActiveStateName(), FName("Dry")) << "no weather";
    // Stopping lets the same context start again below, and with each start the enter conditions
    // are judged afresh.
    Context.Stop();

    // The world state's weather decides once it has a preset.
    UWorldStateSystemInterface* WorldState = World()->GetGameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    ASSERT_NE(WorldState, nullptr);
    auto* Preset = NewObject<USkyCreatorWeatherPreset>(World());
    WorldState->ChangeWeather(Preset, 0.0f, 0.0f, 0.0f, FName("Test"), false);
    // With 0.5 the plain condition passes and Rain is entered first. With 0 it fails and its
    // inverted twin lets NoRain in. Both pairs deduce to a float and a const char pointer, so
    // names of different lengths fit in one list.
    for (const auto& [Rain, Expected] : {std::pair{0.5f, "Rain"}, std::pair{0.0f, "NoRain"}})
    {
        // The preset is altered after it was handed to the world state, so the condition has to
        // see its current rain amount and not one noted at the weather change.
        Preset->WeatherFXSettings.RainAmount = Rain;
        EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.GetActiveStateName(), FName(Expected)) << Rain;
        Context.Stop();
    }
    Tree->MarkAsGarbage();
}

TEST_F(SmallOverridesTest, ThePlayersBoneVelocitiesFollowTheBonesAndAMissingBoneStaysAtTheOrigin)
{
    // Only the right hand exists: the other three bones count as the world origin.
    auto* Player = SpawnPlayerWithBones({FName("root"), FName("hand_r")});
    const IQuillstoneAudioBoneVelocities* Velocities = Cast<IQuillstoneAudioBoneVelocities>(static_cast<AActor*>(Player));
    ASSERT_NE(Velocities, nullptr);

    // The first tick gives the hand a previous position to measure from. Its velocity is not
    // checked, since the tick has no earlier measurement of this hand behind it.
    Player->Tick(0.5f);
    const FVector Hand = Player->GetMesh()->GetBoneLocation(FName("hand_r"));
    Player->Tick(0.5f);
    EXPECT_EQ(Velocities->GetHandRightBoneVelocity(), FVector()) << "standing still";

    Player->SetActorLocation(Player->GetActorLocation() + FVector(10.0, 0.0, 0.0));
    Player->Tick(0.5f);
    // The hand moved 10 units along X in a tick of 0.5 s, and 10 / 0.5 = 20 units per second.
    EXPECT_EQ(Velocities->GetHandRightBoneVelocity(), FVector(20.0, 0.0, 0.0));
    // Confirms that the bone itself moved by the actor's 10 units, so the velocity above rests on
    // a real bone movement.
    EXPECT_EQ(Player->GetMesh()->GetBoneLocation(FName("hand_r")) - Hand, FVector(10.0, 0.0, 0.0));
    // The player has moved, yet these bones must report zero: a missing bone counts as the origin
    // in both ticks, so its change is nothing. Falling back to the actor's location would give 20
    // here as well.
    for (const FVector& Missing : {Velocities->GetHandLeftBoneVelocity(), Velocities->GetFootLeftBoneVelocity(), Velocities->GetFootRightBoneVelocity()})
    {
        EXPECT_EQ(Missing, FVector());
    }

    // A zero delta keeps the last measurement rather than dividing by zero.
    Player->Tick(0.0f);
    EXPECT_EQ(Velocities->GetHandRightBoneVelocity(), FVector(20.0, 0.0, 0.0));
}

TEST_F(SmallOverridesTest, ThePlayerProvidesItsInventoryAndWoundComponentsThroughTheInterfaces)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    const IQuillstoneInventoryProvider* Provider = Cast<IQuillstoneInventoryProvider>(static_cast<AActor*>(Player));
    ASSERT_NE(Provider, nullptr);
    ASSERT_NE(Player->InventoryComponent, nullptr);
    // The interface must hand out the very component the player holds, so the pointers are
    // compared and not the contents.
    EXPECT_EQ(Provider->GetInventoryComponentInterface(), Player->InventoryComponent);
    EXPECT_EQ(Player->InventoryComponent->GetName(), "Inventory Component");
    const auto* Wounds = Cast<IQuillstoneWoundContainerProvider>(static_cast<AActor*>(Player));
    ASSERT_NE(Wounds, nullptr);
    ASSERT_NE(Player->WoundContainerComponent, nullptr);
    EXPECT_EQ(Wounds->GetWoundContainerComponentInterface(), Player->WoundContainerComponent);
}

TEST_F(SmallOverridesTest, AnInitialisedLocomotionAnimInstanceLinksItsLayersAgainHighestFirst)
{
    auto* Player = SpawnPlayerWithBones({FName("root")});
    AQuillstoneCharacterBase* Character = Player;
    Player->GetMesh()->SetAnimInstanceClass(UTestLayerStackInstance::StaticClass());
    auto* AnimInstance = Cast<UTestLayerStackInstance>(Character->GetCharacterAnimInstance());
    ASSERT_NE(AnimInstance, nullptr);
    // The stack becomes A at 0, B at 1 and C at 2. It is filled after the anim instance exists and
    // before OnAnimInstanceInitialized is called by hand, which is the step that reads it.
    for (UClass* Layer : {UTestRelinkLayerA::StaticClass(), UTestRelinkLayerB::StaticClass(), UTestRelinkLayerC::StaticClass()})
    {
        AnimInstance->Push(Layer);
    }
    Character->OnAnimInstanceInitialized();
    // C, then B, then A: the first layer of the stack holds the group they share.
    const UAnimInstance* Linked = AnimInstance->GetLinkedAnimLayerInstanceByGroup(FName("TestRelinkLayers"));
    ASSERT_NE(Linked, nullptr);
    // Linking from the lowest entry upwards would leave C here. The exact class is compared
    // because B and C are also kinds of A, so a cast to A would accept any of the three.
    EXPECT_EQ(Linked->GetClass(), UTestRelinkLayerA::StaticClass());
}

TEST_F(SmallOverridesTest, ACharactersOwnedTagsAreItsAbilitySystemsAndNoneWithoutOne)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    const IGameplayTagAssetInterface* Tags = Cast<IGameplayTagAssetInterface>(static_cast<AActor*>(Player));
    ASSERT_NE(Tags, nullptr);
    ASSERT_NE(Player->AbilitySystemComponent, nullptr);
    // The tag is given to the ability system alone and not to the character, so finding it in the
    // answer shows where the tags come from.
    Player->AbilitySystemComponent->AddLooseGameplayTag(FGameplayTag(TAG_Character_State_Burning));
    FGameplayTagContainer Owned;
    Owned.AddTag(FGameplayTag(TAG_Character_State_IsInVines)); // stale: the answer replaces it
    Tags->GetOwnedGameplayTags(Owned);
    EXPECT_TRUE(Owned.HasTagExact(FGameplayTag(TAG_Character_State_Burning)));
    EXPECT_FALSE(Owned.HasTagExact(FGameplayTag(TAG_Character_State_IsInVines)));

    // The container still holds the burning tag from the call before. Without an ability system
    // the call must therefore empty it and not simply return early.
    Player->AbilitySystemComponent = nullptr;
    Tags->GetOwnedGameplayTags(Owned);
    EXPECT_TRUE(Owned.IsEmpty());
}

namespace
{
// The time starts at -1, a value that none of the checks expects. A binding that never wrote to
// the probe would thus show up, even where the expected result is 0.
struct FReactionTimeProbeData
{
    QS_STRUCT(FReactionTimeProbeData)
    float Time = -1.0f;
};
// The task does no work of its own. It exists to own the instance data that the function's result
// is bound to, so that the test can read it back.
struct FReactionTimeProbeTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FReactionTimeProbeTask, FStateTreeTaskBase)
    const UScriptStruct* GetInstanceDataType() const override { return FReactionTimeProbeData::StaticStruct(); }
};
} // namespace

QS_IMPLEMENT_CLASS(UQuillstoneTestGuardArea, "QuillstoneTests", [](auto& C) { C.template Interface<IGuardAreaInterface>(); })
QS_IMPLEMENT_STRUCT(FReactionTimeProbeData, "QuillstoneTests", [](auto& S) { QS_PROPERTY(S, Time); })
QS_IMPLEMENT_STRUCT(FReactionTimeProbeTask, "QuillstoneTests")

namespace
{
// The function's time reaches a probe task of the agent's tree: the area's own time, else the default of 7 s;
// without a guard area the result keeps its 0.
TEST_F(SmallOverridesTest, TheRestrictedAreaReactionTimeIsTheGuardAreasOwnElseTheDefault)
{
    auto* Stub = NewObject<UTestAIStub>(World());
    auto* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<URainTestSchema>(Tree);
    FStateTreeState& State = Tree->States.emplace_back();
    State.Name = FName("Read");
    FReactionTimeProbeTask Probe;
    Probe.Name = FName("Probe");
    State.Tasks.emplace_back().Node = FInstancedStruct::Make(Probe);
    FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime Function;
    Function.Name = FName("Time");
    FQuillstoneAIStateTreePropertyFunc_AIStub_GetRestrictedAreaReactionTime_InstanceData Defaults;
    Defaults.DefaultTime = 7.0f;
    FStateTreePropertyBinding& ToProbe = Tree->Bindings.emplace_back();
    // The source of this binding is a function node instead of a context object: its Result is
    // copied into the probe's Time. The function brings its own instance data, here with the
    // default of 7.
    ToProbe.Source.Function.Node = FInstancedStruct::Make(Function);
    ToProbe.Source.Function.InstanceData = FInstancedStruct::Make(Defaults);
    ToProbe.Source.Path = "Result";
    ToProbe.TargetNode = FName("Probe");
    ToProbe.TargetPath = "Time";
    // The second binding feeds the function itself. It finds the function by its node name, Time,
    // which is unrelated to the probe's field of the same name, and gives it the agent.
    FStateTreePropertyBinding& ToAgent = Tree->Bindings.emplace_back();
    ToAgent.Source.Context = FName("AIStub");
    ToAgent.TargetNode = FName("Time");
    ToAgent.TargetPath = "AIStub";
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());
    // Each call uses new instance data and a new context, so a time from an earlier reading cannot
    // linger. The tree is shared and linked just once.
    auto Read = [&] {
        FStateTreeInstanceData Data;
        FStateTreeExecutionContext Context(*Stub, *Tree, Data);
        Context.SetContextDataByName(FName("AIStub"), Stub);
        EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        // The instance data is looked up by the address of the task node inside the tree, and the
        // time is copied out before Stop() ends the run.
        const float Time = static_cast<const FReactionTimeProbeData*>(Context.GetInstanceDataPtr(Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>()))->Time;
        Context.Stop();
        return Time;
    };
    EXPECT_EQ(Read(), 0.0f) << "no board, no guard area";
    Stub->Board = NewObject<UOstraAIBoard>(Stub);
    auto* Area = NewObject<UQuillstoneTestGuardArea>(World());
    Stub->Board->Combat.GuardArea = Area;
    // The guard area has not been given a time yet, so the default of 7 is expected from here on
    // in place of the 0 seen without an area.
    EXPECT_EQ(Read(), 7.0f);
    Area->ReactionTime = 2.5f;
    EXPECT_EQ(Read(), 2.5f);
    Area->ReactionTime = 0.0f;
    EXPECT_EQ(Read(), 7.0f) << "a time of 0 is none of its own";
    Tree->MarkAsGarbage();
}

// Entering the task's state marks its location at the population area the agent's NPC is assigned to.
TEST_F(SmallOverridesTest, UsedLocationsAreAddedAndTheFirstEqualOneRemovedAtTheAssignedArea)
{
    using EOperation = EOstraAIStateTreeTask_AIStub_ModifyUsedLocations_OperationType;
    auto* Stub = NewObject<UTestAIStub>(World());
    auto* Pawn = World()->SpawnActor<APawn>();
    Stub->Pawn = Pawn;
    auto* Npc = NewObject<UTestActorStub>(World());
    // Ties the NPC to the pawn. The task is given just the agent, so it has to go from the agent
    // to its pawn, from there to this NPC and on to the NPC's assignment.
    UTestStubComponent::AddTo(*Pawn, Npc);
    auto* Area = World()->SpawnActor<ATestPopulationArea>();
    // Builds, links, runs and discards a one-state tree per call, because the operation and the
    // location are stored in the tree's own nodes. The change to the area happens during Start(),
    // as the state is entered.
    auto Enter = [&](EOperation Operation, const FVector& Location) {
        auto* Tree = NewObject<UStateTree>();
        Tree->Schema = NewObject<URainTestSchema>(Tree);
        FStateTreeState& State = Tree->States.emplace_back();
        State.Name = FName("Mark");
        FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations Task;
        Task.Name = FName("Mark");
        Task.Operation = Operation;
        FQuillstoneAIStateTreeTask_AIStub_ModifyUsedLocations_InstanceData Defaults;
        Defaults.Location = Location;
        State.Tasks.push_back({FInstancedStruct::Make(Task), FInstancedStruct::Make(Defaults)});
        FStateTreePropertyBinding& ToAgent = Tree->Bindings.emplace_back();
        ToAgent.Source.Context = FName("AIStub");
        ToAgent.TargetNode = FName("Mark");
        ToAgent.TargetPath = "AIStub";
        // A fatal assertion returns from the lambda alone, which has to return void for that, so
        // after a failed link the test carries on with its next step.
        ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());
        FStateTreeInstanceData Data;
        FStateTreeExecutionContext Context(*Stub, *Tree, Data);
        Context.SetContextDataByName(FName("AIStub"), Stub);
        EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        Context.Stop();
        Tree->MarkAsGarbage();
    };
    const FVector A(1.0, 2.0, 3.0);
    const FVector B(4.0, 5.0, 6.0);
    Enter(EOperation::Add, A);
    EXPECT_TRUE(Area->UsedLocations.empty()) << "the NPC is assigned nowhere";
    // From here the area can be reached through the NPC. The A added before this must stay lost,
    // so the list starts empty.
    Npc->Assignment.Object = Area;
    for (const FVector& Location : {A, B, A})
        Enter(EOperation::Add, Location);
    // A appears twice: adding neither looks for duplicates nor reorders the list.
    EXPECT_EQ(Area->UsedLocations, (std::vector<FVector>{A, B, A}));
    // Of the entries A, B, A just the one at the front goes. Removing every match would leave B
    // alone, and removing the last match would leave A, B.
    Enter(EOperation::Remove, A);
    EXPECT_EQ(Area->UsedLocations, (std::vector<FVector>{B, A})) << "the first equal entry goes";
    // A location that is not in the list must leave it as it is.
    Enter(EOperation::Remove, FVector(9.0, 9.0, 9.0));
    EXPECT_EQ(Area->UsedLocations, (std::vector<FVector>{B, A}));
    Stub->Pawn = nullptr;
    // B is in the list at this point, so a removal that still reached the area would show.
    Enter(EOperation::Remove, B);
    EXPECT_EQ(Area->UsedLocations, (std::vector<FVector>{B, A})) << "no pawn, no NPC";
}
} // namespace

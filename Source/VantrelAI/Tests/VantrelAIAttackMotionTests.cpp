// How an NPC's attack animation travels: the motion-warping targets its service keeps on the combat target, the
// decorator that holds the attack targets still, and the root-motion scale the sliding service writes.
#include "AIDoubles.h"
#include "Animation/AnimNotify_CombatRootMotion.h"
#include "EngineTestFixture.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "OstraAIDef.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAIBoard.h"
#include "VantrelAIConfig.h"
#include "VantrelAICoreTags.h"
#include "VantrelAILogicNodeDecorator_DisableAttackMotionWarping.h"
#include "VantrelAIService_MotionWarpingTarget.h"
#include "VantrelAIService_RootMotionScaling.h"
#include "VantrelAIStub.h"
#include "VantrelAITestAgents.h"
#include "WarpedMontage.h"
#include "Animation/AnimInstance.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// A fighter's body: a character with a motion-warping component.
class AAttackMotionTestPawn : public ACharacter
{
    QS_CLASS(AAttackMotionTestPawn, ACharacter)
public:
    // Made in the constructor, so a spawned pawn already has the component that the service writes
    // its targets into and that Warp reads.
    AAttackMotionTestPawn() { Warping = CreateDefaultSubobject<UMotionWarpingComponent>("Warping"); }
    UMotionWarpingComponent* Warping = nullptr;
};

class UAttackMotionTestStub : public TTestVantrelStub<UVantrelAIStub>
{
    QS_CLASS(UAttackMotionTestStub, UVantrelAIStub)
};

// A class of its own gives the tests a default object of their own to edit. Those edits outlive a
// single test, which is why the fixture saves and restores the sliding values.
class UAttackMotionTestConfig : public UVantrelAIConfig
{
    QS_CLASS(UAttackMotionTestConfig, UVantrelAIConfig)
};

// The scaling service with the test's configurations as its hooks' answers.
struct FAttackMotionTestScaling : FVantrelAIService_RootMotionScaling
{
    QS_DERIVED_STRUCT(FAttackMotionTestScaling, FVantrelAIService_RootMotionScaling)
    const UVantrelAIConfig* GetSlidingConfig() const override { return Sliding; }
    const UCombatConfig* GetCombatConfig() const override { return Combat; }
    // Both pointers are null until the test sets them. They can be set only after Start, because
    // Start constructs the service inside the stub.
    const UVantrelAIConfig* Sliding = nullptr;
    const UCombatConfig* Combat = nullptr;
};

QS_IMPLEMENT_CLASS(AAttackMotionTestPawn, "VantrelAITests")
QS_IMPLEMENT_CLASS(UAttackMotionTestStub, "VantrelAITests")
QS_IMPLEMENT_CLASS(UAttackMotionTestConfig, "VantrelAITests")
QS_IMPLEMENT_STRUCT(FAttackMotionTestScaling, "VantrelAITests")

namespace
{
using FWarping = FVantrelAIService_MotionWarpingTarget;

// The shared scene is an NPC at the origin with the enemy 500 ahead on +X, set as the NPC's
// target. The tests move the pawns and call OnTick by hand, so a value changes only after the tick
// that follows the move.
class VantrelAIAttackMotionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base SetUp and come out after the base TearDown, so they
        // cover the whole life of the base fixture.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
        // The bundled root-motion walk.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        Definition = NewObject<UOstraAIDef>(World());
        Definition->Config = UAttackMotionTestConfig::StaticClass();
        // Config() hands out the class default object, which all tests in this process share. This
        // copy lets TearDown undo a test's edits even when a failed ASSERT ends the test early.
        SavedSliding = Config()->SlidingConfig;
        Skeleton = NewObject<USkeleton>(World());
        // One root bone without a parent is enough, since the camera socket made in Agent hangs on
        // it by name.
        Skeleton->Bones = {FBoneNode{FName("root"), INDEX_NONE, FTransform()}};
        Npc = Agent(FVector(0, 0, 0), 5);
        Enemy = Agent(FVector(500, 0, 0), 6);
        // This radius is one of the three terms of the reach, 40 + 80 + 42 = 162, so changing it
        // moves the expected attack points.
        Body(Enemy)->GetCapsuleComponent()->SetCapsuleRadius(40.0f);
        Npc->GetAIBoard()->Target = Enemy;
    }
    void TearDown() override
    {
        for (UAttackMotionTestStub* Stub : {Npc, Enemy})
        {
            // A stub that never went through Start holds no service, and the pointer is then null.
            // Services are deinitialised here, before the base TearDown, while their stubs and
            // pawns can still be used.
            if (auto* Service = Stub->ServiceRoot().GetMutablePtr<FOstraAIService>())
            {
                OstraAIService::DeinitializeService(*Service);
            }
        }
        Config()->SlidingConfig = SavedSliding;
        FAssetRegistry::Get().ClearContentRoot();
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    static UAttackMotionTestConfig* Config() { return GetMutableDefault<UAttackMotionTestConfig>(); }
    static AAttackMotionTestPawn* Body(const UOstraAIStub* Stub) { return Cast<AAttackMotionTestPawn>(Stub->GetPawn()); }

    // A fighter at Where facing +X, its mesh 90 below its root with a camera socket 10 ahead and 150 above the mesh.
    UAttackMotionTestStub* Agent(const FVector& Where, uint32 Id)
    {
        auto* Pawn = World()->SpawnActor<AAttackMotionTestPawn>(nullptr, FTransform(FRotator(), Where));
        auto* MeshAsset = NewObject<USkeletalMesh>(World());
        MeshAsset->Skeleton = Skeleton;
        FMeshSocket Socket;
        // The name is the service's own constant, so the lookup matches. Both fighters carry the
        // socket: the enemy's places the camera target and the NPC's sets the offset of the
        // finisher.
        Socket.SocketName = FWarping::CameraSocket;
        Socket.BoneName = FName("root");
        Socket.RelativeLocation = FVector(10, 0, 150);
        MeshAsset->Sockets = {Socket};
        Pawn->GetMesh()->SetSkinnedAsset(MeshAsset);
        // The mesh offset is what puts the expected attack and finisher heights below zero. The
        // socket ends up 60 above the root, from -90 + 150.
        Pawn->GetMesh()->SetRelativeLocation(FVector(0, 0, -90));
        // The montage test plays its montages through this instance, so the mesh needs one
        // although no animation blueprint is set.
        Pawn->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Pawn->GetMesh()));
        auto* Stub = NewObject<UAttackMotionTestStub>(World());
        Stub->Id = Id;
        Stub->Pawn = Pawn;
        // The pawn and id are set before the agent is made ready. Each agent gets a board of its
        // own, while both share one Definition.
        Stub->MakeReady(NewObject<UVantrelAIBoard>(Stub), Definition);
        return Stub;
    }
    // The service as the root of the agent's tree, initialised and started as the tree does it.
    template <typename TService>
    TService& Start(UAttackMotionTestStub* Stub)
    {
        // The service is built in place in the stub's root, and the returned reference points into
        // it. A second Start on the same stub would replace the object and leave the earlier
        // reference dangling.
        auto& Service = Stub->ServiceRoot().InitializeAs<TService>();
        Service.ServiceType = TService::StaticStruct();
        OstraAIService::SetOwner(Service, Stub);
        OstraAIService::InitializeServices(Service);
        OstraAIService::Start(Service);
        return Service;
    }
    // Gives null when no target has that name. Look it up again after a tick instead of keeping
    // the pointer, because a tick may rewrite or remove the target.
    const FMotionWarpingTarget* Warp(FName Name) const { return Body(Npc)->Warping->FindWarpTarget(Name); }

    UOstraAIDef* Definition = nullptr;
    USkeleton* Skeleton = nullptr;
    FSlidingConfig SavedSliding;
    UAttackMotionTestStub* Npc = nullptr;
    UAttackMotionTestStub* Enemy = nullptr;
};

// The attack point stands the standard reach (target capsule 40 + standard distance 80 + standard capsule 42) short
// of the target, carried down to the mesh; the limited target stops at the attack range's upper bound.
TEST_F(VantrelAIAttackMotionTest, TheWarpTargetsFollowTheCombatTargetAndGoWithoutIt)
{
    // The upper bound of 200 lies nearer than the attack point at 338, so the limited target and
    // the plain one must come out different.
    Npc->GetAIBoard()->Combat.AttackRange = FFloatRange{FFloatRangeBound::Inclusive(0.0f), FFloatRangeBound::Inclusive(200.0f)};
    FWarping& Service = Start<FWarping>(Npc);
    Service.OnTick(0.1f);
    ASSERT_NE(Warp(FWarping::WarpTargetAttack), nullptr);
    EXPECT_NEAR(Warp(FWarping::WarpTargetAttack)->Location.X, 500.0 - 162.0, 1e-3);
    EXPECT_NEAR(Warp(FWarping::WarpTargetAttack)->Location.Z, -90.0, 1e-3);
    ASSERT_NE(Warp(FWarping::WarpTargetAttackLimited), nullptr);
    EXPECT_NEAR(Warp(FWarping::WarpTargetAttackLimited)->Location.X, 200.0, 1e-3) << "the range's end is nearer than the attack point";
    ASSERT_NE(Warp(FWarping::WarpTargetCamera04), nullptr);
    // The enemy also faces +X, so its socket adds to its position: 500 + 10 = 510. The expected
    // yaw is its own 0 plus 90.
    EXPECT_NEAR(Warp(FWarping::WarpTargetCamera04)->Location.X, 510.0, 1e-3);
    EXPECT_NEAR(Warp(FWarping::WarpTargetCamera04)->Rotation.Yaw, 90.0, 1e-3) << "the target's camera turned by a quarter";
    ASSERT_NE(Warp(FWarping::WarpTargetFinisher), nullptr);
    // Here the NPC's socket offset is subtracted from the enemy's mesh position, 500 - 10 = 490
    // along X and -90 - 150 = -240 in height.
    EXPECT_NEAR(Warp(FWarping::WarpTargetFinisher)->Location.X, 490.0, 1e-3) << "the NPC's camera socket lands on the target mesh";
    EXPECT_NEAR(Warp(FWarping::WarpTargetFinisher)->Location.Z, -90.0 - 150.0, 1e-3);

    // A target within the reach leaves the attack point behind the NPC: both attack targets go.
    Body(Enemy)->SetActorLocation(FVector(100, 0, 0));
    // The attack point would now be 100 - 162 = -62, behind the NPC at 0. The finisher does not
    // depend on the reach, so it stays.
    Service.OnTick(0.1f);
    EXPECT_EQ(Warp(FWarping::WarpTargetAttack), nullptr);
    EXPECT_EQ(Warp(FWarping::WarpTargetAttackLimited), nullptr);
    EXPECT_NE(Warp(FWarping::WarpTargetFinisher), nullptr);

    // Moving the enemy back out brings both attack targets back. Without this tick they would
    // already be missing, and the null checks below would say nothing about losing the combat
    // target.
    Body(Enemy)->SetActorLocation(FVector(500, 0, 0));
    Service.OnTick(0.1f);
    Npc->GetAIBoard()->Target = nullptr;
    Service.OnTick(0.1f);
    EXPECT_EQ(Warp(FWarping::WarpTargetAttack), nullptr);
    EXPECT_EQ(Warp(FWarping::WarpTargetAttackLimited), nullptr);
    EXPECT_EQ(Warp(FWarping::WarpTargetFinisher), nullptr);
    EXPECT_NE(Warp(FWarping::WarpTargetCamera04), nullptr) << "the camera target is left as it was";
}

// The hold has to count its holders: two begins need two ends before the attack targets move
// again. A plain on/off flag would release them at the first end and fail the check at 338.
TEST_F(VantrelAIAttackMotionTest, NestedDecoratedNodesHoldTheAttackTargetsUntilBothEnded)
{
    FWarping& Service = Start<FWarping>(Npc);
    Service.OnTick(0.1f);
    // Built by hand, since no tree runs here. The stub in it ties the context to the NPC whose
    // service is ticking.
    FOstraAILogicTree_ProcessingInstance Instance;
    Instance.Stub = Npc;
    FOstraAILogicTree_ExecutionContext Context(&Instance);
    const FOstraAILogicNode Node;
    const FVantrelAILogicNodeDecorator_DisableAttackMotionWarping Decorator;
    EXPECT_EQ(Decorator.GetDescription(), "Disable Attack Motion Warping");
    // Two begins in a row stand for a decorated node running inside another decorated node.
    Decorator.OnPreBeginExecuteNode(Node, Context);
    Decorator.OnPreBeginExecuteNode(Node, Context);
    Body(Enemy)->SetActorLocation(FVector(700, 0, 0));
    // This tick runs with both holds in place and the next one with a single hold left. The enemy
    // is at 700 for both, so a released attack point would show as 538.
    Service.OnTick(0.1f);
    Decorator.OnPostEndExecuteNode(Node, Context);
    Service.OnTick(0.1f);
    EXPECT_NEAR(Warp(FWarping::WarpTargetAttack)->Location.X, 338.0, 1e-3) << "still held by the outer node";
    // 700 - 10 = 690 for the finisher and 700 + 10 = 710 for the camera, so both have followed the
    // enemy during the hold.
    EXPECT_NEAR(Warp(FWarping::WarpTargetFinisher)->Location.X, 690.0, 1e-3) << "the finisher keeps updating";
    EXPECT_NEAR(Warp(FWarping::WarpTargetCamera04)->Location.X, 710.0, 1e-3);
    Decorator.OnPostEndExecuteNode(Node, Context);
    Service.OnTick(0.1f);
    // With the last hold gone, one tick is enough to catch up: 700 - 162 = 538.
    EXPECT_NEAR(Warp(FWarping::WarpTargetAttack)->Location.X, 538.0, 1e-3);
    Instance.Teardown();
}

TEST_F(VantrelAIAttackMotionTest, TheWarpStartStaysWhereItWasWhileAWarpRuns)
{
    // With an upper bound of 100 the limit is well short of the attack point at 338, so the
    // limited target is simply the start position plus 100.
    Npc->GetAIBoard()->Combat.AttackRange = FFloatRange{FFloatRangeBound::Inclusive(0.0f), FFloatRangeBound::Inclusive(100.0f)};
    FWarping& Service = Start<FWarping>(Npc);
    // Ticks before the modifier exists, with the NPC still at 0. That is the position the limit
    // must keep counting from once the warp runs.
    Service.OnTick(0.1f);
    auto* Modifier = NewObject<URootMotionModifier_Warp>(World());
    // The same 1 is passed to RemoveModifier below, which ends the warp.
    Body(Npc)->Warping->AddModifier(Modifier, 1, 0.0f, 1.0f);
    Body(Npc)->SetActorLocation(FVector(50, 0, 0));
    Service.OnTick(0.1f);
    EXPECT_NEAR(Warp(FWarping::WarpTargetAttackLimited)->Location.X, 100.0, 1e-3) << "counted from where the warp began";
    Body(Npc)->Warping->RemoveModifier(Modifier, 1);
    Service.OnTick(0.1f);
    // With no warp running, the start follows the NPC again: 50 + 100 = 150.
    EXPECT_NEAR(Warp(FWarping::WarpTargetAttackLimited)->Location.X, 150.0, 1e-3);
}

// The scale written with no montage playing is the sliding factor alone: the enemy 1000 away stands still (the cap
// 2.5), runs away (the moving-back cap, raised to 3), or the NPC backs off (1).
TEST_F(VantrelAIAttackMotionTest, TheScaleIsTheSlidingFactorWithinItsCapsAndOneWhenStopped)
{
    // The first checks expect a sliding factor before the flag is touched, so they rely on
    // root-motion scaling being on by default.
    auto* Combat = NewObject<UCombatConfig>(World());
    // The two caps must differ, otherwise the moving-away check could not tell which one was
    // applied.
    Config()->SlidingConfig.MaxSlidingScaleIfEnemyIsMovingBack = 3.0f;
    Body(Enemy)->SetActorLocation(FVector(1000, 0, 0));
    auto& Service = Start<FAttackMotionTestScaling>(Npc);
    Service.Sliding = Config();
    Service.Combat = Combat;
    // Ticks one frame and reads the scale back from the pawn, so it tests what the service wrote
    // and not a value it computed.
    const auto ScaleAfterTick = [&] {
        Service.OnTick(1.0f / 60.0f);
        return Body(Npc)->GetAnimRootMotionTranslationScale();
    };
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 2.5f) << "a target standing still";
    // Only the velocity is set. Nothing ticks the movement, so the enemy stays 1000 away and the
    // change in the result comes from its direction of travel.
    Body(Enemy)->GetCharacterMovement()->Velocity = FVector(300, 0, 0);
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 3.0f) << "a target moving away";
    // The enemy is still running away at this point, so backing off has to win over the
    // moving-back cap of 3.
    Body(Npc)->GetCharacterMovement()->Velocity = FVector(-100, 0, 0);
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 1.0f) << "backing off";
    Body(Npc)->GetCharacterMovement()->Velocity = FVector();

    Config()->SlidingConfig.StandardAttackDistance = 0.0f;
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 1.0f) << "no standard distance: no sliding";
    Config()->SlidingConfig = SavedSliding;
    // Equal distances differ by zero, and a division by that difference would give infinity or
    // NaN. The check asks for a plain 1.
    Config()->SlidingConfig.MinimumAttackDistance = Config()->SlidingConfig.StandardAttackDistance;
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 1.0f) << "equal distances write a finite 1";
    // From here on each switch is set back before the next one is tried, so a result of 1 has a
    // single cause.
    Config()->SlidingConfig = SavedSliding;

    Combat->bEnableRootMotionScaling = false;
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 1.0f);
    Combat->bEnableRootMotionScaling = true;
    Service.Combat = nullptr;
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 1.0f) << "no combat configuration: no sliding factor";
    Service.Combat = Combat;
    Service.bSlidingSuppressed = true;
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 1.0f);
    Service.bSlidingSuppressed = false;
    Service.bScaleWriteSuppressed = true;
    // The two flags differ in effect: suppressed sliding still writes 1, while a suppressed write
    // leaves the old value. The service would not arrive at 0.7 here, so finding it unchanged
    // proves that nothing was written.
    Body(Npc)->SetAnimRootMotionTranslationScale(0.7f);
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 0.7f) << "the second flag writes nothing";
    Service.bScaleWriteSuppressed = false;

    // The enemy still runs away, but the moving-back cap of 3 went when SavedSliding was restored,
    // so the result is 2.5. It also makes sure the scale is not already 1 when Stop has to reset
    // it.
    EXPECT_FLOAT_EQ(ScaleAfterTick(), 2.5f);
    OstraAIService::Stop(Service);
    EXPECT_FLOAT_EQ(Body(Npc)->GetAnimRootMotionTranslationScale(), 1.0f);
}

TEST_F(VantrelAIAttackMotionTest, AnotherRootMotionMontageLeavesTheScaleAloneAndTheAttractionEventsSetTheMode)
{
    auto& Service = Start<FAttackMotionTestScaling>(Npc);
    Service.Sliding = Config();
    Service.Combat = NewObject<UCombatConfig>(World());
    UAnimInstance* Anim = Body(Npc)->GetMesh()->GetAnimInstance();
    Anim->PlayMontage(MakeWarpedRootForwardMontage(World(), FName("Unused"), 0.5f));
    // An upper-body montage of its own slot group, without root motion, plays over the walk.
    Skeleton->SlotGroups = {FAnimSlotGroup{FName("UpperBody"), {FName("UpperBodySlot")}}};
    // Montages of one slot group replace each other. The separate group lets this one run while
    // the walk goes on supplying the root motion.
    auto* Plain = MakeWarpedRootForwardMontage(World(), FName("Unused"), 0.5f);
    Plain->SlotAnimTracks[0].SlotName = FName("UpperBodySlot");
    Plain->bEnableRootMotionTranslation = false;
    Plain->bEnableRootMotionRotation = false;
    Anim->PlayMontage(Plain);
    // Checks the setup itself. If both were the same instance, the untouched 0.7 below would not
    // show that a second montage matters.
    ASSERT_NE(Anim->GetRootMotionMontageInstance(), Anim->GetActiveMontageInstance());
    Body(Npc)->SetAnimRootMotionTranslationScale(0.7f);
    Service.OnTick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Body(Npc)->GetAnimRootMotionTranslationScale(), 0.7f);

    FOstraAIEvent Event;
    Event.EventTag = TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Tick;
    FVantrelNotifyState_CombatRootMotionScaling_Data Data;
    Data.bAttraction = true;
    // Make copies Data into the payload. Changing Data later has no effect on the event, so the
    // payload is built again for the end event.
    Event.Payload = FInstancedStruct::Make(Data);
    Service.OnEvent(Event);
    EXPECT_EQ(Service.CurrentScalingMode, 1);
    Event.EventTag = TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_End;
    Data.bAttraction = false;
    Event.Payload = FInstancedStruct::Make(Data);
    Service.OnEvent(Event);
    EXPECT_EQ(Service.CurrentScalingMode, 0);
}

// Needs no world, because the prediction is a static function of plain values. The NPC is at the
// origin and the target 500 ahead of it.
TEST(VantrelAIAttackMotion, ThePredictedTargetPointLeadsAMovingTargetButNeverComesNearer)
{
    // Worked through: 50 * 0.8 = 40 gives 540, while 500 * 0.8 = 400 is cut to 80 and gives 580.
    // An approaching target would be led towards the NPC, so its current place is used.
    const FSlidingConfig Sliding; // 0.8 s ahead, at most 80
    const struct
    {
        const char* Name;
        FVector Velocity;
        double X;
        bool bPredicted;
    } Cases[] = {
        {"standing still", FVector(), 500.0, false},
        {"slow, away: velocity times the lead time", FVector(50, 0, 0), 540.0, true},
        {"fast, away: at most the predicted distance", FVector(500, 0, 0), 580.0, true},
        {"towards the NPC: its current place", FVector(-500, 0, 0), 500.0, false},
    };
    for (const auto& Case : Cases)
    {
        // Starts as the opposite of the expected answer, so the check fails if the function leaves
        // the flag unwritten.
        bool bPredicted = !Case.bPredicted;
        const FVector Point = FVantrelAIService_RootMotionScaling::PredictTargetPoint(Sliding, FVector(), FVector(500, 0, 0), Case.Velocity, bPredicted);
        EXPECT_NEAR(Point.X, Case.X, 1e-3) << Case.Name;
        EXPECT_EQ(bPredicted, Case.bPredicted) << Case.Name;
    }
}
} // namespace

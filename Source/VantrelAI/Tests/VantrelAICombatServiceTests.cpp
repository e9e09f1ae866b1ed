// The game's combat services: the combat state they keep, the invincibility count and the claws of the attack
// windows, the health and stamina reports, the attack-range check and the movement input that stop the root-motion
// montage, the reset on another action, the montage instance a window records, and the combat pose.
#include "AIDoubles.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Appearance/AppearanceReceiver.h"
#include "CharacterBaseAttributeSet.h"
#include "EngineTestFixture.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAIService_CombatPose.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "VantrelAIBoard.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAIConfig.h"
#include "VantrelAICoreTags.h"
#include "VantrelAIService_Combat.h"
#include "VantrelAIStub.h"
#include "VantrelAIStubEquipmentProxy.h"
#include "VantrelAITestAgents.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// An NPC's body as the combat services read it: a skinned mesh that receives appearance, an ability system with the
// character's attributes and the locomotion movement's input event.
class ACombatServiceTestPawn : public ACharacter, public IAbilitySystemInterface, public IAppearanceReceiver
{
    QS_CLASS(ACombatServiceTestPawn, ACharacter)
public:
    // The attribute set is given to the ability system during construction, so Agent can write
    // MaxHealth and Health as soon as the pawn is spawned.
    ACombatServiceTestPawn()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("Attributes"));
        Movement = CreateDefaultSubobject<UOstraCharacterMovement>("OstraMovement");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    UOstraCharacterMovement* Movement = nullptr;
};

// The class adds nothing of its own: Id, Pawn, MakeReady, BindAbilities and ServiceRoot, as the
// fixture uses them, are inherited.
class UCombatServiceTestStub : public TTestVantrelStub<UVantrelAIStub>
{
    QS_CLASS(UCombatServiceTestStub, UVantrelAIStub)
};

// Changes no setting, so the cases run on the defaults inherited from UVantrelAIConfig. The combat
// pose case depends on one of them, the wish for the right pose.
class UCombatServiceTestConfig : public UVantrelAIConfig
{
    QS_CLASS(UCombatServiceTestConfig, UVantrelAIConfig)
};

// The hits a forward sweep hands over, in order.
class UCombatServiceTestProxy : public UVantrelAIStubEquipmentProxy
{
    QS_CLASS(UCombatServiceTestProxy, UVantrelAIStubEquipmentProxy)
public:
    // Records the actor and does not call the base class, so a hit has no effect beyond the list.
    // The component arrives twice, as an argument and inside the sweep result, and the two have to
    // agree.
    void ProcessAttackOverlap(AActor* OtherActor, UPrimitiveComponent* OtherComp, int32, const FHitResult& SweepResult) override
    {
        Handled.push_back(OtherActor);
        EXPECT_EQ(OtherComp, SweepResult.GetComponent());
    }
    std::vector<AActor*> Handled;
};

QS_IMPLEMENT_CLASS(UCombatServiceTestProxy, "VantrelAITests")
QS_IMPLEMENT_CLASS(ACombatServiceTestPawn, "VantrelAITests", [](auto& C) {
    // The class registration takes its interfaces from this lambda, apart from the C++ base list,
    // so both places name the same two.
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<IAppearanceReceiver>();
})
QS_IMPLEMENT_CLASS(UCombatServiceTestStub, "VantrelAITests")
QS_IMPLEMENT_CLASS(UCombatServiceTestConfig, "VantrelAITests")

namespace
{
// Yaw is in degrees about Z: 0 faces +X and 90 faces +Y, which the sweep case uses to turn a pawn
// away from the row of crates.
FTransform At(double X, double Y, double Z, double Yaw = 0.0) { return FTransform(FRotator(0.0, Yaw, 0.0), FVector(X, Y, Z)); }

class VantrelAICombatServiceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base SetUp and come out after the base TearDown, so they
        // enclose the whole life of the base fixture. AI() depends on this: it casts the result of
        // UOstraAISubsystem::Get() to UTestAISubsystem, and Queued reads through that pointer with
        // no null check.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
        Definition = NewObject<UOstraAIDef>(World());
        Definition->Config = UCombatServiceTestConfig::StaticClass();
        Skeleton = NewObject<USkeleton>(World());
        // One parentless bone is enough for most cases; its name matches the track that Montage
        // animates. The skeleton is shared by the meshes Agent makes, and the pose case swaps in a
        // fuller bone list before it makes its agent.
        Skeleton->Bones = {FBoneNode{FName("root"), INDEX_NONE, FTransform()}};
    }
    void TearDown() override
    {
        // Trees holds addresses of the structs, not copies. A case that ended its own service has
        // also called Reset on the root, so GetMutablePtr gives null here and the service is not
        // deinitialised a second time.
        for (FInstancedStruct* Tree : Trees)
        {
            if (auto* Service = Tree->GetMutablePtr<FOstraAIService>())
            {
                OstraAIService::DeinitializeService(*Service);
            }
        }
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestAISubsystem* AI() const { return Cast<UTestAISubsystem>(UOstraAISubsystem::Get()); }

    // Builds a pawn with mesh, anim instance and attributes, then a ready stub that owns it. The
    // stub's service root is left for StartCombat to fill. A case that needs two agents at once
    // passes another Id, as the range case does with 7 for its target.
    UCombatServiceTestStub* Agent(const FTransform& Where, uint32 Id = 5)
    {
        auto* Body = World()->SpawnActor<ACombatServiceTestPawn>(nullptr, Where);
        auto* MeshAsset = NewObject<USkeletalMesh>(World());
        MeshAsset->Skeleton = Skeleton;
        Body->GetMesh()->SetSkinnedAsset(MeshAsset);
        Body->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Body->GetMesh()));
        Body->AbilitySystem->InitAbilityActorInfo(Body, Body);
        Body->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100);
        Body->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 100);
        auto* Stub = NewObject<UCombatServiceTestStub>(World());
        Stub->Id = Id;
        Stub->Pawn = Body;
        Stub->MakeReady(NewObject<UVantrelAIBoard>(Stub), Definition, NewObject<UTestEquipmentProxy>(Stub));
        Stub->BindAbilities(Body->AbilitySystem);
        return Stub;
    }
    // The combat service as the root of the agent's tree, initialised and started as the tree does it.
    FVantrelAIService_Combat& StartCombat(UCombatServiceTestStub* Stub)
    {
        // Root refers to the struct inside the stub, and the service returned below lives in that
        // struct's memory. The returned reference is therefore dead once a case calls
        // ServiceRoot().Reset().
        FInstancedStruct& Root = Stub->ServiceRoot();
        Trees.push_back(&Root);
        auto& Service = Root.InitializeAs<FVantrelAIService_Combat>();
        Service.Tag = TAG_OstraAI_Service_Combat;
        Service.ServiceType = FVantrelAIService_Combat::StaticStruct();
        // The owner has to be set before initialisation, which reaches the board through it to put
        // the combat state there.
        OstraAIService::SetOwner(Service, Stub);
        OstraAIService::InitializeServices(Service);
        OstraAIService::Start(Service);
        return Service;
    }
    static ACombatServiceTestPawn* Body(const UOstraAIStub* Stub) { return Cast<ACombatServiceTestPawn>(Stub->GetPawn()); }
    static UAnimInstance* Anim(const UOstraAIStub* Stub) { return Body(Stub)->GetMesh()->GetAnimInstance(); }

    // Begin and end differ only in the event tag; the payload is built the same way for both. The
    // default hand is the right one, so a ShowClaws window opened without a hand raises
    // NPC_claws_morph_R.
    static FOstraAIEvent Window(bool bBegin, ECombatNotifyType Type, EClawsSlot Hand = EClawsSlot::RightHand, float ExtraRange = 0.0f)
    {
        FCombatNotifyData Data;
        Data.NotifyType = Type;
        Data.HandForClaws = Hand;
        Data.AdditionalAttackRangeOffset = ExtraRange;
        FOstraAIEvent Event;
        Event.EventTag = bBegin ? TAG_OstraAI_AnimNotify_Combat_Begin.GetTag() : TAG_OstraAI_AnimNotify_Combat_End.GetTag();
        Event.Payload = FInstancedStruct::Make(Data);
        return Event;
    }
    // The events queued to the stub under the tag.
    size_t Queued(const UOstraAIStub* Stub, const FGameplayTag& Tag) const
    {
        // Counts over everything reported since the list was last cleared, so a second check in
        // the same case sees the earlier events too. Matching the stub keeps out events of another
        // agent in the same world.
        return std::count_if(AI()->Reported.begin(), AI()->Reported.end(), [&](const auto& Entry) { return Entry.Stub.Get() == Stub && Entry.Event.EventTag == Tag; });
    }
    // A montage of the length whose sequence moves its root; the combat windows given lie on its timeline from 0.
    UAnimMontage* Montage(float BlendIn, std::vector<ECombatNotifyType> Windows = {})
    {
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 2.0f;
        Sequence->bEnableRootMotion = true;
        // Two position keys take the root from 0 to 100 along X within the 2 second sequence; with
        // root motion enabled above, this makes the montage one that moves its pawn.
        Sequence->BoneTracks = {FBoneAnimTrack{FName("root"), {FVector(), FVector(100, 0, 0)}, {}}};
        auto* Made = NewObject<UAnimMontage>(World());
        Made->SequenceLength = 2.0f;
        Made->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
        Made->CompositeSections = {FCompositeSection{FName("A"), 0.0f, NAME_None}};
        Made->BlendIn.SetBlendTime(BlendIn);
        for (const ECombatNotifyType Type : Windows)
        {
            auto* State = NewObject<UAnimNotify_CombatNotifyState>(Made);
            State->NotifyData.NotifyType = Type;
            FAnimNotifyEvent Event;
            // A window runs from 0 to 1.5, inside the 2 second montage, so it is already open when
            // the montage starts and closes before the montage ends.
            Event.Duration = 1.5f;
            Event.NotifyStateClass = State;
            Made->Notifies.push_back(Event);
        }
        return Made;
    }

    UOstraAIDef* Definition = nullptr;
    USkeleton* Skeleton = nullptr;
    // Torn down before the world goes.
    std::vector<FInstancedStruct*> Trees;
    // The tree of the combat pose case. It is a member and not a local because Trees keeps its
    // address until TearDown.
    FInstancedStruct Pose;
};

TEST_F(VantrelAICombatServiceTest, TheBoardsCombatStateLivesFromInitialisationToDeinitialisation)
{
    UCombatServiceTestStub* Stub = Agent(At(0, 0, 0));
    FOstraAIBoardFragment_Combat& Fragment = Stub->GetAIBoard()->Combat;
    // Starts from the base record on purpose: GetPtr for the derived type would give null on it,
    // so the check after StartCombat proves that the record was exchanged and not merely kept.
    Fragment.CombatState.InitializeAs<FOstraAICombatState>();
    FVantrelAIService_Combat& Service = StartCombat(Stub);
    ASSERT_NE(Fragment.CombatState.GetPtr<FVantrelAICombatState>(), nullptr) << "a plain record is replaced";
    // Equal pointers show that the service hands out the board's own record, so a write through
    // either one is seen by the other.
    EXPECT_EQ(Service.GetVantrelCombatState(), Fragment.CombatState.GetPtr<FVantrelAICombatState>());

    // The pose record of the anim layer is no combat service of its own: it leaves the state alone.
    FInstancedStruct GuardTree;
    // Stays out of Trees: this tree is a local that is deinitialised a few lines down, and its
    // address would dangle by the time TearDown walks the list.
    GuardTree.InitializeAs<FOstraAIService_CombatPose>();
    auto& Guard = GuardTree.GetMutable<FOstraAIService_CombatPose>();
    OstraAIService::SetOwner(Guard, Stub);
    OstraAIService::InitializeServices(Guard);
    OstraAIService::DeinitializeService(Guard);
    ASSERT_NE(Fragment.CombatState.GetPtr<FVantrelAICombatState>(), nullptr);

    // Gives the state some content first, so the final check shows that a used record is dropped
    // whole, not just an untouched one.
    Fragment.CombatState.GetMutable<FVantrelAICombatState>().ActorsHitByCurrentAttack.push_back(Stub->GetPawn());
    OstraAIService::DeinitializeService(Service);
    Stub->ServiceRoot().Reset();
    EXPECT_FALSE(Fragment.CombatState.IsValid());
}

TEST_F(VantrelAICombatServiceTest, InvincibilityAddsOneCountForItsBeginsAndRemovesOnlyWhatItAdded)
{
    UCombatServiceTestStub* Stub = Agent(At(0, 0, 0));
    FVantrelAIService_Combat& Service = StartCombat(Stub);
    const auto Count = [Stub] { return Body(Stub)->AbilitySystem->GetTagCount(TAG_Effect_Invincibility); };
    // This count belongs to someone other than the service. The count then runs 1, 2, 2, 1, 1
    // through the events below; a service that cleared the tag outright would end at 0 and take
    // away invincibility it never gave.
    Body(Stub)->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Invincibility);
    Service.OnEvent(Window(false, ECombatNotifyType::Invincibility));
    EXPECT_EQ(Count(), 1) << "an end without a begin removes none";
    Service.OnEvent(Window(true, ECombatNotifyType::Invincibility));
    Service.OnEvent(Window(true, ECombatNotifyType::Invincibility));
    EXPECT_EQ(Count(), 2) << "two begins add one count";
    Service.OnEvent(Window(false, ECombatNotifyType::Invincibility));
    Service.OnEvent(Window(false, ECombatNotifyType::Invincibility));
    EXPECT_EQ(Count(), 1);
}

TEST_F(VantrelAICombatServiceTest, ClawsFollowTheirHandAndCountShowsAndHides)
{
    UCombatServiceTestStub* Stub = Agent(At(0, 0, 0));
    FVantrelAIService_Combat& Service = StartCombat(Stub);
    USkeletalMeshComponent* Skin = Body(Stub)->GetMesh();
    const auto Claws = [&](bool bBegin, EClawsSlot Hand) { Service.OnEvent(Window(bBegin, ECombatNotifyType::ShowClaws, Hand)); };

    Claws(false, EClawsSlot::Both);
    // A weight of 0 reads the same whether it was set or never touched, so the number of sets is
    // compared instead of the weight.
    EXPECT_EQ(Skin->GetMorphTargetSetCount(), 0) << "a hide before any show changes no morph";

    Claws(true, EClawsSlot::LeftHand);
    EXPECT_EQ(Skin->GetMorphTarget("NPC_claws_morph_L"), 1.0f);
    EXPECT_EQ(Skin->GetMorphTarget("NPC_claws_morph_R"), 0.0f);
    Claws(true, EClawsSlot::RightHand);
    EXPECT_EQ(Skin->GetMorphTarget("NPC_claws_morph_R"), 1.0f);
    // ShownClaws counts open shows across both hands: one for the left and one for the right make
    // 2, and hiding the left alone brings it to 1.
    EXPECT_EQ(Service.ShownClaws, 2);
    Claws(false, EClawsSlot::LeftHand);
    EXPECT_EQ(Skin->GetMorphTarget("NPC_claws_morph_L"), 0.0f);
    EXPECT_EQ(Skin->GetMorphTarget("NPC_claws_morph_R"), 1.0f);
    EXPECT_EQ(Service.ShownClaws, 1);

    // One show, the right hand's, is still open here. If the begin and the end for both hands
    // merely cancelled out, 1 would remain; the expected 0 means that hiding both clears the count
    // whatever it was.
    Claws(true, EClawsSlot::Both);
    Claws(false, EClawsSlot::Both);
    EXPECT_EQ(Service.ShownClaws, 0) << "hiding both forgets every show";
    EXPECT_EQ(Skin->GetMorphTarget("NPC_claws_morph_R"), 0.0f);
    // With the count at 0, a further hide must not touch the mesh, so the set count is remembered
    // and compared after it.
    const int32 Sets = Skin->GetMorphTargetSetCount();
    Claws(false, EClawsSlot::RightHand);
    EXPECT_EQ(Skin->GetMorphTargetSetCount(), Sets);
}

TEST_F(VantrelAICombatServiceTest, HealthChangesAlwaysQueueAndStaminaChangesOnlyWhenTheValueMoves)
{
    UCombatServiceTestStub* Stub = Agent(At(0, 0, 0));
    StartCombat(Stub);
    UAbilitySystemComponent* Abilities = Body(Stub)->AbilitySystem;
    // Broadcasts the change delegate by hand, so the old and new values are exactly those given
    // and the attribute itself stays as it was. This also allows a change report whose two values
    // are equal.
    const auto Change = [Abilities](const FGameplayAttribute& Attribute, float Old, float New) {
        FOnAttributeChangeData Data;
        Data.Attribute = Attribute;
        Data.OldValue = Old;
        Data.NewValue = New;
        Abilities->GetGameplayAttributeValueChangeDelegate(Attribute).Broadcast(Data);
    };
    Change(UCharacterBaseAttributeSet::GetStaminaAttribute(), 40.0f, 40.0f);
    EXPECT_EQ(Queued(Stub, TAG_OstraAI_Event_StaminaChanged), 0u);
    Change(UCharacterBaseAttributeSet::GetStaminaAttribute(), 40.0f, 30.0f);
    EXPECT_EQ(Queued(Stub, TAG_OstraAI_Event_StaminaChanged), 1u);
    Change(UCharacterBaseAttributeSet::GetHealthAttribute(), 80.0f, 80.0f);
    Change(UCharacterBaseAttributeSet::GetHealthAttribute(), 80.0f, 55.0f);
    // An ASSERT, because the next line calls back() on the list. The last entry is the change from
    // 80 to 55, as the report with equal values was queued before it.
    ASSERT_EQ(Queued(Stub, TAG_OstraAI_Event_HealthChanged), 2u);
    const auto* Payload = AI()->Reported.back().Event.Payload.GetPtr<FOstraAI_AttributeChanged_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(Payload->Stub.Get(), Stub);
    EXPECT_EQ(Payload->NewValue, 55.0f);
    EXPECT_EQ(Payload->OldValue, 80.0f);
}

TEST_F(VantrelAICombatServiceTest, BeyondTheExtendedAttackRangeEveryTickOpensTheComboWindowAndStopsTheRootMotionMontage)
{
    struct FCase
    {
        const char* Name;
        // The attacker stands at the origin, so this is also the distance: 250 is exactly 200 + 50
        // and still counts as in range, while 251 is out.
        double TargetX;
        bool bCheck;
        // The number after two ticks. 2 means that the second tick queues the event again,
        // although the first has already stopped the montage.
        size_t ExpectedComboWindows;
    };
    // Range up to 200 plus the window's 50.
    const FCase Cases[] = {
        {"exactly at the extended range", 250.0, true, 0},
        {"beyond it", 251.0, true, 2},
        {"beyond it with the check off", 400.0, false, 0},
    };
    for (const FCase& Case : Cases)
    {
        AI()->Reported.clear();
        UCombatServiceTestStub* Stub = Agent(At(0, 0, 0));
        UCombatServiceTestStub* Target = Agent(At(Case.TargetX, 0, 0), 7);
        UOstraAIBoard* Board = Stub->GetAIBoard();
        Board->Target = Target;
        Board->Combat.AttackRange.LowerBound = FFloatRangeBound::Inclusive(0.0f);
        Board->Combat.AttackRange.UpperBound = FFloatRangeBound::Inclusive(200.0f);
        FVantrelAIService_Combat& Service = StartCombat(Stub);
        FAnimMontageInstance* Playing = Anim(Stub)->PlayMontage(Montage(0.3f));
        ASSERT_NE(Playing, nullptr);
        // The hand has no part in this case; it is passed only to reach the range argument after
        // it.
        Service.OnEvent(Window(true, ECombatNotifyType::CheckAttackRange, EClawsSlot::RightHand, 50.0f));
        if (!Case.bCheck)
        {
            // The end event turns the check off before the first tick, so even a target at 400,
            // far beyond 250, brings no event and the montage plays on.
            Service.OnEvent(Window(false, ECombatNotifyType::CheckAttackRange));
        }
        OstraAIService::Tick(Service, 0.1f);
        OstraAIService::Tick(Service, 0.1f);
        EXPECT_EQ(Queued(Stub, TAG_OstraAI_Event_Combat_BeginComboWindow), Case.ExpectedComboWindows) << Case.Name;
        const bool bStopped = Case.ExpectedComboWindows > 0;
        EXPECT_EQ(Playing->IsStopped(), bStopped) << Case.Name;
        if (bStopped)
        {
            EXPECT_TRUE(Playing->WasInterrupted()) << Case.Name;
            EXPECT_FLOAT_EQ(Playing->GetBlendTime(), 0.3f) << Case.Name << ": the montage's own blend without combat metadata";
        }
        OstraAIService::DeinitializeService(Service);
        Stub->ServiceRoot().Reset();
    }
}

TEST_F(VantrelAICombatServiceTest, AnAdditiveActionKeepsTheWindowsAndAnyOtherActionResetsThem)
{
    UCombatServiceTestStub* Stub = Agent(At(0, 0, 0));
    FVantrelAIService_Combat& Service = StartCombat(Stub);
    // Opens four windows that leave four separate marks: bInAttackWindow on the board, and
    // bCheckAttackRange, bListeningToMovementInput and ShownClaws on the service.
    const auto Open = [&] {
        Service.OnEvent(Window(true, ECombatNotifyType::AttackHit));
        Service.OnEvent(Window(true, ECombatNotifyType::CheckAttackRange));
        Service.OnEvent(Window(true, ECombatNotifyType::AllowMovement));
        Service.OnEvent(Window(true, ECombatNotifyType::ShowClaws));
    };
    const auto Action = [&](std::initializer_list<FGameplayTag> Tags) {
        auto* Context = NewObject<UOstraAIActionExecutionContext>(Stub);
        for (const FGameplayTag& Tag : Tags)
        {
            Context->AddTag(Tag);
        }
        return Context;
    };
    const FOstraAIBoardFragment_Combat& Fragment = Stub->GetAIBoard()->Combat;

    Open();
    Service.OnActionStarted(Action({TAG_OstraAI_Action_Reaction_Damaged, TAG_OstraAI_Action_Attribute_Additive}));
    EXPECT_TRUE(Fragment.bInAttackWindow);
    EXPECT_TRUE(Service.bCheckAttackRange);
    EXPECT_TRUE(Service.bListeningToMovementInput);
    EXPECT_EQ(Service.ShownClaws, 1);

    // The same reaction as before without the additive tag, so that tag alone decides between
    // keeping the windows and resetting them.
    Service.OnActionStarted(Action({TAG_OstraAI_Action_Reaction_Damaged}));
    EXPECT_FALSE(Fragment.bInAttackWindow);
    EXPECT_FALSE(Service.bCheckAttackRange);
    EXPECT_FALSE(Service.bListeningToMovementInput);
    EXPECT_EQ(Service.ShownClaws, 0);
    EXPECT_EQ(Body(Stub)->GetMesh()->GetMorphTarget("NPC_claws_morph_R"), 0.0f);

    Open();
    Stub->GetAIBoard()->Combat.bInCombat = true;
    Stub->RefreshCombatService();
    EXPECT_FALSE(Fragment.bInAttackWindow) << "the stub's refresh is the same reset";
    EXPECT_FALSE(Service.bCheckAttackRange);

    // From here no end event is sent for the hit window, so its closing can come only from the
    // finished action. A finished reaction leaves it open; a finished attack does not.
    Service.OnEvent(Window(true, ECombatNotifyType::AttackHit));
    Service.OnActionFinished(Action({TAG_OstraAI_Action_Reaction_Damaged}));
    EXPECT_TRUE(Fragment.bInAttackWindow);
    Service.OnActionFinished(Action({TAG_OstraAI_Action_Attack}));
    EXPECT_FALSE(Fragment.bInAttackWindow) << "an attack's end forces the hit window closed";
}

TEST_F(VantrelAICombatServiceTest, AChangeOfMovementInputStopsTheRootMotionMontageOnlyDuringAnAllowMovementWindow)
{
    UCombatServiceTestStub* Stub = Agent(At(0, 0, 0));
    FVantrelAIService_Combat& Service = StartCombat(Stub);
    UOstraCharacterMovement* Movement = Body(Stub)->Movement;
    FAnimMontageInstance* Playing = Anim(Stub)->PlayMontage(Montage(0.2f));
    ASSERT_NE(Playing, nullptr);
    Movement->OnMovementInputChanged.Broadcast();
    EXPECT_FALSE(Playing->IsStopped()) << "not subscribed";

    // A window opened and closed again has to leave no subscription behind, or the broadcast below
    // would stop the montage.
    Service.OnEvent(Window(true, ECombatNotifyType::AllowMovement));
    Service.OnEvent(Window(false, ECombatNotifyType::AllowMovement));
    Movement->OnMovementInputChanged.Broadcast();
    EXPECT_FALSE(Playing->IsStopped()) << "the window closed";

    Service.OnEvent(Window(true, ECombatNotifyType::AllowMovement));
    Service.OnEvent(Window(true, ECombatNotifyType::AllowMovement));
    EXPECT_EQ(Movement->OnMovementInputChanged.Num(), 1) << "bound once";
    Movement->OnMovementInputChanged.Broadcast();
    EXPECT_TRUE(Playing->IsStopped());
    EXPECT_TRUE(Playing->WasInterrupted());

    // No end event has closed the window, so the binding has to go with the service; one left
    // behind would outlive the service once the root is reset.
    OstraAIService::DeinitializeService(Service);
    Stub->ServiceRoot().Reset();
    EXPECT_EQ(Movement->OnMovementInputChanged.Num(), 0) << "the state's end unbinds";
}

TEST_F(VantrelAICombatServiceTest, AWindowRecordsTheMontageInstanceWhoseCombatWindowOfThatTypeHasBegun)
{
    UCombatServiceTestStub* Stub = Agent(At(0, 0, 0));
    FVantrelAIService_Combat& Service = StartCombat(Stub);
    UAnimInstance* Instance = Anim(Stub);
    FAnimMontageInstance* Hits = Instance->PlayMontage(Montage(0.0f, {ECombatNotifyType::AttackHit}));
    ASSERT_NE(Hits, nullptr);
    // The last argument, false, keeps the first montage playing, so the service has two instances
    // to choose from. The call returns the montage's length, which is why the new instance is
    // fetched separately below.
    Instance->Montage_Play(Montage(0.0f, {ECombatNotifyType::AllowBlendOut, ECombatNotifyType::ComboWindow}), 1.0f, EMontagePlayReturnType::MontageLength, 0.0f,
                           false);
    FAnimMontageInstance* Combos = Instance->GetActiveMontageInstance();
    ASSERT_NE(Combos, Hits);
    // The matching window is the second one on the newer montage, so the search has to look past
    // its AllowBlendOut window as well as past the other montage.
    Service.OnEvent(Window(true, ECombatNotifyType::ComboWindow));
    EXPECT_EQ(Stub->GetAIBoard()->CombatNotifyMontageInstanceId, Combos->GetInstanceID());
    // A type that neither montage carries leaves the recorded id as it was; it is not cleared.
    Service.OnEvent(Window(true, ECombatNotifyType::Warning));
    EXPECT_EQ(Stub->GetAIBoard()->CombatNotifyMontageInstanceId, Combos->GetInstanceID()) << "no Warning window anywhere";
}

TEST_F(VantrelAICombatServiceTest, TheCombatPoseFollowsTheFeetThePelvisAndTheWishOnlyOnAChange)
{
    // The left foot behind the right along the pawn's forward (+X); the pelvis faces the pawn's left.
    Skeleton->Bones = {FBoneNode{FName("root"), INDEX_NONE, FTransform()}, FBoneNode{FName("foot_l"), 0, At(-10, -20, 0)},
                       FBoneNode{FName("foot_r"), 0, At(10, 20, 0)}, FBoneNode{FName("pelvis"), 0, At(0, 0, 90, 180)}};
    // The left foot at x -10 trails the right foot at x 10 by 20 units along the forward axis,
    // which gives the left pose. The pelvis yaw of 180 turns that bone's Y axis to -Y, the pawn's
    // left.
    UCombatServiceTestStub* Stub = Agent(At(0, 0, 0));
    // The combat service has to run first: it puts the FVantrelAICombatState on the board, and the
    // pose service's result is read from that record below.
    StartCombat(Stub);
    Trees.push_back(&Pose);
    Pose.InitializeAs<FVantrelAIService_CombatPose>();
    auto& Service = Pose.GetMutable<FVantrelAIService_CombatPose>();
    OstraAIService::SetOwner(Service, Stub);
    OstraAIService::InitializeServices(Service);
    OstraAIService::Start(Service);
    UOstraAIBoard* Board = Stub->GetAIBoard();
    // Emptied after Start, so the pose found after the tick must have been written by that tick.
    Board->CharacterPose = FGameplayTag();
    UAbilitySystemComponent* Abilities = Body(Stub)->AbilitySystem;
    OstraAIService::Tick(Service, 0.1f);
    EXPECT_EQ(Board->Combat.CombatState.Get<FVantrelAICombatState>().CombatPose, TAG_Combat_LeftPose.GetTag());
    EXPECT_EQ(Abilities->GetTagCount(TAG_Combat_PelvisLeftPose), 1);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Combat_WantsRightPose), 1) << "the configuration wants the right pose";
    EXPECT_EQ(Board->CharacterPose, TAG_OstraAI_CharacterPose_Left.GetTag());

    // Emptied once more with the feet unmoved: a tick that wrote the pose without a change would
    // fill it again. The tag counts staying at 1 show that a tick does not stack them either.
    Board->CharacterPose = FGameplayTag();
    OstraAIService::Tick(Service, 0.1f);
    EXPECT_FALSE(Board->CharacterPose.IsValid()) << "no change, no new pose";
    EXPECT_EQ(Abilities->GetTagCount(TAG_Combat_PelvisLeftPose), 1);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Combat_WantsRightPose), 1);
}

TEST_F(VantrelAICombatServiceTest, TheSingleHitSweepHandsEveryActorAheadToTheProxyNearestFirst)
{
    std::vector<AActor*> Row;
    // Spawned out of order, so the order of spawning cannot pass for the order of distance: Row
    // holds the crates at 300, 100 and 200, and nearest first is therefore Row[1], Row[2], Row[0].
    for (const double X : {300.0, 100.0, 200.0})
    {
        AActor* Crate = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Crate->AddComponentByClass(UBoxComponent::StaticClass()));
        // Half sizes: the crates span 10 either way along X and leave gaps between them. The
        // farthest front face is at 290, within the 500 long sweep, and the nearest is at 90,
        // clear of a sweep of radius 5 along +Y.
        Box->SetBoxExtent(FVector(10, 50, 50));
        Box->SetWorldTransform(FTransform(FQuat(), FVector(X, 0, 0)));
        Row.push_back(Crate);
    }
    const std::vector<AActor*> NearestFirst{Row[1], Row[2], Row[0]};
    struct FCase
    {
        const char* Name;
        double Yaw;
        bool bRootless;
        // An invalid tag puts no action on the board. In spite of the name, one row holds the
        // attack tag.
        FGameplayTag Reaction;
        bool bAdditive;
        bool bForce;
        bool bExpectHits;
    };
    // Only the damaged reaction that is additive and not forced suppresses the sweep. The three
    // rows after it each change one of those conditions, and the hits come back.
    const FGameplayTag Damaged = TAG_OstraAI_Action_Reaction_Damaged;
    const FCase Cases[] = {
        {"ahead of the pawn", 0.0, false, {}, false, false, true},
        {"the row beside a pawn facing +Y", 90.0, false, {}, false, false, false},
        {"an additive damaged reaction", 0.0, false, Damaged, true, false, false},
        {"an additive damaged reaction, forced", 0.0, false, Damaged, true, true, true},
        {"a damaged reaction without the attribute", 0.0, false, Damaged, false, false, true},
        {"another additive action", 0.0, false, TAG_OstraAI_Action_Attack, true, false, true},
        {"a pawn without a root sweeps from the origin along +X", 90.0, true, {}, false, false, true},
    };
    for (const FCase& Case : Cases)
    {
        UCombatServiceTestStub* Stub = Agent(At(0, 0, 0, Case.Yaw));
        auto* Proxy = NewObject<UCombatServiceTestProxy>(Stub);
        // Calls MakeReady again with the same board to replace the proxy from Agent by the
        // recording one, before the service starts.
        Stub->MakeReady(Stub->GetAIBoard(), Definition, Proxy);
        if (Case.bRootless)
        {
            Stub->GetPawn()->Destroy();
            // From this place and facing, a sweep along +Y would miss the row, so the expected
            // hits can come only from a sweep that starts at the origin along +X.
            Stub->Pawn = World()->SpawnActor<APawn>(nullptr, At(500, 500, 0, 90));
            Stub->GetPawn()->SetRootComponent(nullptr);
            ASSERT_EQ(Stub->GetPawn()->GetRootComponent(), nullptr);
        }
        if (Case.Reaction.IsValid())
        {
            auto* Action = NewObject<UOstraAIActionExecutionContext>(Stub->GetAIBoard());
            // The reaction goes into the action's description and the additive attribute into its
            // tags. OnActionStarted is not called here, so the board's list of active actions is
            // what tells the sweep about it.
            Action->ActionDesc.ActionTag = Case.Reaction;
            if (Case.bAdditive)
            {
                Action->AddTag(TAG_OstraAI_Action_Attribute_Additive);
            }
            Stub->GetAIBoard()->ActiveActions.push_back(Action);
        }
        FVantrelAIService_Combat& Service = StartCombat(Stub);
        FSingleHitNotifyData Hit;
        Hit.NPCTestDistance = 500.0f;
        Hit.NPCRadiusSphereTest = 5.0f;
        Hit.bShouldTraceDuringAdditiveHit = Case.bForce;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_AnimNotify_SingleHit;
        Event.Payload = FInstancedStruct::Make(Hit);
        Service.OnEvent(Event);
        // Compares the whole list, so a wrong order, a missing crate or a crate handed over twice
        // fails the case.
        EXPECT_EQ(Proxy->Handled, Case.bExpectHits ? NearestFirst : std::vector<AActor*>{}) << Case.Name;
        OstraAIService::DeinitializeService(Service);
        Stub->ServiceRoot().Reset();
        // Each case's pawn stands where the next one sweeps from.
        Stub->GetPawn()->Destroy();
    }
}
} // namespace

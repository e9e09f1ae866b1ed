// The character base: its construction, the order of its begin play, the stub's persisted states, death and
// resurrection, the removal of its bindings, the body scale and the controller it spawns.
#include "AI/AIController.h"
#include "Abilities/GameplayEffect.h"
#include "CombatDoubles.h"
#include "Framework/PlayerController.h"
#include "ActorStubDoubles.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Audio/AkComponent.h"
#include "Camera/OstraCameraSettings.h"
#include "Audio/AudioCharacterBaseComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/Components/QSCharacterGapSqueezeComponent.h"
#include "Characters/Components/WoundContainerComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Components/OVAudioComponent.h"
#include "EngineTestFixture.h"
#include "AIDoubles.h"
#include "ActorStubPS.h"
#include "Framework/CapsuleComponent.h"
#include "InventoryComponent.h"
#include "Characters/LookAt/QuillstoneLookAtTargets.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Characters/QuillstoneCharacterSocketConfig.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "GameFrameworkDoubles.h"
#include "LoadingScreenWaiter.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "SkinnedDecalSampler.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"

#include "ActorStubInterface.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Cinematic/CinematicSubsystem.h"
#include "CommunityRow.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "GameplayVisibilitySubsystem.h"
#include "Focusable/InteractableComponent.h"
#include "Interfaces/InventoryLevelProvider.h"
#include "LootBags/LootBagSubsystem.h"
#include "PresentationDoubles.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Settings/CinematicSettings.h"
#include "Framework/NiagaraComponent.h"

#include <gmock/gmock.h>
#include <tuple>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
// A character whose begin-play steps and stub states are recorded in the order they run.
class ARecordingCharacter : public AQuillstoneCharacterBase
{
    QS_CLASS(ARecordingCharacter, AQuillstoneCharacterBase)
public:
// Builds an override that notes the step's name and then runs the real step. The name is stored
// before the base call, so a step that calls another recorded step is listed ahead of it. It fits
// methods without parameters or result; the others are written out below.
#define QS_RECORDED_STEP(Step)                                                                                         \
    void Step() override                                                                                               \
    {                                                                                                                  \
        Steps.push_back(#Step);                                                                                        \
        AQuillstoneCharacterBase::Step();                                                                              \
    }
    QS_RECORDED_STEP(DrawCharacterScale)
    QS_RECORDED_STEP(BindRunBlockingTagEvents)
    QS_RECORDED_STEP(GrantStartupAbilitiesAndEffects)
    QS_RECORDED_STEP(ApplyDefaultEffects)
    QS_RECORDED_STEP(GiveDefaultAbilities)
    QS_RECORDED_STEP(GrantDefaultAbilitiesWithLevels)
    QS_RECORDED_STEP(AddDefaultTags)
    QS_RECORDED_STEP(BindDifficulty)
    QS_RECORDED_STEP(BindAttributeChangeEvents)
    QS_RECORDED_STEP(BindDeathTagEvent)
    QS_RECORDED_STEP(HandOverAttributeSettings)
    QS_RECORDED_STEP(PushDefaultMovementProfile)
    QS_RECORDED_STEP(ApplyPersistedStubStates)
    QS_RECORDED_STEP(BindFocusState)
    QS_RECORDED_STEP(SubscribeToTime)
    QS_RECORDED_STEP(StartSpawnPresentation)
    QS_RECORDED_STEP(HandleDeath)
    QS_RECORDED_STEP(OnResurrection)
#undef QS_RECORDED_STEP
    UAnimInstance* RefreshAnimInstance() override
    {
        // Written by hand because the step returns the anim instance, which must be passed on
        // unchanged.
        Steps.push_back("RefreshAnimInstance");
        return AQuillstoneCharacterBase::RefreshAnimInstance();
    }
    void ApplyDifficulty(const FCombatDifficultyEntry& Entry) override
    {
        // Noted whether it runs from begin play or from a later change of difficulty, so a test
        // clears Steps first to tell the two apart.
        Steps.push_back("ApplyDifficulty");
        AQuillstoneCharacterBase::ApplyDifficulty(Entry);
    }
    void ApplyPersistedStubFlag(uint16 Flag, uint16 AllFlags) override
    {
        // Flags are kept apart from Steps, so a character whose stub has many states still shows
        // the plain list of begin-play steps.
        Flags.push_back(Flag);
        AQuillstoneCharacterBase::ApplyPersistedStubFlag(Flag, AllFlags);
    }
    // The hooks here count and do not call the base. HandleDeath goes through the recording macro
    // and does, so the side effects of a death still run.
    void OnDeath() override { ++Deaths; }
    void OnSpawnPresentationStarted() override { ++PresentationsStarted; }
    void OnSpawnPresentationFinished() override
    {
        ++PresentationsFinished;
        // The counter lies outside the actor so that a test can read it after the actor has been
        // destroyed. It is null unless the test sets it.
        if (FinishCounter)
        {
            ++*FinishCounter;
        }
    }
    int32 PresentationsStarted = 0;
    int32 PresentationsFinished = 0;
    // Outlives the character.
    int32* FinishCounter = nullptr;
    // Replaces the refresh with a count, so tests see how many refreshes several requests were
    // merged into, but not the effect of one.
    void RefreshInteractionState() override { ++Refreshes; }
    // Filled from begin play on. Tests that look at a later action clear it first and then compare
    // the whole list.
    std::vector<FString> Steps;
    int32 Refreshes = 0;
    std::vector<uint16> Flags;
    int32 Deaths = 0;
};

// Records the pawn it sees as its own begin play runs.
class ASeeingController : public AAIController
{
    QS_CLASS(ASeeingController, AAIController)
public:
    void BeginPlay() override
    {
        // Read before the base begin play, so a non-null pawn proves that possession had already
        // happened when the controller began play.
        PawnAtBeginPlay = GetPawn();
        AAIController::BeginPlay();
    }
    APawn* PawnAtBeginPlay = nullptr;
};
} // namespace

namespace
{
// Adds nothing to the plain anim instance. It exists to be a distinct class that can be pushed as
// a linked layer and counted.
class UTestLayer : public UAnimInstance
{
    QS_CLASS(UTestLayer, UAnimInstance)
};
} // namespace

namespace
{
// An NPC definition whose socket configuration puts the eyes 100 units above the root.
class UEyesAboveDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UEyesAboveDefinition, UVantrelNPCDefinition)
public:
    UEyesAboveDefinition()
    {
        // The definition is the outer of the configuration, which ties the configuration's
        // lifetime to it.
        Sockets = NewObject<UQuillstoneCharacterSocketConfig>(this);
        // The entry is made as an offset from the root, so it needs no mesh or bone. For a
        // character at (10, 0, 0) the eyes resolve to (10, 0, 100).
        Sockets->Sockets[TAG_Character_Socket_EyesBone.GetTag()].InitializeAs<FQuillstoneCharacterRootOffset>().Offset = FVector(0.0, 0.0, 100.0);
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UEyesAboveDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestLayer, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ARecordingCharacter, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ASeeingController, "QuillstoneTests")

class CharacterBaseTest : public FEngineTest
{
protected:
    // The capsule's profiles of the living and of the dead.
    std::map<FString, FString> GetConfig() const override
    {
        // The two profiles differ in more than name: the dead one answers queries without physics
        // and ignores pawns. Death and resurrection look them up by name, so both must be
        // configured for the switch to work.
        return {{"Engine", "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Empty\n"
                           "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"Pawn\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"Pawn\")\n"
                           "+Profiles=(Name=\"DeadPawn\",CollisionEnabled=QueryOnly,ObjectTypeName=\"Pawn\",CustomResponses=((Channel=\"Pawn\",Response=ECR_Ignore)))\n"}};
    }
    void SetUp() override
    {
        // The doubles go in before the base set-up and come out after the base tear-down, so they
        // are in place for as long as the engine of the test runs.
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Belongs to the game instance, so the same clock serves before and after a map reload. The
    // combat double below belongs to the world.
    UTestTimeSystem* Time() const { return GameInstance()->GetSubsystem<UTestTimeSystem>(); }
    UTestCombat* Combat() const { return World()->GetSubsystem<UTestCombat>(); }

    // Gives the character's mesh a one-bone skeleton and an anim instance of the class.
    UAnimInstance* Animate(ARecordingCharacter& Character, UClass* AnimClass)
    {
        // A skeletal mesh needs a skeleton before it can carry an anim instance. One root bone,
        // with parent index -1, is enough.
        auto* Skeleton = NewObject<USkeleton>(World());
        Skeleton->Bones.push_back({FName("root"), -1, FTransform()});
        auto* Asset = NewObject<USkeletalMesh>(World());
        Asset->Skeleton = Skeleton;
        Character.GetMesh()->SetSkinnedAsset(Asset);
        Character.GetMesh()->SetAnimInstanceClass(AnimClass);
        // The mesh has its instance now, but the character takes it over only when
        // RefreshAnimInstance runs, which callers do themselves where they need it.
        return Character.GetMesh()->GetAnimInstance();
    }
    UTestActorStub* MakeStub(uint32 Id, uint16 Flags = 0)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        // The bits are the persisted states that begin play applies. With 0, the default, the stub
        // has none.
        Stub->Flags = FActorStubRecordFlags::FromBits(Flags);
        return Stub;
    }
    // Spawns the character bound to the stub (none: unbound) before its begin play.
    ARecordingCharacter* Spawn(UActorStub* Stub = nullptr, FName Name = NAME_None, float ScaleMin = 1.0f, float ScaleMax = 1.0f)
    {
        FActorSpawnParameters Params;
        Params.Name = Name;
        // Deferred, since the stub and the scale range are read by steps of begin play:
        // DrawCharacterScale needs both and ApplyPersistedStubStates needs the stub. Set after
        // FinishSpawning they would come too late.
        auto* Character = World()->SpawnActorDeferred<ARecordingCharacter>(nullptr, FTransform(), Params);
        Character->StubComponent->SetStub(Stub);
        // The default range of 1 to 1 has a single value, so tests that do not care about size get
        // an unscaled character.
        Character->SetBodyScaleRange(ScaleMin, ScaleMax);
        Character->FinishSpawning(FTransform());
        return Character;
    }
};

// Names, classes and order are all checked because other code finds components by name and the
// list order is the order of creation.
TEST_F(CharacterBaseTest, ACharacterIsBuiltWithItsComponentsInTheirOrderNamesAndClasses)
{
    auto* Character = World()->SpawnActor<ARecordingCharacter>();
    struct FExpected
    {
        const char* Name;
        const UClass* Class;
    };
    // The rows stand in the expected order, since the names taken from them are compared in
    // sequence further down.
    const FExpected Expected[] = {
        {"Voiceover_OVAudioComponent", UOVAudioComponent::StaticClass()},
        {"Stub", UActorStubComponent::StaticClass()},
        {"AbilitySystemComponent", UQuillstoneAbilitySystemComponent::StaticClass()},
        {"GapSqueeze", UQSCharacterGapSqueezeComponent::StaticClass()},
        {"Inventory Component", UInventoryComponent::StaticClass()},
        {"MotionWarpingComponent", UMotionWarpingComponent::StaticClass()},
        {"SkinnedDecalSampler", USkinnedDecalSampler::StaticClass()},
        {"Wound Container Component", UWoundContainerComponent::StaticClass()},
        {"HeldObjectRoot", USceneComponent::StaticClass()},
        {"Ak Component", UAkComponent::StaticClass()},
        {"Audio Character Base Component", UAudioCharacterBaseComponent::StaticClass()},
    };
    std::vector<FString> Names;
    for (const UActorComponent* Component : Character->GetComponents())
    {
        Names.push_back(Component->GetName());
    }
    std::vector<FString> Wanted;
    for (const FExpected& Entry : Expected)
    {
        Wanted.push_back(Entry.Name);
        const UActorComponent* Component = Character->FindComponentByName(FName(Entry.Name));
        ASSERT_NE(Component, nullptr) << Entry.Name;
        // Compares the exact class, so a component of a derived class would fail as well.
        EXPECT_EQ(Component->GetClass(), Entry.Class) << Entry.Name;
    }
    // After the character's own capsule, movement and mesh.
    ASSERT_GE(Names.size(), 3 + Wanted.size());
    // Skips the first three components and compares the next eleven. The size check before it
    // keeps both iterators inside the list.
    EXPECT_THAT(std::vector<FString>(Names.begin() + 3, Names.begin() + 3 + Wanted.size()), ElementsAreArray(Wanted));
    EXPECT_EQ(Character->FindComponentByName(FName("Arrow")), nullptr);
    EXPECT_EQ(Character->GetCharacterMovement()->GetClass(), UQuillstoneCharacterMovement::StaticClass());
    EXPECT_EQ(Character->GetOstraCharacterMovement(), Character->GetCharacterMovement());
    ASSERT_NE(Character->CharacterAttributeSet, nullptr);
    EXPECT_EQ(Character->CharacterAttributeSet->GetName(), "CharacterAttributeSet");
    EXPECT_EQ(Character->SkinnedDecalSampler->EnableSaveGame, true);
    // Held objects follow the mesh, while the audio emitter checked next hangs on the root
    // component and does not move with the animation.
    EXPECT_EQ(Character->HeldObjectRoot->GetAttachParent(), Cast<USceneComponent>(Character->GetMesh()));
    EXPECT_EQ(Character->AkComponent->GetAttachParent(), Character->GetRootComponent());

    EXPECT_EQ(Character->GetCapsuleComponent()->GetUnscaledCapsuleRadius(), 42.0f);
    EXPECT_EQ(Character->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 96.0f);
    // The controller's rotation does not turn the body directly. The movement component turns it
    // towards its movement instead, at 540 degrees a second of yaw, so half a turn takes a third
    // of a second.
    EXPECT_FALSE(Character->bUseControllerRotationPitch || Character->bUseControllerRotationYaw || Character->bUseControllerRotationRoll);
    const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    EXPECT_TRUE(Movement->bOrientRotationToMovement);
    EXPECT_EQ(Movement->RotationRate, FRotator(0.0, 540.0, 0.0));
    EXPECT_EQ(Movement->JumpZVelocity, 600.0f);
    EXPECT_EQ(Movement->AirControl, 0.2f);
    // The character looks from its eyes and is looked at in its eyes, so both socket queries must
    // give the same tag.
    EXPECT_EQ(Character->GetLookSourceSocketTag(), TAG_Character_Socket_EyesBone.GetTag());
    EXPECT_EQ(Character->GetLookTargetSocketTag(), TAG_Character_Socket_EyesBone.GetTag());
    EXPECT_THAT(Character->GetMesh()->LightingChannels, ElementsAre(true, true, false));
}

// The whole list is compared, so a step that is added, dropped or moved fails the test. Without a
// difficulty entry 17 steps are expected, with one 18.
TEST_F(CharacterBaseTest, BeginPlayRunsItsStepsInOrderAndAppliesADifficultyOnlyWhenItHasAnEntry)
{
    // The steps up to the point where the difficulty is bound. Abilities, effects and default tags
    // are granted before any difficulty is applied.
    const std::vector<FString> Before = {"DrawCharacterScale", "BindRunBlockingTagEvents", "GrantStartupAbilitiesAndEffects",
                                         "ApplyDefaultEffects", "GiveDefaultAbilities", "GrantDefaultAbilitiesWithLevels", "AddDefaultTags",
                                         "BindDifficulty"};
    // BindDeathTagEvent precedes ApplyPersistedStubStates, so the listener for the dead tag is
    // already in place while the stub's states are applied. The spawn presentation comes last, on
    // a character that is otherwise set up.
    const std::vector<FString> After = {"BindAttributeChangeEvents", "BindDeathTagEvent", "HandOverAttributeSettings", "PushDefaultMovementProfile",
                                        "RefreshAnimInstance", "ApplyPersistedStubStates", "BindFocusState", "SubscribeToTime",
                                        "StartSpawnPresentation"};
    for (const bool bHasEntry : {false, true})
    {
        // Set before Spawn, because begin play asks for the entry once, right after it has bound
        // the difficulty event.
        Combat()->bHasDifficulty = bHasEntry;
        std::vector<FString> Expected = Before;
        if (bHasEntry)
        {
            Expected.push_back("ApplyDifficulty");
        }
        Expected.insert(Expected.end(), After.begin(), After.end());
        EXPECT_THAT(Spawn()->Steps, ElementsAreArray(Expected)) << "difficulty entry " << bHasEntry;
    }
    // A later change of difficulty reaches the character.
    auto* Character = Spawn();
    // Clearing leaves just what the broadcast causes: the difficulty is applied again, but neither
    // bound again nor followed by other steps.
    Character->Steps.clear();
    Combat()->OnRPGDifficultyChanged.Broadcast(FCombatDifficultyEntry());
    EXPECT_THAT(Character->Steps, ElementsAre("ApplyDifficulty"));
}

// Without a game clock: nothing tells day from night.
class CharacterBaseWithoutClockTest : public CharacterBaseTest
{
protected:
    // Calls the engine's set-up directly and not the parent fixture's, which would install the
    // default set of doubles including the clock. The inherited tear-down still uninstalls them.
    void SetUp() override
    {
        InstallGameFrameworkDoubles({UTimeSystemInterface::StaticClass()}, {}, {UTimeSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
};

TEST_F(CharacterBaseWithoutClockTest, ANightOnlyTorchBurnsWhenNoClockTellsTheTime)
{
    // Guards the premise: with a clock present the results below would depend on its time of day.
    ASSERT_EQ(GameInstance()->GetSubsystem<UTimeSystemInterface>(), nullptr);
    // 0x30 is the torch bit 0x10 with the night-only bit 0x20. With no clock it counts as not day,
    // so this torch burns just like the plain 0x10 one.
    EXPECT_TRUE(Spawn(MakeStub(8, 0x30))->HasTorch());
    EXPECT_TRUE(Spawn(MakeStub(9, 0x10))->HasTorch());
}

TEST_F(CharacterBaseTest, TheStubsPersistedStatesApplyInTheirFixedOrder)
{
    // 0x7F sets all seven bits, 0x01 to 0x40, so the order seen is the one the character imposes
    // and not a result of which bits are set.
    auto* Character = Spawn(MakeStub(7, 0x7F));
    // The order is not numeric, as 0x40 comes before 0x8. 0x20 is not applied on its own: it only
    // qualifies the torch bit, which leaves six entries for seven bits.
    EXPECT_THAT(Character->Flags, ElementsAre(0x1, 0x2, 0x4, 0x40, 0x8, 0x10));
    EXPECT_EQ(Character->AbilitySystemComponent->GetTagCount(TAG_OstraAI_Flag_WantUnconscious), 1);
    EXPECT_TRUE(Character->IsRandomizedChatterEnabled());
    // 0x20 with the torch: lit only while it is not day.
    EXPECT_FALSE(Character->HasTorch());
    // Changes the double's answer without broadcasting a change, so fresh characters are spawned
    // to read it during their begin play.
    Time()->bDay = false;
    EXPECT_TRUE(Spawn(MakeStub(8, 0x30))->HasTorch());
    EXPECT_TRUE(Spawn(MakeStub(9, 0x10))->HasTorch());

    // None without a stub, and none when the stub says to skip them.
    EXPECT_TRUE(Spawn()->Flags.empty());
    UTestActorStub* Skipping = MakeStub(10, 0x7F);
    // The same 0x7F that gave six entries above now gives none, so the skip and not a lack of
    // states explains the empty list.
    Skipping->bSkipPersistedStates = true;
    EXPECT_TRUE(Spawn(Skipping)->Flags.empty());
}

// A level a quest gave the NPC comes back from its stub's saved record with every pawn: its agent takes it, with both
// level overrides; a record without one leaves the agent as it was.
TEST_F(CharacterBaseTest, TheQuestLevelOfTheStubsRecordGoesToItsAgent)
{
    // 14 is a level the quest gave, 0 the record without one. Both overrides then equal the
    // record's value, because 0 also means no override.
    for (const uint8 QuestLevel : {uint8(14), uint8(0)})
    {
        auto* Agent = NewObject<UTestAIStub>(World());
        Agent->Id = 20 + QuestLevel;
        FActorStubPS Record;
        Record.QuestLevel = QuestLevel;
        // The agent points at a record on the stack. It is attached before Spawn so that begin
        // play finds it, and detached at the end of each round before the record goes out of
        // scope.
        Agent->PersistentRecord = &Record;
        Spawn(Agent);
        EXPECT_EQ(Agent->LevelOverride, QuestLevel);
        EXPECT_EQ(Agent->StatsLevelOverride, QuestLevel);
        Agent->PersistentRecord = nullptr;
    }
}

// The dead tag is counted, and several sources may hold it at once. Death belongs to the change
// from zero to one and resurrection to the change back to zero; the counts between cause nothing.
TEST_F(CharacterBaseTest, ADeathRunsItsSideEffectsOnceHoweverOftenTheDeadTagIsCounted)
{
    UTestActorStub* Stub = MakeStub(11);
    auto* Character = Spawn(Stub);
    UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    // Set explicitly so that the profile found after the resurrection can be compared with a known
    // one.
    Capsule->SetCollisionProfileName(FName("Pawn"));
    int32 Died = 0;
    Character->OnDied.AddLambda([&Died]() { ++Died; });
    // Drops the begin-play steps, so the lists below hold only what the tag changes cause.
    Character->Steps.clear();

    Character->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    // Raises the count from 1 to 2. The character is already dead, so the handler, the hook and
    // OnDied must each stay at one run.
    Character->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_THAT(Character->Steps, ElementsAre("HandleDeath"));
    EXPECT_EQ(Character->Deaths, 1);
    EXPECT_EQ(Died, 1);
    EXPECT_FALSE(Character->IsAlive());
    EXPECT_EQ(Capsule->GetCollisionProfileName(), FName("DeadPawn"));
    // The stub learns of the death too, and IsStubAlive answers from that side, whereas IsAlive
    // speaks for the character.
    EXPECT_TRUE(Stub->bPawnDead);
    EXPECT_FALSE(Character->IsStubAlive());

    // Count 2 to 1: still dead, so no resurrection yet. The second removal brings it to 0 and
    // undoes the capsule profile and the stub's mark.
    Character->AbilitySystemComponent->RemoveLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_THAT(Character->Steps, ElementsAre("HandleDeath"));
    Character->AbilitySystemComponent->RemoveLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_THAT(Character->Steps, ElementsAre("HandleDeath", "OnResurrection"));
    EXPECT_EQ(Capsule->GetCollisionProfileName(), FName("Pawn"));
    EXPECT_FALSE(Stub->bPawnDead);
    EXPECT_TRUE(Character->IsAlive());

    // Without the switch the capsule keeps its profile through death and resurrection.
    auto* Kept = Spawn();
    // The switch is read when the death is handled, so it can still be changed after begin play.
    Kept->bSwitchCapsuleProfileOnDeath = false;
    Kept->GetCapsuleComponent()->SetCollisionProfileName(FName("Pawn"));
    Kept->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_EQ(Kept->GetCapsuleComponent()->GetCollisionProfileName(), FName("Pawn"));
    Kept->AbilitySystemComponent->RemoveLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_EQ(Kept->GetCapsuleComponent()->GetCollisionProfileName(), FName("Pawn"));
}

// Delegates of the clock and of the combat system live outside the character, so a binding left
// there would be called for an actor that is gone.
TEST_F(CharacterBaseTest, EndPlayRemovesEveryBindingThatBeginPlayMade)
{
    // The game services' own bindings to the clock stay.
    const int32 ServiceClockBindings = Time()->DayTimeChanged.Num();
    auto* Character = World()->SpawnActorDeferred<ARecordingCharacter>(nullptr, FTransform());
    // BindRunBlockingTagEvents runs in begin play and binds to the tags it finds then. The tag
    // therefore has to be added between the deferred spawn and FinishSpawning, which the Spawn
    // helper leaves no room for.
    Character->RunBlockingTags.AddTag(TAG_Traversal_Torch);
    Character->FinishSpawning(FTransform());
    UAbilitySystemComponent* Abilities = Character->AbilitySystemComponent;
    // These checks come first because the removal checks below would pass without meaning if
    // nothing had been bound.
    ASSERT_TRUE(Abilities->RegisterGameplayTagEvent(TAG_Traversal_Torch).IsBoundToObject(Character));
    ASSERT_TRUE(Time()->DayTimeChanged.IsBoundToObject(Character));
    ASSERT_TRUE(Combat()->OnRPGDifficultyChanged.IsBoundToObject(Character));
    ASSERT_TRUE(Abilities->RegisterGameplayTagEvent(TAG_Character_State_Dead).IsBoundToObject(Character));

    // Destroying the actor runs its end play. The ability component is kept in a local pointer,
    // since its own delegates are what is examined next.
    World()->DestroyActor(Character);
    // The clock is compared with the count taken at the start and not with zero, because the
    // services keep their own bindings. The other delegates must be empty.
    EXPECT_EQ(Time()->DayTimeChanged.Num(), ServiceClockBindings);
    EXPECT_FALSE(Combat()->OnRPGDifficultyChanged.IsBound());
    EXPECT_FALSE(Abilities->RegisterGameplayTagEvent(TAG_Character_State_Dead).IsBound());
    EXPECT_FALSE(Abilities->RegisterGameplayTagEvent(TAG_Traversal_Torch).IsBound());
    // Five attributes whose change delegates must have no listener left after
    // BindAttributeChangeEvents has been undone.
    for (const FGameplayAttribute& Attribute : {UCharacterBaseAttributeSet::GetHealthAttribute(), UCharacterBaseAttributeSet::GetDamageAttribute(),
                                                UCharacterBaseAttributeSet::GetDealtDamageAttribute(), UCharacterBaseAttributeSet::GetStaminaAttribute(),
                                                UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute()})
    {
        EXPECT_FALSE(Abilities->GetGameplayAttributeValueChangeDelegate(Attribute).IsBound());
    }
}

// The clock lives in the game instance and survives a map load while the characters do not, so a
// forgotten binding would pile up on it from load to load.
TEST_F(CharacterBaseTest, TwoMapLoadsInARowNeverCallIntoADestroyedCharacter)
{
    const int32 ServiceClockBindings = Time()->DayTimeChanged.Num();
    Spawn(MakeStub(12));
    // One character adds exactly one binding. The reload must bring the count back to that of the
    // services alone.
    ASSERT_EQ(Time()->DayTimeChanged.Num(), ServiceClockBindings + 1);
    ReloadMap();
    EXPECT_EQ(Time()->DayTimeChanged.Num(), ServiceClockBindings);
    Spawn(MakeStub(13));
    ReloadMap();
    EXPECT_EQ(Time()->DayTimeChanged.Num(), ServiceClockBindings);
    Spawn(MakeStub(14));
    // The broadcast goes through whatever is bound after two reloads. Handlers of the first two
    // characters would run here on destroyed objects.
    Time()->DayTimeChanged.Broadcast(0, 1);
    EXPECT_EQ(Time()->DayTimeChanged.Num(), ServiceClockBindings + 1);
}

TEST_F(CharacterBaseTest, TheBodyScaleIsDrawnFromTheStubIdSoAStubAlwaysGetsTheSameScale)
{
    // The first draw of the stream of seed 42: its advanced seed is 0x218D141D.
    EXPECT_FLOAT_EQ(FirstRandomStreamFraction(42), 0.131058931350708f);
    // The fraction must lie in [0, 1) for any seed. The negative one checks that the seed
    // arithmetic wraps as unsigned 32-bit numbers and does not give a negative fraction.
    EXPECT_FLOAT_EQ(FirstRandomStreamFraction(1), 0.25703275203704834f);
    EXPECT_FLOAT_EQ(FirstRandomStreamFraction(-5), 0.9827851057052612f);

    // Two different stub objects with the same id are used, so an equal scale shows that the id is
    // the seed and not the object or the order of spawning.
    const float First = Spawn(MakeStub(42), NAME_None, 0.8f, 1.2f)->GetCharacterScale();
    const float Again = Spawn(MakeStub(42), NAME_None, 0.8f, 1.2f)->GetCharacterScale();
    // The draw picks a point in the range: 0.8 + 0.4 * 0.13106 is about 0.852.
    EXPECT_FLOAT_EQ(First, 0.8f + 0.4f * 0.131058931350708f);
    EXPECT_EQ(First, Again);
    // A range without width gives its bound whatever the draw. The next line has a width but no
    // stub, thus no seed, and the scale stays 1 instead of being drawn at random.
    EXPECT_FLOAT_EQ(Spawn(MakeStub(5), NAME_None, 1.2f, 1.2f)->GetCharacterScale(), 1.2f);
    EXPECT_EQ(Spawn(nullptr, NAME_None, 0.8f, 1.2f)->GetCharacterScale(), 1.0f);
}

// Code in the controller's begin play may rely on its pawn, so possession must come first. The
// seeing controller stores what it found at that moment.
TEST_F(CharacterBaseTest, TheAIControllerCarriesThePawnsNameAndPossessesItBeforeItsBeginPlay)
{
    auto* Pawn = Spawn(nullptr, FName("Guard_3"));
    // The class is read when the controller is spawned, so setting it after the pawn's begin play
    // is early enough.
    Pawn->AIControllerClass = ASeeingController::StaticClass();
    Pawn->SpawnDefaultController();
    auto* Controller = Cast<ASeeingController>(Pawn->GetController());
    ASSERT_NE(Controller, nullptr);
    // The pawn's own name follows the prefix, which makes the controller of a given pawn easy to
    // find by name.
    EXPECT_EQ(Controller->GetName(), "Controller_Guard_3");
    EXPECT_EQ(Controller->PawnAtBeginPlay, Pawn);
    EXPECT_TRUE(Controller->HasActorBegunPlay());
    // A pawn with a controller spawns none.
    Pawn->SpawnDefaultController();
    // The second call is a no-op. A replacement controller would show up here as a different
    // pointer.
    EXPECT_EQ(Pawn->GetController(), Controller);
}

// Runs the emitters through a cinematic and back, then through the storing of states and the
// destruction of the character, all on one actor.
TEST_F(CharacterBaseTest, CinematicsSilenceObstructionOnTheEmittersAndGiveItBack)
{
    auto* Character = World()->SpawnActorDeferred<ARecordingCharacter>(nullptr, FTransform());
    // The character does not create these two emitters itself. They are added and named in its
    // references before FinishSpawning, so that it can resolve and set them up.
    auto* Root = Cast<UOVAudioComponent>(Character->AddComponentByClass(UOVAudioComponent::StaticClass()));
    auto* Head = Cast<UOVAudioComponent>(Character->AddComponentByClass(UOVAudioComponent::StaticClass()));
    Character->AkRootComponentRef.ComponentProperty = FName(Root->GetName());
    Character->AkHeadComponentRef.ComponentProperty = FName(Head->GetName());
    Character->FinishSpawning(FTransform());
    ASSERT_EQ(Character->GetAudioCharacterRootComponent(), Root);
    // Root and head get different refresh intervals, so the two must not be given one shared
    // constant.
    EXPECT_FLOAT_EQ(Root->GetOcclusionRefreshInterval(), 0.41f);
    EXPECT_FLOAT_EQ(Head->GetOcclusionRefreshInterval(), 0.37f);
    EXPECT_EQ(Head->GetObstructionComplexity(), EAkObstructionComplexity::SingleEmitterRay);
    EXPECT_TRUE(Root->IsObstructionEnabled());
    // The root emitter is returned although the character also has a component named
    // Voiceover_OVAudioComponent. Callers must go through the getter and not the name.
    EXPECT_EQ(Character->GetVoiceoverAudioComponent(), Root);

    // A cinematic counts a tag, stops obstruction on both emitters, resets what the root had
    // gathered once, and keeps the root from being virtualised.
    Character->StartCinematic();
    EXPECT_EQ(Character->AbilitySystemComponent->GetTagCount(TAG_Character_State_IsInCinematic), 1);
    EXPECT_FALSE(Root->IsObstructionEnabled() || Head->IsObstructionEnabled());
    EXPECT_EQ(Root->GetObstructionResetCount(), 1);
    EXPECT_FALSE(Root->CanBeVirtualised());
    // Stopping must undo each of those changes. A leftover tag count would keep the character
    // marked as in a cinematic.
    Character->StopCinematic();
    EXPECT_EQ(Character->AbilitySystemComponent->GetTagCount(TAG_Character_State_IsInCinematic), 0);
    EXPECT_TRUE(Root->IsObstructionEnabled() && Head->IsObstructionEnabled());
    EXPECT_TRUE(Root->CanBeVirtualised());
    EXPECT_EQ(Character->GetOstraCharacterMovement()->CinematicStopCount, 1);

    // The torch is a state a cinematic stores and gives back.
    Character->EnableTorch(true);
    // The order matters: the state is stored while the torch burns, changed afterwards, and the
    // restore must bring back the stored value and not the latest.
    Character->StoreCharacterStates(FCinematicModeStateOverrides());
    Character->EnableTorch(false);
    Character->RestoreCharacterStates();
    EXPECT_TRUE(Character->HasTorch());

    World()->DestroyActor(Character);
    // Each emitter must be released exactly once when the character goes, neither left registered
    // nor released twice.
    EXPECT_EQ(Root->GetReleaseCount(), 1);
    EXPECT_EQ(Head->GetReleaseCount(), 1);
}

// Two things end a ragdoll: the body coming to rest, or the longest duration if the timeout is
// allowed. The moving body tests the second, the resting one at the end the first.
TEST_F(CharacterBaseTest, ARagdollThatKeepsMovingEndsAtItsLongestDurationAndOnlyWhenTheTimeoutIsAllowed)
{
    for (const bool bAllowTimeout : {true, false})
    {
        auto* Character = Spawn();
        Character->bAllowRagdollTimeout = bAllowTimeout;
        USkeletalMeshComponent* Mesh = Character->GetMesh();
        ASSERT_NE(Mesh, nullptr);
        Character->StartRagdoll(true);
        EXPECT_TRUE(Mesh->IsSimulatingPhysics());
        EXPECT_EQ(Mesh->GetAnimationMode(), EAnimationMode::AnimationSingleNode);
        // The speed keeps the body from counting as settled, so in this loop only the timeout can
        // finish the ragdoll.
        Mesh->SetPhysicsLinearVelocity(FVector(100.0, 0.0, 0.0));
        // The limit is bracketed: after 9.5 seconds the ragdoll still runs, after 10.5 it has
        // ended if the timeout is allowed.
        Loop.TickSeconds(9.5);
        EXPECT_FALSE(Character->IsRagdollFinished());
        Loop.TickSeconds(1.0);
        EXPECT_EQ(Character->IsRagdollFinished(), bAllowTimeout);
        // The settled body keeps its last pose and no longer simulates.
        EXPECT_EQ(Mesh->bNoSkeletonUpdate, bAllowTimeout);
        // With the timeout disallowed the body goes on simulating and the movement component keeps
        // ticking. Both stop together once the ragdoll is finished.
        EXPECT_EQ(Mesh->IsSimulatingPhysics(), !bAllowTimeout);
        EXPECT_EQ(Character->GetCharacterMovement()->IsComponentTickEnabled(), !bAllowTimeout);
    }
    // A body that comes to rest settles at the first check.
    auto* Resting = Spawn();
    // The timeout is allowed here too, but 2.1 seconds is far below it, so the finish must come
    // from the body being at rest.
    Resting->bAllowRagdollTimeout = true;
    Resting->StartRagdoll(true);
    Loop.TickSeconds(2.1);
    EXPECT_TRUE(Resting->IsRagdollFinished());
}

// The input is multiplied by one minus the curve, with the curve held between 0 and 1. A forced
// input skips the scaling.
TEST_F(CharacterBaseTest, UnforcedMovementInputIsScaledDownByTheRootInfluenceCurve)
{
    auto* Character = Spawn();
    UAnimInstance* AnimInstance = Animate(*Character, UAnimInstance::StaticClass());
    ASSERT_NE(AnimInstance, nullptr);
    struct FCase
    {
        float Curve;
        bool bForce;
        double Expected;
    };
    // With an input of 0.5 the curve 0.4 leaves 0.5 * 0.6 = 0.3, and forced it stays 0.5. A curve
    // of 1.5 counts as 1 and gives 0, not a reversed input; -1 counts as 0 and gives 0.5, not a
    // boosted one.
    for (const FCase& Case : {FCase{0.4f, false, 0.3}, FCase{0.4f, true, 0.5}, FCase{1.5f, false, 0.0}, FCase{-1.0f, false, 0.5}})
    {
        // The call adds to the present value, so the difference is passed in. From 0.4 to 1.5 that
        // is 1.1.
        AnimInstance->AddCurveValue(FName("Combat_Root_Influence"), Case.Curve - AnimInstance->GetCurveValue(FName("Combat_Root_Influence")));
        // Empties the input left by the previous case, which would otherwise add up with the new
        // one.
        Character->ConsumeMovementInputVector();
        Character->AddMovementInput(FVector(1.0, 0.0, 0.0), 0.5f, Case.bForce);
        EXPECT_NEAR(Character->GetPendingMovementInputVector().X, Case.Expected, 1e-6) << "curve " << Case.Curve << " forced " << Case.bForce;
    }
}

// Callers may ask for anim work before the anim instance exists. Pushing a layer then fails,
// whereas a pending callback waits until a refresh finds an instance.
TEST_F(CharacterBaseTest, LayersNeedALocomotionAnimInstanceAndPendingCallbacksRunNewestFirstOnceItExists)
{
    auto* Character = Spawn();
    // -1 is the handle of a push that failed, and popping a handle that was never given out
    // returns false.
    EXPECT_EQ(Character->PushLinkedAnimLayers(UTestLayer::StaticClass()), -1);
    EXPECT_FALSE(Character->PopLinkedAnimLayersByHandle(0));
    std::vector<int32> Ran;
    Character->PendingAnimInstanceCallbacks.push_back([&Ran](AQuillstoneCommonCharacterBase&) { Ran.push_back(1); });
    Character->PendingAnimInstanceCallbacks.push_back([&Ran](AQuillstoneCommonCharacterBase&) { Ran.push_back(2); });
    // A refresh that finds no anim instance must neither run nor drop the callbacks, because they
    // are still expected to run later.
    Character->RefreshAnimInstance();
    EXPECT_TRUE(Ran.empty());

    int32 Changes = 0;
    Character->OnAnimInstanceChanged.AddLambda([&Changes]() { ++Changes; });
    // Giving the mesh an instance is not enough to run anything. The refresh below is what makes
    // the character notice it.
    auto* Locomotion = Cast<UOstraCharacterAnimInstance>(Animate(*Character, UOstraCharacterAnimInstance::StaticClass()));
    ASSERT_NE(Locomotion, nullptr);
    Character->RefreshAnimInstance();
    EXPECT_EQ(Character->GetAnimInstance(), Locomotion);
    // 2 was added last and runs first. Callbacks that depend on each other must be queued with
    // this reversed order in mind.
    EXPECT_THAT(Ran, ElementsAre(2, 1));
    EXPECT_EQ(Changes, 1);
    // The handle ties the pop to this push. The layer list goes from one entry back to none.
    const int32 Handle = Character->PushLinkedAnimLayers(UTestLayer::StaticClass());
    EXPECT_NE(Handle, -1);
    ASSERT_EQ(Locomotion->GetLinkedAnimLayers().size(), 1u);
    EXPECT_TRUE(Character->PopLinkedAnimLayersByHandle(Handle));
    EXPECT_TRUE(Locomotion->GetLinkedAnimLayers().empty());
    // The same instance again changes nothing.
    Character->RefreshAnimInstance();
    EXPECT_EQ(Changes, 1);
}

// Several small behaviours share one character, so the counters are reset between the parts.
TEST_F(CharacterBaseTest, SmallActionsDecalsRefreshesBudgetAndJumps)
{
    auto* Character = Spawn();
    // Equal bounds always spawn that decal (as the sub-image), each into a new slot.
    USkinnedDecalSampler* Sampler = Character->SkinnedDecalSampler;
    // The decals all go to the same point. Without a minimum distance none of them is turned down
    // for being too close to the one before.
    Sampler->MinDecalDistance = 0.0f;
    Sampler->BlendMode = ESkinnedDecalBlendMode::Material;
    Character->GetMesh()->SetMaterial(0, NewObject<UMaterialInterface>(Character));
    for (int32 Draw = 0; Draw < 5; ++Draw)
    {
        // The last two arguments are the bounds of the sub-image. Five draws with bounds 2 and 2
        // must all give 2, while the size 4 comes back as Info.X.
        Character->SpawnSkinnedDecalFromPoint(FVector(10.0, 0.0, 0.0), 4.0f, 2, 2);
    }
    // Taken as a copy, so the decals spawned further down do not change what the loop checks.
    const std::map<int32, FSkinnedDecalData> Decals = Sampler->GetSamplerState().Decals;
    ASSERT_EQ(Decals.size(), 5u);
    for (const auto& [Slot, Decal] : Decals)
    {
        EXPECT_EQ(Decal.Info.X, 4.0) << Slot;
        EXPECT_EQ(Decal.Info.Y, 2.0) << Slot;
    }
    // The lower bound lies above the upper one here, and the result is the first bound, 5. The
    // decal is found in slot 5 because the five before it took slots 0 to 4.
    Character->SpawnSkinnedDecalFromPoint(FVector(), 1.0f, 5, 3);
    EXPECT_EQ(Sampler->GetSamplerState().Decals.at(5).Info.Y, 5.0);

    // Several refresh requests in one frame refresh once, on the next tick.
    Character->Refreshes = 0;
    for (int32 Request = 0; Request < 3; ++Request)
    {
        // Each round is a full death and resurrection, and both ask for a refresh of the
        // interaction state.
        Character->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
        Character->AbilitySystemComponent->RemoveLooseGameplayTag(TAG_Character_State_Dead);
    }
    // Nothing may refresh at once. The requests are only remembered, and the next tick answers all
    // of them with a single refresh.
    EXPECT_EQ(Character->Refreshes, 0);
    Loop.TickFrames(2);
    EXPECT_EQ(Character->Refreshes, 1);

    // Half the budget ticks at half the longest interval (0.5 s until locomotion declares its variable).
    Character->SetMovementBudget(0.5f);
    EXPECT_FLOAT_EQ(Character->GetOstraCharacterMovement()->GetBudgetedTickInterval(), 0.25f);
    Character->SetMovementBudget(1.0f);
    // At full budget the interval is zero, which for a component tick means every frame.
    EXPECT_FLOAT_EQ(Character->GetOstraCharacterMovement()->PrimaryComponentTick.TickInterval, 0.0f);

    int32 Jumps = 0;
    Character->OnJumpedDelegate.AddLambda([&Jumps]() { ++Jumps; });
    Character->OnJumped();
    EXPECT_EQ(Jumps, 1);
}

// A valid target needs an NPC combat component with an agent, an attitude that is not friendly,
// and none of the tags that rule a character out. Each condition is broken on its own below.
TEST_F(CharacterBaseTest, FocusAbilitiesTargetOnlyLivingAgentsThatAreNotFriendlyTowardsThePlayer)
{
    APlayerController* Player = World()->GetFirstPlayerController();
    ASSERT_NE(Player, nullptr);
    ASSERT_NE(Player->GetPawn(), nullptr);
    auto* PlayerStub = NewObject<UTestAIStub>(World());
    // The binding is kept in a variable so that the player's agent can be taken away again near
    // the end of the test.
    auto* PlayerBinding = Cast<UTestStubComponent>(UTestStubComponent::AddTo(*Player->GetPawn(), PlayerStub));
    ASSERT_NE(PlayerBinding, nullptr);
    // Makes an NPC whose agent answers with the given attitude towards the player's agent. Without
    // an agent the combat component is there but empty, which is a case of its own.
    const auto Npc = [&](EOstraAIAttitude Attitude, bool bWithAgent = true) {
        auto* Character = Spawn();
        auto* Combat = Cast<UTestNPCCombat>(Character->AddComponentByClass(UTestNPCCombat::StaticClass()));
        if (bWithAgent)
        {
            auto* Agent = NewObject<UTestAIStub>(World());
            Agent->TowardsPlayer = PlayerStub;
            Agent->AttitudeTowardsPlayer = Attitude;
            Combat->AIStub = Agent;
        }
        return Character;
    };
    EXPECT_FALSE(Npc(EOstraAIAttitude::Friendly)->IsValidFocusTarget());
    EXPECT_TRUE(Npc(EOstraAIAttitude::Neutral)->IsValidFocusTarget());
    EXPECT_TRUE(Npc(EOstraAIAttitude::Hostile)->IsValidFocusTarget());
    // Hostile is passed, but with no agent there is nobody to hold the attitude, so the character
    // is no target.
    EXPECT_FALSE(Npc(EOstraAIAttitude::Hostile, false)->IsValidFocusTarget());
    for (const FGameplayTag Tag : {TAG_OstraAI_Flag_Unconscious.GetTag(), TAG_OstraAI_Flag_BloodDirnkingUnconscious.GetTag(),
                                   TAG_Creature_Identification_NotTargetableByAA.GetTag(), TAG_Character_State_Dead.GetTag()})
    {
        // A hostile NPC passes the check without tags, as shown above, so each refusal here is due
        // to the one tag added.
        auto* Character = Npc(EOstraAIAttitude::Hostile);
        Character->AbilitySystemComponent->AddLooseGameplayTag(Tag);
        EXPECT_FALSE(Character->IsValidFocusTarget()) << Tag.ToString();
    }
    // Without an NPC combat component (the player's case): neither targetable nor with a health bar.
    auto* Plain = Spawn();
    EXPECT_FALSE(Plain->IsValidFocusTarget());
    EXPECT_FALSE(Plain->CanDisplayFocusAbilityHpBar());
    // The health bar depends on the combat component and not on the attitude: a friendly NPC can
    // show one though it is no target.
    EXPECT_TRUE(Npc(EOstraAIAttitude::Friendly)->CanDisplayFocusAbilityHpBar());
    // A player without an agent of its own meets every NPC as neutral.
    PlayerBinding->Stub = nullptr;
    // The same friendly attitude was refused above. It counts for nothing once the player has no
    // agent it could be held towards.
    EXPECT_TRUE(Npc(EOstraAIAttitude::Friendly)->IsValidFocusTarget());
    EXPECT_EQ(Plain->GetTargetPriority(), 1);
    FVector Prompt;
    Plain->GetTargetPromptLocation(Prompt);
    EXPECT_EQ(Prompt, Plain->GetActorLocation());
}

// The interfaces are reached by casting from a plain actor, so a base class that stopped
// implementing one would be noticed.
TEST_F(CharacterBaseTest, TheCommonBaseAnswersThePopulationCinematicAndAudioInterfaces)
{
    auto* Character = Spawn();
    AActor* Actor = Character;
    auto* Visibility = Cast<IPopulationVisibilityInterface>(Actor);
    ASSERT_NE(Visibility, nullptr);
    // Levels 1 and 2 count as visible, 0 and 3 as hidden. Visibility is thus not a threshold, and
    // comparing levels by size would go wrong.
    for (const auto& [Level, bVisible] : std::vector<std::pair<uint8, bool>>{{0, false}, {1, true}, {2, true}, {3, false}})
    {
        Visibility->SetPopulationVisibility(Level);
        EXPECT_EQ(Visibility->GetPopulationVisibility(), bVisible) << int32(Level);
    }
    EXPECT_NE(Cast<IBudgetedMovementInterface>(Actor), nullptr);
    EXPECT_NE(Cast<IQsRagdollHandlerInterface>(Actor), nullptr);
    EXPECT_NE(Cast<IOstraAudioCharacterInterface>(Actor), nullptr);

    // A restore gives back the movement mode of a stubless character or a living AI agent only.
    auto* Overrides = Cast<ICharacterStateOverrideInterface>(Actor);
    ASSERT_NE(Overrides, nullptr);
    EXPECT_TRUE(Overrides->CanApplyMovementModeState());
    // A plain stub is not an AI agent, so the character has a stub but no right to the restore.
    // Exchanging it for an agent below gives that right back.
    Character->StubComponent->SetStub(MakeStub(20));
    EXPECT_FALSE(Overrides->CanApplyMovementModeState());
    auto* Agent = NewObject<UTestAIStub>(World());
    Character->StubComponent->SetStub(Agent);
    EXPECT_TRUE(Overrides->CanApplyMovementModeState());
    // Death is read from the stub here: the character itself carries no dead tag, and still both
    // answers turn to false.
    Agent->bPawnDead = true;
    EXPECT_FALSE(Overrides->CanApplyMovementModeState());
    EXPECT_FALSE(Character->IsAliveOrStubless());
}

// Damage over time must not raise the events meant for single hits. The same amount is applied
// both ways and the counters are compared.
TEST_F(CharacterBaseTest, OnlyTheHitOfAnInstantEffectRaisesTheInstantDamageEvents)
{
    auto* Character = Spawn();
    UAbilitySystemComponent* Abilities = Character->AbilitySystemComponent;
    std::vector<std::pair<float, float>> Changes;
    int32 Received = 0;
    Character->OnInstantDamageChanged.AddLambda([&Changes](float New, float Old) { Changes.emplace_back(New, Old); });
    // The hook adds 1 and the event 10, so the total of 11 shows each ran once. Two hooks and no
    // event would give 2.
    Character->InstantDamageReceivedEvent.AddLambda([&Received]() { ++Received; });
    Character->OnInstantDamageReceived.AddLambda([&Received]() { Received += 10; });
    const auto DamageEffect = [this](EGameplayEffectDurationType Duration) {
        auto* Effect = NewObject<UGameplayEffect>(World());
        Effect->DurationPolicy = Duration;
        if (Duration != EGameplayEffectDurationType::Instant)
        {
            // An effect that lasts gets a period, so that it too applies its 25 damage as hits and
            // not as a standing modifier.
            Effect->Period = 1.0f;
        }
        Effect->Modifiers.push_back({UCharacterBaseAttributeSet::GetDamageAttribute(), EGameplayModOp::AddBase, FScalableFloat(25.0f)});
        return Effect;
    };
    Abilities->ApplyGameplayEffectToSelf(DamageEffect(EGameplayEffectDurationType::Instant), 1.0f, Abilities->MakeEffectContext());
    // The pair is the new value and the old one: the damage went from 0 to 25.
    EXPECT_THAT(Changes, ElementsAre(std::make_pair(25.0f, 0.0f)));
    EXPECT_EQ(Received, 11) << "both the hook and the event, once each";

    // Back to 0 so that the second effect starts from the same value as the first and differs from
    // it in its duration policy alone.
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetDamageAttribute(), 0.0f);
    Abilities->ApplyGameplayEffectToSelf(DamageEffect(EGameplayEffectDurationType::Infinite), 1.0f, Abilities->MakeEffectContext());
    EXPECT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Received, 11);
}

// The first part shows that a target steers the aim for as long as it is listed, the second that
// expiry is acted on only while the list is updated.
TEST_F(CharacterBaseTest, TheFirstLookAtTargetAimsThePawnAndTransientTargetsExpireOnlyWhileOnScreen)
{
    auto* Character = Spawn();
    Character->SetActorLocation(FVector(0.0, 0.0, 0.0));
    // Kept to show later that removing the target gives the pawn's own aim back exactly.
    const FRotator OwnAim = Character->GetBaseAimRotation();

    FInstancedStruct Ahead;
    // The target lies along +Y from the character, which is a yaw of 90 degrees. Only the yaw is
    // checked, since the view height adds some pitch.
    Ahead.InitializeAs<FQuillstoneStaticLookAtTarget>().Location = FVector(0.0, 100.0, 0.0);
    const int32 Handle = Character->AddLookAtTarget(Ahead);
    ASSERT_GE(Handle, 0);
    EXPECT_TRUE(Character->HasLookAtTargets());
    EXPECT_NEAR(Character->GetBaseAimRotation().Yaw, 90.0, 1e-3) << "the static target's yaw from the view location";
    EXPECT_TRUE(Character->RemoveLookAtTarget(Handle));
    // A handle is good for one removal. The second attempt reports false and changes nothing.
    EXPECT_FALSE(Character->RemoveLookAtTarget(Handle));
    EXPECT_EQ(Character->GetBaseAimRotation(), OwnAim);

    FInstancedStruct Glance;
    FQuillstoneStaticLookAtTarget& Transient = Glance.InitializeAs<FQuillstoneStaticLookAtTarget>();
    Transient.Type = EQuillstoneLookAtTargetType::Transient;
    Transient.ExpiryTime = 0.5f;
    Character->AddLookAtTarget(Glance);
    Character->SetPopulationVisibility(3); // hidden: the list is not updated
    // Twice the expiry time of 0.5 seconds passes while hidden, and the target must still be
    // listed.
    Loop.TickSeconds(1.0);
    EXPECT_TRUE(Character->HasLookAtTargets());
    Character->SetPopulationVisibility(1);
    // 0.1 seconds is less than the expiry time, yet the target goes. The hidden time did count,
    // and only the removal had waited for the character to be shown.
    Loop.TickSeconds(0.1);
    EXPECT_FALSE(Character->HasLookAtTargets());
}

TEST_F(CharacterBaseTest, TransientTrackingFollowsOnlyATargetItsMovementSeesInView)
{
    // Looking 30 degrees aside is inside the profile's 90-degree half view, 120 degrees is outside it; the look stays
    // on the control direction either way, so only the tracking decides what the character looks at.
    for (const auto& [ControlYaw, bInView] : {std::pair{30.0, true}, std::pair{120.0, false}})
    {
        // Names the control yaw in a failure message, as both rounds run the same checks.
        SCOPED_TRACE(ControlYaw);
        auto* Character = Spawn();
        UQuillstoneCharacterMovement* Movement = Character->GetOstraCharacterMovement();
        ASSERT_NE(Movement, nullptr);
        auto* Profile = NewObject<UOstraCharacterMovementProfile>(World());
        // This mode is what makes the movement judge whether the look direction falls within the
        // field of view, so the profile is pushed before the target is added.
        Profile->MovementConfig.LookAtMode = EOstraLookAtMode::KeepInFOV;
        Movement->PushMovementProfile(Profile);
        APlayerController* Controller = World()->GetFirstPlayerController();
        // The look follows the control rotation, so the character needs a controller before a yaw
        // can be set.
        Controller->Possess(Character);
        Controller->SetControlRotation(FRotator(0.0, ControlYaw, 0.0));
        FInstancedStruct Glance;
        FQuillstoneStaticLookAtTarget& Target = Glance.InitializeAs<FQuillstoneStaticLookAtTarget>();
        Target.Tracking.InitializeAs<FQuillstoneLookAtTargetTransientTracking>();
        // Instant turning removes the gradual approach, so the look yaw can be compared with its
        // final value, 30 or 0 degrees.
        Target.Turning.InitializeAs<FQuillstoneLookAtInstantTurning>();
        ASSERT_GE(Character->AddLookAtTarget(Glance), 0);

        // Past the second in view that starts the tracking, before the target has sat in the cone too long.
        Loop.TickSeconds(1.5);
        // The character's answer must agree with that of its movement, which does the judging.
        EXPECT_EQ(Movement->GetTargetInFOV(), bInView);
        EXPECT_EQ(Character->IsLookAtTargetInView(), bInView);
        EXPECT_NEAR(Movement->GetLookAtState().LookAtYaw, bInView ? ControlYaw : 0.0, 1e-3) << "a target out of view is never tracked";
    }
}

// Three situations in turn: default gravity, gravity along a wall with the camera tilting along,
// and the same wall without the tilt.
TEST_F(CharacterBaseTest, TheControlRotationALookFollowsIsTurnedIntoTheMovementsCustomGravity)
{
    auto* Character = Spawn();
    FRotator Look;
    EXPECT_FALSE(Character->GetLookAtControlRotation(Look)) << "no controller";
    APlayerController* Controller = World()->GetFirstPlayerController();
    Controller->Possess(Character);
    Controller->SetControlRotation(FRotator(-10, 30, 0));
    // Under default gravity the control rotation comes back unchanged, pitch included.
    ASSERT_TRUE(Character->GetLookAtControlRotation(Look));
    EXPECT_EQ(Look, FRotator(-10, 30, 0)) << "the default gravity";

    // Walking on a wall whose down is +X: third-person views tilt with the character, which looks down the wall.
    Controller->SetControlRotation(FRotator(0, 0, 0));
    ASSERT_NE(Character->GetOstraCharacterMovement(), nullptr);
    // Down is now +X, so the character's up is -X. The gravity stays in force for both of the
    // remaining checks.
    Character->GetOstraCharacterMovement()->SetGravityDirection(FVector(1, 0, 0));
    // Guards the premise of the -90 below, which holds only while the view tilts with the actor.
    ASSERT_TRUE(GetDefault<UOstraCameraSettings>()->bUseActorUpForTPP);
    ASSERT_TRUE(Character->GetLookAtControlRotation(Look));
    EXPECT_NEAR(Look.Pitch, -90.0, 1e-6);
    // Without the tilt the view stays along the wall's plane, standing against its gravity.
    ChangeDefaults<UOstraCameraSettings>()->bUseActorUpForTPP = false;
    Controller->SetControlRotation(FRotator(0, 90, 0));
    ASSERT_TRUE(Character->GetLookAtControlRotation(Look));
    // The rotation is checked by where it takes the forward and up axes and not by its angles,
    // since several sets of angles can describe one orientation. Forward stays +Y and up becomes
    // -X, opposite to the gravity.
    EXPECT_TRUE(Look.RotateVector(FVector(1, 0, 0)).Equals(FVector(0, 1, 0), 1e-6));
    EXPECT_TRUE(Look.RotateVector(FVector(0, 0, 1)).Equals(FVector(-1, 0, 0), 1e-6));
}

// One set of settings is saved, that of the first component, and it is given to all of them at the
// end. A mesh with settings of its own therefore does not get those back.
TEST_F(CharacterBaseTest, EndingAFocusHighlightGivesEveryComponentTheFirstComponentsSettingsFromBeforeTheFirstHighlight)
{
    auto* Character = Spawn();
    UPrimitiveComponent* Capsule = Character->GetCapsuleComponent();
    auto* Mesh = Cast<UPrimitiveComponent>(Character->GetMesh());
    ASSERT_NE(Mesh, nullptr);
    // The capsule is made to differ from the mesh, which has custom depth off and stencil 0. That
    // shows whose settings come back.
    Capsule->SetRenderCustomDepth(true);
    Capsule->SetCustomDepthStencilValue(3);

    Character->DisablePostProcessMode(); // nothing highlighted: nothing changes
    EXPECT_FALSE(Mesh->bRenderCustomDepth);
    EXPECT_EQ(Mesh->CustomDepthStencilValue, 0);

    Character->EnablePostProcessMode(true, 7);
    // Changes a highlight that is already on. The settings saved by the first call must survive
    // it, or the values of the highlight, 7, would be restored instead of 3.
    Character->EnablePostProcessMode(false, 9);
    for (const UPrimitiveComponent* Primitive : {Capsule, Mesh})
    {
        // The latest request applies to both components, the switched-off custom depth as well as
        // the stencil value 9.
        EXPECT_FALSE(Primitive->bRenderCustomDepth) << Primitive->GetName();
        EXPECT_EQ(Primitive->CustomDepthStencilValue, 9) << Primitive->GetName();
    }
    Character->DisablePostProcessMode();
    for (const UPrimitiveComponent* Primitive : {Capsule, Mesh})
    {
        // The mesh ends with the capsule's true and 3 although it began with false and 0.
        EXPECT_TRUE(Primitive->bRenderCustomDepth) << Primitive->GetName();
        EXPECT_EQ(Primitive->CustomDepthStencilValue, 3) << Primitive->GetName();
    }
}

TEST_F(CharacterBaseTest, SocketsResolveThroughTheNpcDefinitionsConfigurationElseAtTheActor)
{
    auto* Character = Spawn();
    Character->SetActorLocation(FVector(10.0, 0.0, 0.0));
    EXPECT_EQ(Character->GetLookSourceLocation(), FVector(10.0, 0.0, 0.0)) << "no definition: the actor's location";
    // Set after begin play: the sockets are looked up at the time of the question, so the
    // definition works at once.
    Character->SetDefinitionClass(UEyesAboveDefinition::StaticClass());
    EXPECT_EQ(Character->GetLookSourceLocation(), FVector(10.0, 0.0, 100.0));
    // The pawn's view point is taken from the same socket, so both answers must move together.
    EXPECT_EQ(Character->GetPawnViewLocation(), FVector(10.0, 0.0, 100.0));
}

TEST_F(CharacterBaseTest, AGuardAreaIsPassedOnToTheNPCCombatComponentAndIgnoredWithoutOne)
{
    // Has no combat component. The calls below must simply have no effect, since there is nothing
    // to pass the area on to.
    auto* Bare = World()->SpawnActor<ARecordingCharacter>();
    IGuardAreaReceiver* Receiver = Cast<IGuardAreaReceiver>(Bare);
    ASSERT_NE(Receiver, nullptr);
    UObject* Area = NewObject<UObject>(World());
    Receiver->SetGuardArea(Area);
    Receiver->SetGuardAreaFlag(true);

    auto* Fighter = World()->SpawnActor<ARecordingCharacter>();
    // Held as the base component type, because the area and its flag are members the character
    // reaches there and not additions of the double.
    auto* Combat = Cast<UNPCCombatComponent>(Fighter->AddComponentByClass(UTestNPCCombat::StaticClass()));
    Cast<IGuardAreaReceiver>(Fighter)->SetGuardArea(Area);
    Cast<IGuardAreaReceiver>(Fighter)->SetGuardAreaFlag(true);
    // The area and its flag arrive by separate calls, so both are checked.
    EXPECT_EQ(Combat->GuardArea, Area);
    EXPECT_TRUE(Combat->bGuardAreaActive);
}

namespace
{
// A community NPC's definition; its default object's spawn montage is set by the tests.
class UPresentedDefinition : public UCommunityNPCDefinitionBase
{
    QS_CLASS(UPresentedDefinition, UCommunityNPCDefinitionBase)
};

// Replaces the loot-bag service and only notes which characters were handed to it. Saving and
// loading report success without touching the archive.
class UCharacterLootBags : public ULootBagSubsystem
{
    QS_CLASS(UCharacterLootBags, ULootBagSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void Reset() override {}
    bool Save(SaveArchiveBase&) override { return true; }
    bool Load(SaveArchiveBase&) override { return true; }
    // Kept in order of arrival, so a character registered twice would appear twice.
    void RecordGeneratedLootForStorage(AActor* Character) override { Registered.push_back(Character); }
    std::vector<AActor*> Registered;
};

// An AI controller that answers the population's pawn queries: whether its agent is in combat.
class AStubHooksController : public AAIController, public IActorStubInterface
{
    QS_CLASS(AStubHooksController, AAIController)
public:
    void RelaxCollisionsForSpawning() override {}
    void OnAssignedToStub(UActorStub*) override {}
    // Both queries answer from the one switch, so a test can change the controller's mind and see
    // whether the pawn passes the new answer on.
    bool BlockPawnsLater() override { return bInCombat; }
    bool LetPawnsPassNow() override { return bInCombat; }
    void AppendDebugText(FString&) const override {}
    bool bInCombat = true;
};
} // namespace

QS_IMPLEMENT_CLASS(UPresentedDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UCharacterLootBags, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(AStubHooksController, "QuillstoneTests", [](auto& C) { C.template Interface<IActorStubInterface>(); })

// The character base with the dialogue and loot-bag services and a player whose pawn carries an AI agent.
class CharacterBaseServicesTest : public CharacterBaseTest
{
protected:
    // Does not call the parent's set-up, which would install a different set of doubles. The
    // cinematics, the loot bags and the stub system are replaced here in one go.
    void SetUp() override
    {
        InstallGameFrameworkDoubles({}, {UTestCinematics::StaticClass(), UCharacterLootBags::StaticClass(), UTestActorStubSystem::StaticClass()},
                                    {UCinematicSubsystem::StaticClass(), ULootBagSubsystem::StaticClass(), UActorStubSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        // The loading screen has to be over before the player's pawn is used and characters are
        // presented.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        PlayerStub = NewObject<UTestAIStub>(World());
        // Attitudes are held towards an agent, so the player's pawn needs one before SpawnNpc can
        // make characters that care about the player.
        UTestStubComponent::AddTo(*World()->GetFirstPlayerController()->GetPawn(), PlayerStub);
    }
    void TearDown() override
    {
        // The default object outlives the test. Its montage is cleared so that the next test
        // neither inherits a fallback nor follows a reference to an object of this one.
        GetMutableDefault<UPresentedDefinition>()->SpawnMontage = TSoftObjectPtr<UAnimMontage>();
        CharacterBaseTest::TearDown();
    }
    UTestCinematics* Cinematics() const { return World()->GetSubsystem<UTestCinematics>(); }
    UTestPopulation* Population() const { return World()->GetSubsystem<UTestPopulation>(); }
    UAnimMontage* MakeMontage(float Length)
    {
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = Length;
        auto* Montage = NewObject<UAnimMontage>(World());
        Montage->SequenceLength = Length;
        // One slot with one segment covering the whole length. The montage and its sequence get
        // the same length, so the presentation ends when the segment does.
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, Length}}});
        return Montage;
    }
    // A community NPC whose stub's row asks for the style and names the montage (none: the row names none),
    // spawned with an anim instance unless told otherwise.
    ARecordingCharacter* SpawnPresented(UTestActorStub* Stub, ESpawnStyle Style, TSoftObjectPtr<UAnimMontage> RowMontage,
                                        UClass* Definition = UPresentedDefinition::StaticClass(), bool bAnimated = true)
    {
        // The row must be complete before FinishSpawning, because the spawn presentation is
        // decided in the last step of begin play.
        Stub->bHasCommunityRow = true;
        Stub->CommunityRow.SpawnStyle = Style;
        Stub->CommunityRow.SpawnMontage = RowMontage;
        auto* Character = World()->SpawnActorDeferred<ARecordingCharacter>(nullptr, FTransform());
        Character->StubComponent->SetStub(Stub);
        Character->SetDefinitionClass(Definition);
        if (bAnimated)
        {
            // The anim instance is needed at that same moment. Given later, the montage would have
            // nothing to play on and the presentation would not start.
            Character->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Character->GetMesh()));
        }
        Character->FinishSpawning(FTransform());
        return Character;
    }
    // An NPC with a combat component whose agent stands so towards the player.
    ARecordingCharacter* SpawnNpc(EOstraAIAttitude Attitude, bool bAttitudeCounted)
    {
        // The combat component is added after begin play, so these characters show that the agent
        // is looked up when a question is asked.
        auto* Character = Spawn();
        auto* Combat = Cast<UTestNPCCombat>(Character->AddComponentByClass(UTestNPCCombat::StaticClass()));
        auto* Agent = NewObject<UTestAIStub>(World());
        Agent->TowardsPlayer = PlayerStub;
        Agent->AttitudeTowardsPlayer = Attitude;
        // Decides whether the attitude counts in full. While it does not, only hostility still
        // matters.
        Agent->bAttitudeCounted = bAttitudeCounted;
        Combat->AIStub = Agent;
        return Character;
    }
    // Made anew by each set-up and shared by the NPCs of a test, whose agents hold their attitude
    // towards it.
    UTestAIStub* PlayerStub = nullptr;
};

TEST_F(CharacterBaseServicesTest, ACommunityNpcAppearingInViewPlaysItsSpawnMontageHiddenUntilThePopulationShowsIt)
{
    UAnimMontage* Montage = MakeMontage(0.5f);
    auto* Character = SpawnPresented(MakeStub(31), ESpawnStyle::Animation, TSoftObjectPtr<UAnimMontage>(Montage));
    // Checked without a tick in between: the presentation starts during the spawn itself.
    EXPECT_EQ(Character->PresentationsStarted, 1);
    EXPECT_TRUE(Character->GetMesh()->GetAnimInstance()->Montage_IsPlaying(Montage));
    EXPECT_TRUE(Character->IsHidden());
    // The character does not show itself but asks the population to do so, naming its stub's id,
    // 31. The double only records the request, which is why the character remains hidden to the
    // end of this part.
    EXPECT_THAT(Population()->Unhides, ElementsAre(std::make_pair(31u, 2)));
    // 0.4 seconds is short of the montage's 0.5, and the further 0.2 go past its end. The finish
    // must fall between the two.
    Loop.TickSeconds(0.4);
    EXPECT_EQ(Character->PresentationsFinished, 0);
    Loop.TickSeconds(0.2);
    EXPECT_EQ(Character->PresentationsFinished, 1);
    // Nothing in the presentation shows the character again: the population does.
    EXPECT_TRUE(Character->IsHidden());

    // Without a montage of its own, the row takes the definition's; Auto presents too.
    GetMutableDefault<UPresentedDefinition>()->SpawnMontage = TSoftObjectPtr<UAnimMontage>(Montage);
    // The empty reference means the row names no montage, which is what opens the way to the
    // definition's.
    EXPECT_EQ(SpawnPresented(MakeStub(32), ESpawnStyle::Auto, {})->PresentationsStarted, 1);

    // A character destroyed before the montage ends never finishes its presentation.
    auto* Gone = SpawnPresented(MakeStub(33), ESpawnStyle::Animation, TSoftObjectPtr<UAnimMontage>(Montage));
    ASSERT_EQ(Gone->PresentationsStarted, 1);
    int32 Finished = 0;
    // Counts outside the actor, because its own counter cannot be read once it is destroyed.
    Gone->FinishCounter = &Finished;
    World()->DestroyActor(Gone);
    // Long enough for the montage to have ended, so a finish still waiting on a timer or delegate
    // would show up in the counter.
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Finished, 0);
}

// Each case meets all conditions but one, so a presentation that starts in spite of it points at
// the condition that is not checked.
TEST_F(CharacterBaseServicesTest, NoSpawnPresentationTakesPlaceUnlessEveryConditionHolds)
{
    UAnimMontage* Montage = MakeMontage(0.5f);
    const TSoftObjectPtr<UAnimMontage> Loaded(Montage);
    // A path to a montage that nothing has loaded. The reference is not empty, so it counts as
    // named by the row.
    const TSoftObjectPtr<UAnimMontage> Unloaded(FSoftObjectPath("/Game/Characters/AM_NotLoaded.AM_NotLoaded"));
    // The definition offers a loaded montage throughout, so a wrong fallback to it would start a
    // presentation and fail the test.
    GetMutableDefault<UPresentedDefinition>()->SpawnMontage = Loaded;
    struct FCase
    {
        const char* Name;
        ESpawnStyle Style;
        TSoftObjectPtr<UAnimMontage> RowMontage;
        UClass* Definition;
        bool bAnimated;
    };
    const FCase Cases[] = {
        {"no definition", ESpawnStyle::Animation, Loaded, nullptr, true},
        {"hidden style", ESpawnStyle::Hidden, Loaded, UPresentedDefinition::StaticClass(), true},
        {"instant style", ESpawnStyle::Instant, Loaded, UPresentedDefinition::StaticClass(), true},
        // A row's montage that is not loaded does not fall back to the definition's loaded one.
        {"row montage not loaded", ESpawnStyle::Animation, Unloaded, UPresentedDefinition::StaticClass(), true},
        {"no anim instance", ESpawnStyle::Animation, Loaded, UPresentedDefinition::StaticClass(), false},
    };
    // Raised for each stub, so that no two characters share an id and the requests to the
    // population could be told apart.
    uint32 Id = 40;
    for (const FCase& Case : Cases)
    {
        auto* Character = SpawnPresented(MakeStub(++Id), Case.Style, Case.RowMontage, Case.Definition, Case.bAnimated);
        EXPECT_EQ(Character->PresentationsStarted, 0) << Case.Name;
        // Hiding is part of the presentation. A character that is not presented must not be left
        // hidden, since nobody would show it again.
        EXPECT_FALSE(Character->IsHidden()) << Case.Name;
    }
    // A plain pawn definition has no montage of its own to fall back on.
    EXPECT_EQ(SpawnPresented(MakeStub(++Id), ESpawnStyle::Animation, {}, UPawnDefinitionBase::StaticClass())->PresentationsStarted, 0);
    // Nor while a full-screen interface hides the gameplay, nor for a stub without a community row.
    auto* Visibility = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>();
    ASSERT_NE(Visibility, nullptr);
    // The blocker has to be in place before the spawn and is removed right after it, so that it
    // does not explain the result of the last case.
    Visibility->PushVisibilityBlocker(FName("Menu"));
    EXPECT_EQ(SpawnPresented(MakeStub(++Id), ESpawnStyle::Animation, Loaded)->PresentationsStarted, 0);
    Visibility->PopVisibilityBlocker(FName("Menu"));
    // A stub straight from MakeStub has no community row and therefore names no style at all.
    EXPECT_EQ(Spawn(MakeStub(++Id))->PresentationsStarted, 0);
    // Gives a request that was merely delayed the time to arrive before the list is found empty.
    Loop.TickSeconds(1.0);
    EXPECT_TRUE(Population()->Unhides.empty());
}

// The query reports in two ways, by its result and by the state it writes, and both are checked
// for each case.
TEST_F(CharacterBaseServicesTest, TheFocusStateOfTheLivingFollowsTheAgentsAttitudeAndOfTheDeadTheirQuestUseOrLoot)
{
    struct FCase
    {
        EOstraAIAttitude Attitude;
        bool bCounted;
        bool bDrinkable;
        bool bAnswers;
        EInteractableState State;
    };
    const FCase Cases[] = {
        {EOstraAIAttitude::Friendly, true, false, true, EInteractableState::NeedsFocus},
        {EOstraAIAttitude::Hostile, true, false, true, EInteractableState::Visible},
        {EOstraAIAttitude::Neutral, true, true, true, EInteractableState::Disabled},
        // While the attitude does not count only hostility decides, else drinkability.
        {EOstraAIAttitude::Hostile, false, false, true, EInteractableState::Visible},
        {EOstraAIAttitude::Friendly, false, true, true, EInteractableState::Visible},
        {EOstraAIAttitude::Neutral, false, false, false, EInteractableState::None},
    };
    for (const FCase& Case : Cases)
    {
        auto* Npc = SpawnNpc(Case.Attitude, Case.bCounted);
        Npc->UpdateBloodDrinkableFlag(Case.bDrinkable);
        // Starts from a state that no case expects, so a query that leaves it untouched cannot
        // pass. The last case returns false and still must write None.
        EInteractableState State = EInteractableState::Interactable;
        EXPECT_EQ(Npc->QueryInteractableState(State), Case.bAnswers) << int32(Case.Attitude) << " counted " << Case.bCounted;
        EXPECT_EQ(State, Case.State) << int32(Case.Attitude) << " counted " << Case.bCounted;
    }

    // The dead: a switched-on quest interactable decides by its needs-focus switch; without one (or switched off)
    // an empty inventory shows nothing.
    auto* Dead = SpawnNpc(EOstraAIAttitude::Hostile, true);
    // From here on the attitude no longer matters: the hostile NPC would be Visible if it were
    // alive.
    Dead->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    EInteractableState State = EInteractableState::Interactable;
    // The inventory is empty and there is no quest interactable yet, so the query answers, and its
    // answer is to show nothing.
    EXPECT_TRUE(Dead->QueryInteractableState(State));
    EXPECT_EQ(State, EInteractableState::None);
    auto* Interactable = Cast<UInteractableComponent>(Dead->AddComponentByClass(UInteractableComponent::StaticClass()));
    Interactable->InteractableType = EInteractableType::Quest;
    // Its own state decides (switched on: Interactable or NeedsFocus), never the hook, which is this query.
    for (const auto& [Own, Expected] : std::vector<std::pair<EInteractableState, EInteractableState>>{
             {EInteractableState::NeedsFocus, EInteractableState::NeedsFocus},
             {EInteractableState::Interactable, EInteractableState::Disabled},
             {EInteractableState::Disabled, EInteractableState::None}})
    {
        // The expected results follow each other as NeedsFocus, Disabled, None. They differ from
        // round to round, so a state left over from the round before would be noticed.
        Interactable->InteractableState = Own;
        EXPECT_TRUE(Dead->QueryInteractableState(State));
        EXPECT_EQ(State, Expected) << int32(Own);
    }
}

TEST_F(CharacterBaseServicesTest, TheInteractableAsksTheCharacterFromBeginPlayToEndPlayAndRefreshesOnItsChanges)
{
    // Begin play binds the character to its interactable and combat component, so both are added
    // before FinishSpawning.
    auto* Character = World()->SpawnActorDeferred<ARecordingCharacter>(nullptr, FTransform());
    auto* Focusable = Cast<UInteractableComponent>(Character->AddComponentByClass(UInteractableComponent::StaticClass()));
    // The interactable's own state is None, so the Visible expected below can only have come from
    // the character's answer.
    Focusable->InteractableState = EInteractableState::None;
    auto* Combat = Cast<UTestNPCCombat>(Character->AddComponentByClass(UTestNPCCombat::StaticClass()));
    Character->FinishSpawning(FTransform());
    // A drinkable character without an agent is visible.
    Character->UpdateBloodDrinkableFlag(true);
    EXPECT_EQ(Focusable->GetInteractionState(), EInteractableState::Visible);

    // Two different sources then ask for a refresh in the same frame, and they are answered by one
    // refresh on the next tick.
    Character->Refreshes = 0;
    Combat->OnAttitudeChanged.Broadcast(ECharacterAttitude::Hostile);
    Character->InventoryComponent->OnInventoryContentsChanged.Broadcast();
    Loop.TickFrames(2);
    EXPECT_EQ(Character->Refreshes, 1);

    // Runs the end of play without destroying the actor, so that its components can still be
    // examined.
    Character->RouteEndPlay(EEndPlayReason::RemovedFromWorld);
    EXPECT_EQ(Focusable->GetInteractionState(), EInteractableState::None) << "its own state again";
    // The combat component and the inventory must hold no binding to a character whose play has
    // ended.
    EXPECT_FALSE(Combat->OnAttitudeChanged.IsBound());
    EXPECT_FALSE(Character->InventoryComponent->OnInventoryContentsChanged.IsBound());
}

// Four bystanders differ in one respect each: one hides, one is told not to, one speaks in the
// dialogue, and one is already in cinematic mode.
TEST_F(CharacterBaseServicesTest, ABystanderThatHidesDuringDialoguesIsHiddenInCinematicModeUntilThatDialogueEnds)
{
    const auto Bystander = [&](bool bHides) {
        auto* Character = Spawn();
        Cast<UTestNPCCombat>(Character->AddComponentByClass(UTestNPCCombat::StaticClass()))->bHideDuringDialogue = bHides;
        return Character;
    };
    auto* Hiding = Bystander(true);
    auto* Staying = Bystander(false);
    auto* Speaker = Bystander(true);
    auto* Busy = Bystander(true);
    // Set before the dialogue starts. The dialogue must then leave this character alone, both when
    // it begins and when it ends.
    Busy->SetCinematicMode(true);
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    // The speaker is bound before the start is announced, since the handlers look at that moment
    // whether their character takes part.
    Dialogue->BindSpeakerActor(Speaker, FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle")));
    auto* Other = NewObject<UCinematicDialogue>(World());

    Cinematics()->OnPlaybackStarted.Broadcast(Dialogue, false);
    EXPECT_TRUE(Hiding->IsHidden() && Hiding->IsInCinematicMode());
    EXPECT_FALSE(Staying->IsHidden() || Staying->IsInCinematicMode());
    EXPECT_FALSE(Speaker->IsHidden() || Speaker->IsInCinematicMode());
    // Although it asks to hide during dialogues, it stays visible, because the cinematic mode it
    // was in belongs to something else.
    EXPECT_FALSE(Busy->IsHidden());

    // Another dialogue's end neither shows the hidden one nor releases one in cinematic mode for its own reasons.
    Cinematics()->OnDialogueFinished.Broadcast(Other, false);
    EXPECT_TRUE(Hiding->IsHidden() && Hiding->IsInCinematicMode());
    // The end of the very dialogue that hid the character shows it again and ends its cinematic
    // mode.
    Cinematics()->OnDialogueFinished.Broadcast(Dialogue, false);
    EXPECT_FALSE(Hiding->IsHidden() || Hiding->IsInCinematicMode());
    // Still in the mode it had set for itself: only a mode the dialogue switched on is taken back
    // by the dialogue's end.
    EXPECT_TRUE(Busy->IsInCinematicMode());
}

TEST_F(CharacterBaseServicesTest, HidingMovingLootAndTheLevelsOfTheCharactersInventory)
{
    auto* Character = Spawn();
    auto* Combat = Cast<UTestNPCCombat>(Character->AddComponentByClass(UTestNPCCombat::StaticClass()));
    int32 Announced = 0;
    Character->OnActorHiddenInGameChanged.AddLambda([&Announced](bool) { ++Announced; });
    Character->SetActorHiddenInGame(true);
    Character->SetActorHiddenInGame(true);
    Character->SetActorHiddenInGame(false);
    // Three calls make two changes, as the second repeats the first. The delegate reports changes,
    // while the combat component is told of each call.
    EXPECT_EQ(Announced, 2);
    EXPECT_THAT(Combat->HiddenStates, ElementsAre(true, true, false));

    // Movement input goes along the controller's yaw (none without a controller) and leaves its axis value.
    UQuillstoneCharacterMovement* Movement = Character->GetOstraCharacterMovement();
    // With no controller the yaw is taken as 0, so forward is +X and the input of 0.5 appears
    // there in full.
    Character->MoveForward(0.5f);
    EXPECT_TRUE(Character->ConsumeMovementInputVector().Equals(FVector(0.5, 0.0, 0.0), 1e-6));
    auto* Controller = World()->SpawnActor<AAIController>();
    Controller->Possess(Character);
    // The pitch of 30 degrees must be ignored, or looking up would shorten the step. At a yaw of
    // 90 forward is +Y.
    Controller->SetControlRotation(FRotator(30.0, 90.0, 0.0));
    Character->MoveForward(1.0f);
    EXPECT_TRUE(Character->ConsumeMovementInputVector().Equals(FVector(0.0, 1.0, 0.0), 1e-6));
    // Right at a yaw of 90 is -X, so the value -1 gives +X.
    Character->MoveRight(-1.0f);
    EXPECT_TRUE(Character->ConsumeMovementInputVector().Equals(FVector(1.0, 0.0, 0.0), 1e-6));
    // The raw axis values stay readable after the input vector itself has been consumed.
    EXPECT_EQ(Movement->ForwardAxisValue, 1.0f);
    EXPECT_EQ(Movement->RightAxisValue, -1.0f);

    // Loot: the broken gear and the loot bag, unless the character must not leave loot.
    auto* LootBags = GameInstance()->GetSubsystem<UCharacterLootBags>();
    ASSERT_NE(LootBags, nullptr);
    auto* Barren = Spawn();
    // Must come before the dead tag: the loot is decided as soon as that tag is counted, so a
    // later refusal would be too late.
    Barren->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_DontGenerateloot);
    Barren->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_TRUE(LootBags->Registered.empty());
    // The same death without the refusal registers exactly this character, which shows the empty
    // list above was no accident.
    Character->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_THAT(LootBags->Registered, ElementsAre(Character));

    // The inventory level is the "Level" attribute, truncated; a store's too while the player's development
    // service is missing.
    Character->AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetLevelAttribute(), 7.9f);
    const IInventoryLevelProvider* Levels = Character;
    EXPECT_EQ(Levels->GetInventoryLevel(), 7);
    EXPECT_EQ(Levels->GetLootBaseLevel(EInventoryType::Regular), 7);
    EXPECT_EQ(Levels->GetLootBaseLevel(EInventoryType::Store), 7);
    // The static helper, given just the character, must reach the same level as the interface
    // call.
    EXPECT_EQ(IInventoryLevelProvider::InventoryLevelOf(Character), 7);
}

// The pawn forwards these queries and has no answer of its own. Without a controller, or with one
// that lacks the interface, the answer is false.
TEST_F(CharacterBaseServicesTest, ThePopulationsPawnQueriesAreAnsweredByTheAIController)
{
    auto* Character = Spawn();
    IActorStubInterface* Hooks = Character;
    EXPECT_FALSE(Hooks->BlockPawnsLater());
    auto* Plain = World()->SpawnActor<AAIController>();
    Plain->Possess(Character);
    EXPECT_FALSE(Hooks->LetPawnsPassNow());
    // Releases the pawn first, so that the next controller takes over one that is free.
    Plain->UnPossess();
    auto* Answering = World()->SpawnActor<AStubHooksController>();
    Answering->Possess(Character);
    EXPECT_TRUE(Hooks->BlockPawnsLater());
    EXPECT_TRUE(Hooks->LetPawnsPassNow());
    // The switch changes while the controller stays in possession, so the pawn must ask each time
    // and not keep an earlier answer.
    Answering->bInCombat = false;
    EXPECT_FALSE(Hooks->BlockPawnsLater());
}

// The layer, the stub's flag and the mark in the record change only when the mode really changes,
// not with every call.
TEST_F(CharacterBaseServicesTest, CinematicModeLinksTheCinematicLayerAndMarksTheStubAndItsRecordOnEachChange)
{
    // The layer class comes from the settings and must be there before the mode is switched on,
    // which is when it is linked.
    ChangeDefaults<UCinematicSettings>()->CinematicAnimLayerClass = TSoftClassPtr<UAnimInstance>(UTestLayer::StaticClass());
    UTestActorStub* Stub = MakeStub(61);
    auto* Character = Spawn(Stub);
    auto* Locomotion = Cast<UOstraCharacterAnimInstance>(Animate(*Character, UOstraCharacterAnimInstance::StaticClass()));
    // Layers are pushed onto the instance the character knows, so it has to take over the new one
    // first.
    Character->RefreshAnimInstance();
    ASSERT_NE(Locomotion, nullptr);

    Character->SetCinematicMode(true);
    // Repeats the request. A second layer would survive the single switch-off below and stay
    // linked.
    Character->SetCinematicMode(true);
    ASSERT_EQ(Locomotion->GetLinkedAnimLayers().size(), 1u);
    EXPECT_EQ(Stub->KeepSpawnedFlags, StubStateFlag_InCinematic) << "kept spawned while in cinematic mode";
    Character->SetCinematicMode(false);
    EXPECT_TRUE(Locomotion->GetLinkedAnimLayers().empty());
    // Once the flag is gone the stub is no longer kept spawned for the sake of the cinematic.
    EXPECT_EQ(Stub->KeepSpawnedFlags, 0);
    // Three calls leave two marks for stub 61, one for each real change.
    EXPECT_THAT(World()->GetSubsystem<UTestActorStubSystem>()->CinematicMarks, ElementsAre(std::make_pair(61u, true), std::make_pair(61u, false)));
}

// The second argument of the spawn call decides whether death ends the effect. The end of play
// ends it in either case.
TEST_F(CharacterBaseServicesTest, TheDefinitionsMeshEffectIsDeactivatedAtDeathWhenItAsksAndAlwaysAtEndPlay)
{
    auto* System = NewObject<UNiagaraSystem>(World());
    auto* Fading = Spawn();
    Fading->SpawnMeshAttachedParticleSystem(System, true);
    UNiagaraComponent* FadingEffect = Fading->GetSpawnedVFX();
    ASSERT_NE(FadingEffect, nullptr);
    EXPECT_TRUE(FadingEffect->IsActive());
    // Attached to the mesh, so the effect follows the animated body and not just the capsule.
    EXPECT_EQ(FadingEffect->GetAttachParent(), Cast<USceneComponent>(Fading->GetMesh()));
    // The effect is switched off by the death itself, without a tick in between.
    Fading->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_FALSE(FadingEffect->IsActive());

    auto* Lasting = Spawn();
    Lasting->SpawnMeshAttachedParticleSystem(System, false);
    UNiagaraComponent* LastingEffect = Lasting->GetSpawnedVFX();
    ASSERT_NE(LastingEffect, nullptr);
    Lasting->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    // The same death leaves this effect running, as it was spawned with false.
    EXPECT_TRUE(LastingEffect->IsActive());
    Lasting->RouteEndPlay(EEndPlayReason::RemovedFromWorld);
    EXPECT_FALSE(LastingEffect->IsActive());
    // The character also lets go of the effect, so nothing can reach it through the getter after
    // the end of play.
    EXPECT_EQ(Lasting->GetSpawnedVFX(), nullptr);
}

// The character base with the player's character-development service.
class CharacterBaseDevelopmentTest : public CharacterBaseTest
{
protected:
    // Asks for the development service on top of the usual doubles and bypasses the parent's
    // set-up, which would install them without it.
    void SetUp() override
    {
        InstallGameFrameworkDoubles({UCharacterDevelopmentSubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
};

TEST_F(CharacterBaseDevelopmentTest, AStoresLootFollowsThePlayersLevelAndOtherLootTheCharactersOwn)
{
    auto* Development = GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>();
    ASSERT_NE(Development, nullptr);
    // The data is read, changed and written back as a whole, so the fields other than the level
    // keep their values.
    FCharDevPersistentData Data = Development->GetPersistentData();
    Data.CurrentLevel = 12;
    Development->SetPersistentData(Data);
    auto* Character = Spawn();
    // A level well away from the player's 12, so that the two sources cannot be confused.
    Character->AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetLevelAttribute(), 3.0f);
    const IInventoryLevelProvider* Levels = Character;
    // With the service present a store follows the player's level, 12, where without it the
    // character's own was used. Regular loot keeps to the character's 3.
    EXPECT_EQ(Levels->GetLootBaseLevel(EInventoryType::Store), 12);
    EXPECT_EQ(Levels->GetLootBaseLevel(EInventoryType::Regular), 3);
}

// The humanoid NPC: its capsule channels for the population, turning towards its control rotation, the pooled
// obstacle while it stands near the player, the belt meshes, its view-target camera, its road-following hooks and
// the bindings of its begin and end play.
#include "Audio/AudioNPCCombatComponent.h"
#include "AI/AIController.h"
#include "Audio/AkAudioType.h"
#include "Framework/Engine.h"
#include "PopulationTags.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "VantrelCharacterTags.h"
#include "AI/PathFollowingComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "PopulationPoolInterface.h"
#include "VantrelCharacterTags.h"
#include "Core/StringUtils.h"
#include "Doors/Door.h"
#include "Framework/SphereComponent.h"
#include "Tags/GameplayTagsManager.h"
#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "Characters/CreaturePetting.h"
#include "CombatDoubles.h"
#include "VantrelVoiceSetTags.h"
#include "Characters/HumanoidNPCBase.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Definitions/HumanoidNPCDefinition.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Core/ConsoleManager.h"
#include "EngineTestFixture.h"
#include "Dialogue/QuillstoneDialogueSubsystem.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/MinimalViewInfo.h"
#include "Navigation/NavigationSystem.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "InventoryComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraPooledNavModifierObstacleSubsystem.h"
#include "OstraRoadsAgentInterface.h"
#include "ServiceDoubles.h"
#include "AllocationCounter.h"
#include "OstraRoadsModule.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "NPCCombatComponent.h"
#include "Data/EnemyConfig.h"
#include "Object/SoftObjectPtr.h"

#include <set>
#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// Both constants carry the engine's numeric channel value: the first game trace channel is 14, so
// the fifth is 18 and the sixth is 19.
constexpr ECollisionChannel Channel18 = ECollisionChannel::ECC_GameTraceChannel5;
constexpr ECollisionChannel Channel19 = ECollisionChannel::ECC_GameTraceChannel6;

// The pool lends one obstacle actor per NPC and records who took and gave back.
class UTestObstaclePool : public UOstraPooledNavModifierObstacleSubsystem
{
    QS_CLASS(UTestObstaclePool, UOstraPooledNavModifierObstacleSubsystem)
    QS_SERVICE_DOUBLE()
public:
    // Hands out a new plain actor on each call and notes the call but not who asked. The tests can
    // thus check the order of borrowing and returning, not the borrower.
    AActor* AcquireObstacle(AActor* Requester) override
    {
        Calls.push_back("Acquire");
        return GetWorld()->SpawnActor<AActor>();
    }
    // Notes the return and leaves the lent actor in the world, as the tests look at the call and
    // at the NPC's own pointer.
    void ReleaseObstacle(AActor* Requester) override { Calls.push_back("Release"); }
    std::vector<FString> Calls;
};

// Stands in for the AI service: it writes down the events reported to stubs, keeps the listeners
// that NPCs register and counts how many are taken back. Tests read these records through the
// fixture's AI().
class UTestNPCAI : public UOstraAISubsystem
{
    QS_CLASS(UTestNPCAI, UOstraAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    // Keeps the event's tag as text and ignores which stub it was for, so a test that reads Events
    // should have a single NPC reporting.
    void ReportEventToStub(UOstraAIStub* Stub, FOstraAIEvent Event) override { Events.push_back(Event.EventTag.ToString()); }
    // Keeps the NPCs' listeners (the game dialogue service's combat-start listener and the NPC combat audio's are not
    // counted).
    FOstraAITagListenerHandle RegisterTagListener(UObject* Owner, const FGameplayTagContainer&, std::function<void(const FOstraAIEvent&)> Callback) override
    {
        if (Cast<UQuillstoneDialogueSubsystem>(Owner) || Cast<UAudioNPCCombatComponent>(Owner))
        {
            // The address of this subscription is remembered, because unregistering passes a
            // handle and no owner. It is the one way to tell later that the listener was not
            // counted.
            auto Uncounted = std::make_shared<FOstraAIEventsSubscription>();
            UncountedListeners.insert(Uncounted.get());
            return {Uncounted};
        }
        // The handle gets a fresh subscription whose address is not in UncountedListeners, so
        // giving it back raises Unregistered by one.
        Listeners.push_back(std::move(Callback));
        return {std::make_shared<FOstraAIEventsSubscription>()};
    }
    void UnregisterTagListener(const FOstraAITagListenerHandle& Handle) override
    {
        // A handle without a subscription has a null pointer, which is not in the set, so
        // unregistering it is counted too.
        if (!UncountedListeners.count(Handle.Subscription.get()))
        {
            ++Unregistered;
        }
    }
    std::set<const FOstraAIEventsSubscription*> UncountedListeners;
    UOstraAIStub* FindPlayerStub() const override { return PlayerStub; }
    // Null until a test sets it, which means that the AI knows of no player.
    UOstraAIStub* PlayerStub = nullptr;
    bool TestCombatPathBetweenActors(UOstraAIStub*, UOstraAIStub*, float, bool, FName) override { return false; }
    void RequestPlayerAggressionUpdate() override {}
    std::vector<FString> Events;
    std::vector<std::function<void(const FOstraAIEvent&)>> Listeners;
    int32 Unregistered = 0;
};

// A console variable of the roads, set for the test's time and given back its value afterwards.
class FScopedIntVariable
{
public:
    // Previous is read from the variable that the same initialiser list has just registered, which
    // works because Variable is declared before Previous. If the two members changed places,
    // Previous would be read through an uninitialised pointer.
    FScopedIntVariable(const char* Name, int32 Value) : Variable(FConsoleManager::Get().RegisterInt(Name, 0, "test", 0)), Previous(Variable->GetInt())
    {
        Variable->Set(std::to_string(Value));
    }
    // A console line outranks code: set back from the default, or a switch thrown from the console stays on for
    // every later test.
    ~FScopedIntVariable()
    {
        Variable->ResetToDefault();
        Variable->Set(std::to_string(Previous));
    }
    // A copy would put the old value back a second time, at a moment the test does not expect.
    QS_NONCOPYABLE(FScopedIntVariable)

private:
    IConsoleVariable* Variable;
    int32 Previous;
};

// Records the doors its pawn reaches and whether it takes doors for that pawn.
class ADoorAwareController : public AQuillstoneAIControllerBase
{
    QS_CLASS(ADoorAwareController, AQuillstoneAIControllerBase)
public:
    bool ShouldHandleDoorFor(const APawn&) const override { return bHandlesDoors; }
    void OnDoorTriggerReached(ADoor* Door) override { Doors.push_back(Door); }
    // Replaces the base behaviour, so a request to leave is written down and no move starts. The
    // test of the real move uses AQuillstoneAIControllerBase itself.
    void RequestLeaveDoorArea(const ADoor& Door) override { Escapes.push_back(&Door); }
    bool bHandlesDoors = true;
    std::vector<ADoor*> Doors;
    std::vector<const ADoor*> Escapes;
};

// Puts the characters a test names into the playing dialogue.
class UDialogueTestCinematics : public UCinematicSubsystem
{
    QS_CLASS(UDialogueTestCinematics, UCinematicSubsystem)
    QS_SERVICE_DOUBLE()
public:
    // Gives a priority to the one character set as Participant. For anyone else, and for null, it
    // returns false and leaves OutPriority untouched.
    bool GetParticipantPriority(const AActor* Actor, EDialogueActorPriority& OutPriority) const override
    {
        if (!Actor || Actor != Participant)
        {
            return false;
        }
        OutPriority = EDialogueActorPriority::Main;
        return true;
    }
    bool IsCharacterInCinematicDialogueOrCutscene(const ACharacter* Character) const override { return Character && Character == Participant; }
    // A gameplay dialogue is no cinematic one: only the question of any dialogue sees it.
    bool IsCharacterInAnyDialogue(const ACharacter* Character) const override
    {
        return UCinematicSubsystem::IsCharacterInAnyDialogue(Character) || (Character && Character == GameplayParticipant);
    }
    // Gives the same answer for whichever character is asked about, so a test turns the flag on
    // just while its own NPC is in a dialogue.
    bool IsCharacterPlayingInterruptibleDialogue(const ACharacter* Character) const override { return bInterruptible; }
    const ACharacter* Participant = nullptr;
    const ACharacter* GameplayParticipant = nullptr;
    bool bInterruptible = false;
};

// A designer's humanoid definition with face layers.
class UFaceTestDefinition : public UHumanoidNPCDefinition
{
    QS_CLASS(UFaceTestDefinition, UHumanoidNPCDefinition)
};

// Keeps the voice lines it is asked to play.
class AVoiceTestNPC : public AHumanoidNPCBase
{
    QS_CLASS(AVoiceTestNPC, AHumanoidNPCBase)
public:
    // Does not call the base method, so a line asked for is recorded in order and not played.
    void PlayVoiceLine(const FGameplayTag& VoiceSetTag) override { Lines.push_back(VoiceSetTag); }
    std::vector<FGameplayTag> Lines;
};

// The fixture swaps the AI, the cinematics and, unless told otherwise, the obstacle pool for
// recording doubles, then starts a world with a possessed player character in it. Tests spawn NPCs
// and overlap boxes through its helpers and step the world with Tick.
class HumanoidNPC : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The two lists go together by position: each double stands at the same index as the
        // service class it replaces. Whatever is added to one needs its partner in the other.
        std::vector<const UClass*> Doubles{UTestNPCAI::StaticClass(), UDialogueTestCinematics::StaticClass()};
        std::vector<const UClass*> Replaced{UOstraAISubsystem::StaticClass(), UCinematicSubsystem::StaticClass()};
        // Read here, in SetUp, so a derived fixture has to change the flag in its constructor; a
        // change in the test body would come too late.
        if (bRecordingPool)
        {
            Doubles.push_back(UTestObstaclePool::StaticClass());
            Replaced.push_back(UOstraPooledNavModifierObstacleSubsystem::StaticClass());
        }
        // The doubles have to be in place before the base SetUp creates the world and, with it,
        // the world's services.
        FServiceDoubles::Install(std::move(Doubles), std::move(Replaced));
        FEngineTest::SetUp();
        // 5000 units up, the player neither touches an NPC at the origin nor stands near enough
        // for it to borrow an obstacle. Tests that need a near player move it.
        Player = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(0, 0, 5000)));
        World()->GetFirstPlayerController()->Possess(Player);
        Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
    }
    void TearDown() override
    {
        // The world goes down while its doubles are still installed, and the empty list then
        // clears them for the next test.
        FEngineTest::TearDown();
        FServiceDoubles::Install({});
    }

    // The NPC has begun play when this returns. A test that needs a flag, stub or definition in
    // place before that uses SpawnActorDeferred itself.
    AHumanoidNPCBase* SpawnNPC(const FVector& Location = FVector::ZeroVector())
    {
        auto* NPC = World()->SpawnActor<AHumanoidNPCBase>(nullptr, FTransform(Location));
        // The member is overwritten on each call, so after several spawns it refers to the
        // controller of the last NPC.
        Controller = World()->SpawnActor<AAIController>();
        Controller->Possess(NPC);
        // No floor: the NPC stays where it is put.
        NPC->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
        return NPC;
    }
    // A box of the object type that overlaps everything, placed at the location.
    UBoxComponent* SpawnBox(ECollisionChannel ObjectType, const FVector& Location)
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        // The extent is half the size, so the box is 40 units wide and overlaps an NPC's capsule
        // when both stand at the same place.
        Box->SetBoxExtent(FVector(20, 20, 20));
        Box->SetCollisionObjectType(ObjectType);
        Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Overlap);
        Actor->SetRootComponent(Box);
        Box->SetWorldLocation(Location);
        return Box;
    }
    void Tick(float Seconds = 0.1f) { World()->Tick(ELevelTick::LEVELTICK_All, Seconds); }
    static ECollisionResponse Response(const AHumanoidNPCBase& NPC, ECollisionChannel Channel)
    {
        return NPC.GetCapsuleComponent()->GetCollisionResponseToChannel(Channel);
    }
    // Finds the recording double, so it is meant for tests that leave bRecordingPool on. The
    // fixture with the roads' own pool has RoadsPool() for this.
    UTestObstaclePool* Pool() const { return World()->GetSubsystem<UTestObstaclePool>(); }
    UTestNPCAI* AI() const { return World()->GetSubsystem<UTestNPCAI>(); }

    ACharacter* Player = nullptr;
    AAIController* Controller = nullptr;
    // The pool is the recording double, else the roads' own.
    bool bRecordingPool = true;
};

// Checks what the NPC has straight after spawning, with no tick in between, so these values come
// from its construction and its begin play.
TEST_F(HumanoidNPC, IsBuiltAsAQuestInteractableThatTurnsWithItsControllerAndHasTheBeltSlots)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    EXPECT_EQ(NPC->InteractableComponent->InteractableType, EInteractableType::Quest);
    EXPECT_TRUE(NPC->InteractableComponent->bEverMoves);
    EXPECT_TRUE(NPC->GetCharacterMovement()->bUseControllerDesiredRotation);
    // The rotator's order is pitch, yaw, roll: the NPC turns by up to 100 degrees a second about
    // the vertical axis and does not pitch or roll.
    EXPECT_EQ(NPC->GetCharacterMovement()->RotationRate, FRotator(0, 100, 0));
    std::vector<EEquipmentSlotType> Slots;
    for (const auto& [Slot, Item] : NPC->InventoryComponent->EquipmentSlots)
    {
        Slots.push_back(Slot);
    }
    // ElementsAre compares the order and the number as well, so a slot that is added, removed or
    // moved in the container fails here.
    EXPECT_THAT(Slots, ElementsAre(EEquipmentSlotType::Head, EEquipmentSlotType::Chest, EEquipmentSlotType::Legs, EEquipmentSlotType::Feet,
                                   EEquipmentSlotType::Weapon, EEquipmentSlotType::OffHand));
    EXPECT_EQ(NPC->SheathedWeaponMesh->GetAttachSocketName(), FName("prop_hand_hips_01_l"));
    EXPECT_FALSE(NPC->SheathedWeaponMesh->bCanEverAffectNavigation);
    EXPECT_EQ(Response(*NPC, Channel19), ECollisionResponse::ECR_Overlap) << "begin play lets pawns through on channel 19";

    auto* AnimTick = Cast<IVantrelVisAnimTickTarget>(NPC);
    ASSERT_NE(AnimTick, nullptr) << "the AI modules reach its animation tick";
    // A request is stored under the caller's name, so the reset has to use the same name. Once the
    // only request is gone the NPC falls back to its default option.
    AnimTick->RequestVisAnimTick("Spline", EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered);
    EXPECT_EQ(NPC->GetCurrentVisAnimTickOption(), EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered);
    AnimTick->ResetVisAnimTick("Spline");
    EXPECT_EQ(NPC->GetCurrentVisAnimTickOption(), EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered);
}

// The bundled road enemy's class adds the combat component the combat demo's map gives its enemy: each spawned
// enemy has its own, configured, and the NPC fights through it.
TEST_F(HumanoidNPC, TheBundledRoadEnemysContentClassGivesEachEnemyItsOwnConfiguredCombatComponent)
{
    // The content root belongs to the registry that the whole process shares, so it is cleared
    // again at the end of the test.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    // The game's tag list declares the enemy's faction; this fixture reads the test project's, so the test declares it
    // as the game's list does (a test run alone has no earlier test that read the game's).
    UGameplayTagsManager::Get().AddTag("OstraAI.Faction.Highwaymen", "", EGameplayTagSourceType::DataTable, FName("NPCTests"));
    // The suffix _C names the class generated from the blueprint and not the blueprint asset. The
    // load is synchronous because the next lines spawn from the class.
    UClass* Enemy = TSoftClassPtr<AHumanoidNPCBase>(FSoftObjectPath("/Game/Characters/BP_DemoRoadEnemy.BP_DemoRoadEnemy_C")).LoadSynchronous();
    ASSERT_NE(Enemy, nullptr);
    std::vector<UCombatComponentBase*> Combats;
    // Two enemies of one class, 500 units apart, are needed to show that the component is made for
    // each of them and not shared.
    for (const double X : {0.0, 500.0})
    {
        auto* NPC = World()->SpawnActor<AHumanoidNPCBase>(Enemy, FTransform(FVector(X, 800.0, 100.0)));
        ASSERT_NE(NPC, nullptr);
        auto* Combat = Cast<UNPCCombatComponent>(NPC->GetCombatComponent());
        ASSERT_NE(Combat, nullptr) << "the character takes the added component as its combat component";
        EXPECT_EQ(Combat->GetOwner(), NPC);
        EXPECT_TRUE(Combat->IsRegistered());
        EXPECT_TRUE(Combat->HasBegunPlay());
        ASSERT_NE(Combat->EnemyConfig, nullptr);
        // Compares the asset's path, which shows that the configuration came from the content
        // class and was not a default made in code.
        EXPECT_EQ(Combat->EnemyConfig->GetPathName(), "/Game/Combat/DA_DemoEnemyConfig.DA_DemoEnemyConfig");
        Combats.push_back(Combat);
    }
    EXPECT_NE(Combats[0], Combats[1]);
    FAssetRegistry::Get().ClearContentRoot();
}

// The dead state is read from the ability system's tags when the pool asks, so adding the tag
// changes the answer at once, without a tick.
TEST_F(HumanoidNPC, ALiveNPCGoesBackToThePawnPoolAndADeadOneDoesNot)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    const auto* Poolable = Cast<IPopulationPoolInterface>(NPC);
    ASSERT_NE(Poolable, nullptr);
    EXPECT_TRUE(Poolable->CanReturnToPool());
    ASSERT_NE(NPC->GetAbilitySystemComponent(), nullptr);
    NPC->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_FALSE(Poolable->CanReturnToPool());
}

// The NPC counts the pawns in its capsule. BlockPawnsLater leaves a pending mark, and a later tick
// sets channel 19 back to blocking when the count is 0. Blocking it with somebody still inside
// would leave the two stuck in each other, so leaving alone changes nothing until the tick.
TEST_F(HumanoidNPC, BlocksChannel19AgainOnlyInTheFirstTickAfterTheLastPawnLeft)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    UBoxComponent* First = SpawnBox(ECollisionChannel::ECC_Pawn, FVector(0, 0, 0));
    // An object of channel 19 counts as a pawn just as one of the engine's pawn channel does,
    // which makes the expected count 2.
    UBoxComponent* Second = SpawnBox(Channel19, FVector(10, 0, 0));
    SpawnBox(ECollisionChannel::ECC_Visibility, FVector(0, 10, 0));
    EXPECT_EQ(NPC->GetOverlappingPawnCount(), 2) << "the visibility object is not counted";
    NPC->BlockPawnsLater();
    Tick();
    EXPECT_EQ(Response(*NPC, Channel19), ECollisionResponse::ECR_Overlap);
    // Goes from two overlaps to one. The block must wait for a count of 0, not for the first pawn
    // that leaves.
    First->SetWorldLocation(FVector(0, 0, 3000));
    Tick();
    EXPECT_EQ(Response(*NPC, Channel19), ECollisionResponse::ECR_Overlap) << "one pawn still overlaps";
    Second->SetWorldLocation(FVector(0, 0, 3000));
    EXPECT_EQ(Response(*NPC, Channel19), ECollisionResponse::ECR_Overlap) << "restored by the tick, not by the overlap's end";
    Tick();
    EXPECT_EQ(Response(*NPC, Channel19), ECollisionResponse::ECR_Block);
    EXPECT_FALSE(NPC->IsChannel19BlockPending());

    // The opposite direction needs no tick: letting pawns through cannot push two bodies into each
    // other.
    NPC->LetPawnsPassNow();
    EXPECT_EQ(Response(*NPC, Channel19), ECollisionResponse::ECR_Overlap);
}

// Two conditions end the relaxation: a stub has been assigned and the channel 18 count is 0. The
// first half fulfils the overlap condition first, so the assignment restores the block; the second
// half assigns first, so a tick does.
TEST_F(HumanoidNPC, EndsTheChannel18RelaxationOnlyAfterTheStubIsAssignedAndNothingOverlaps)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    UBoxComponent* Box = SpawnBox(Channel18, FVector(0, 0, 0));
    NPC->RelaxCollisionsForSpawning();
    EXPECT_EQ(Response(*NPC, Channel18), ECollisionResponse::ECR_Overlap);
    EXPECT_EQ(NPC->GetOverlappingChannel18Count(), 1);
    // Nothing overlaps after this move, yet the tick must not restore the block, since no stub has
    // been assigned.
    Box->SetWorldLocation(FVector(0, 0, 3000));
    Tick();
    EXPECT_EQ(Response(*NPC, Channel18), ECollisionResponse::ECR_Overlap) << "held until the stub is assigned";
    NPC->OnAssignedToStub(NewObject<UTestActorStub>(World()));
    EXPECT_EQ(Response(*NPC, Channel18), ECollisionResponse::ECR_Block) << "nothing overlaps any more: restored at the assignment";

    // Assigned while an object still overlaps: restored in the first tick after it left.
    NPC->RelaxCollisionsForSpawning();
    Box->SetWorldLocation(FVector(0, 0, 0));
    // The box is back inside the capsule by now, so the assignment finds a count of 1 and leaves
    // the channel relaxed.
    NPC->OnAssignedToStub(NewObject<UTestActorStub>(World()));
    Tick();
    EXPECT_EQ(Response(*NPC, Channel18), ECollisionResponse::ECR_Overlap);
    Box->SetWorldLocation(FVector(0, 0, 3000));
    Tick();
    EXPECT_EQ(Response(*NPC, Channel18), ECollisionResponse::ECR_Block);
}

// An overlap that is already there at begin play sends no begin event to a handler bound
// afterwards, but its end is reported. Without counting it at begin play, the first end would take
// the count below zero.
TEST_F(HumanoidNPC, AnOverlapThatBeganBeforePlayNeverWrapsItsCountsBelowZero)
{
    UBoxComponent* Box = SpawnBox(Channel18, FVector(0, 0, 0));
    auto* NPC = World()->SpawnActorDeferred<AHumanoidNPCBase>(AHumanoidNPCBase::StaticClass(), FTransform());
    // Set before FinishSpawning, so that the capsule already overlaps the box when the NPC begins
    // play.
    NPC->GetCapsuleComponent()->SetCollisionResponseToChannel(Channel18, ECollisionResponse::ECR_Overlap);
    NPC->FinishSpawning(FTransform());
    EXPECT_EQ(NPC->GetOverlappingChannel18Count(), 1) << "counted at begin play";
    // Out, in and out again takes the count from 1 to 0, to 1 and back to 0. An end without its
    // begin would show up as a wrong result here.
    Box->SetWorldLocation(FVector(0, 0, 3000));
    Box->SetWorldLocation(FVector(0, 0, 0));
    Box->SetWorldLocation(FVector(0, 0, 3000));
    EXPECT_EQ(NPC->GetOverlappingChannel18Count(), 0);
    EXPECT_EQ(NPC->GetOverlappingPawnCount(), 0);

    // Shows why the count matters: the assignment restores the block at once just when the count
    // is exactly 0, and a wrapped one would keep the channel relaxed.
    NPC->RelaxCollisionsForSpawning();
    NPC->OnAssignedToStub(NewObject<UTestActorStub>(World()));
    EXPECT_EQ(Response(*NPC, Channel18), ECollisionResponse::ECR_Block);
}

// Two timers guard the rotation mode against flicker. The angle has to stay beyond 95 degrees for
// 0.25 seconds before the mode is pushed, and at 95 or below for 0.5 seconds before it is popped.
// A handle of -1 means that nothing is pushed.
TEST_F(HumanoidNPC, PushesFaceDirectionAfterAQuarterSecondBeyond95DegreesAndPopsItHalfASecondAfter)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    auto* Movement = NPC->GetOstraCharacterMovement();
    NPC->SetFaceControlRotation();
    // The velocity points along yaw 0, so a control rotation of yaw 100 is 5 degrees over the
    // limit.
    Controller->SetControlRotation(FRotator(0, 100, 0));
    // The velocity is written before every tick, so each step starts from the same movement
    // whatever the last tick left of it.
    auto Step = [&](float Seconds) {
        Movement->Velocity = FVector(100, 0, 0);
        Tick(Seconds);
    };
    // 0.2 seconds is still short of 0.25. The next step makes it 0.3, and the mode is pushed.
    Step(0.2f);
    EXPECT_EQ(NPC->GetFaceRotationModeHandle(), -1);
    Step(0.1f);
    ASSERT_NE(NPC->GetFaceRotationModeHandle(), -1);
    EXPECT_EQ(Movement->GetCurrentRotationMode(), EOstraRotationMode::FaceDirection);

    // Yaw 90 is back under the limit. After 0.4 seconds the mode must still be there, and at 0.6
    // seconds the half second has passed and it is popped.
    Controller->SetControlRotation(FRotator(0, 90, 0));
    Step(0.4f);
    EXPECT_NE(NPC->GetFaceRotationModeHandle(), -1) << "95 degrees or less for 0.4 s only";
    Step(0.2f);
    EXPECT_EQ(NPC->GetFaceRotationModeHandle(), -1);
    EXPECT_EQ(Movement->GetCurrentRotationMode(), EOstraRotationMode::None);
}

// An NPC that has stood still for three seconds near the player borrows an obstacle, so that paths
// lead round it. It gives the obstacle back when the player is more than 2600 units away or when
// it has moved itself, and the two ways differ in what becomes of its standing time.
TEST_F(HumanoidNPC, BorrowsAnObstacleWhileStandingNearThePlayerAndGivesItBackOnDistanceOrMove)
{
    // Switched on before the NPC is spawned, because the NPC notes the place it stands at when it
    // begins play with the switch on.
    FScopedIntVariable Enabled("ov.NavMesh.EnablePooledObstacles", 1);
    AHumanoidNPCBase* NPC = SpawnNPC();
    Player->SetActorLocation(FVector(2400, 0, 0));
    // 29 ticks of 0.1 make 2.9 seconds. The two ticks after the check bring it to 3.1, which
    // leaves room for rounding in the sum of the floats.
    for (int32 Frame = 0; Frame < 29; ++Frame)
    {
        Tick();
    }
    EXPECT_EQ(NPC->GetPooledObstacle(), nullptr) << "2.9 s of standing";
    Tick();
    Tick();
    ASSERT_NE(NPC->GetPooledObstacle(), nullptr);

    // The limit itself still counts as near: 2600 keeps the obstacle and 2601 gives it back.
    Player->SetActorLocation(FVector(2600, 0, 0));
    Tick();
    EXPECT_NE(NPC->GetPooledObstacle(), nullptr) << "2600 keeps it";
    Player->SetActorLocation(FVector(2601, 0, 0));
    Tick();
    EXPECT_EQ(NPC->GetPooledObstacle(), nullptr);
    EXPECT_THAT(Pool()->Calls, ElementsAre("Acquire", "Release"));

    // The player's distance does not reset the standing time, so one tick is enough to borrow
    // again.
    Player->SetActorLocation(FVector(100, 0, 0));
    Tick();
    ASSERT_NE(NPC->GetPooledObstacle(), nullptr) << "still standing: taken again at once";
    // A move of 51 units ends the standing: the obstacle goes back, the time returns to 0 and the
    // new place becomes the one that later moves are measured from.
    NPC->SetActorLocation(FVector(0, 51, 0));
    Tick();
    EXPECT_EQ(NPC->GetPooledObstacle(), nullptr);
    EXPECT_EQ(NPC->GetStationaryTime(), 0.0f);
    EXPECT_EQ(NPC->GetObstacleCheckLocation(), FVector(0, 51, 0));
}

// The roads' own pool, switched on before the world begins play.
class HumanoidNPCWithThePool : public HumanoidNPC
{
protected:
    // The flag is cleared in the constructor, since SetUp reads it to decide whether the recording
    // double is installed.
    HumanoidNPCWithThePool() { bRecordingPool = false; }
    UOstraPooledNavModifierObstacleSubsystem* RoadsPool() const { return World()->GetSubsystem<UOstraPooledNavModifierObstacleSubsystem>(); }

    // A member, so the switch is on before SetUp creates the world and off again after TearDown.
    FScopedIntVariable Enabled{"ov.NavMesh.EnablePooledObstacles", 1};
};

// NPCs that stand near the player, each time it comes back, borrow the pool's obstacles and give them back as it
// leaves; once the first rounds have grown what the pool and the navigation keep (the mesh's tiles rebuilt under
// each obstacle that comes and goes), a round allocates nothing. The lent lines are quieted (a line that is logged is
// built).
TEST_F(HumanoidNPCWithThePool, StandingNearThePlayerAgainAndAgainAllocatesNothingFromTheThirdRound)
{
    // The floor is 100 units thick with its centre at Z -50, so its top lies at Z 0. It gives the
    // navigation mesh ground to build on.
    auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    Floor->SetBoxExtent(FVector(2000, 2000, 50));
    Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
    UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World());
    Navigation->Build();
    const auto* NavMesh = Cast<ARecastNavMesh>(Navigation->GetDefaultNavDataInstance());
    ASSERT_TRUE(NavMesh && NavMesh->IsReady());
    size_t RebuiltTiles = 0;
    // The lambda refers to locals of this test, so it has to be removed from the delegate before
    // they go out of scope.
    const FDelegateHandle Counting =
        Navigation->OnNavigationGenerationFinishedDelegate.AddLambda([&](UObject*) { RebuiltTiles += NavMesh->GetLastRebuiltTiles().size(); });
    std::vector<AHumanoidNPCBase*> NPCs;
    // The NPCs stand at X 0, 150, 300 and 450 with Y 300, so the farthest is about 541 units from
    // the origin. With the player at X 5000 the nearest is still some 4560 units away, well past
    // the 2600 limit.
    for (int32 Index = 0; Index < 4; ++Index)
    {
        NPCs.push_back(SpawnNPC(FVector(150.0 * Index, 300, 0)));
    }
    const auto Seconds = [&](float Time) {
        for (float Elapsed = 0.0f; Elapsed < Time; Elapsed += 0.1f)
        {
            Tick(0.1f);
        }
    };
    const auto Lent = [&] { return std::count_if(NPCs.begin(), NPCs.end(), [](const AHumanoidNPCBase* NPC) { return NPC->GetPooledObstacle() != nullptr; }); };
    const ELogVerbosity Verbosity = LogOstraRoads.Verbosity;
    LogOstraRoads.Verbosity = ELogVerbosity::Warning;
    constexpr int32 Rounds = 6;
    // Fixed arrays, so storing the results of a round allocates nothing that would be counted
    // against it.
    int64 LentNear[Rounds] = {};
    int32 InUseAway[Rounds] = {};
    uint64 Allocations[Rounds] = {};
    size_t Rebuilt[Rounds] = {};
    for (int32 Round = 0; Round < Rounds; ++Round)
    {
        // Reset for each round, so that every entry of Rebuilt holds just the tiles of its own
        // round.
        RebuiltTiles = 0;
        // Counts from here to the end of the loop body. Anything that allocates between this line
        // and the reading of ThisThread belongs to the round's number.
        const QSAllocationCounter::FScope Scope;
        Player->SetActorLocation(FVector(0, 0, 0));
        // 3.5 seconds of ticks, half a second more than the three that an NPC has to stand before
        // it borrows.
        Seconds(3.5f);
        LentNear[Round] = Lent();
        Player->SetActorLocation(FVector(5000, 0, 0));
        // Past the next batch, which takes the obstacles back.
        Seconds(3.5f);
        // Adds the pool's own number of obstacles in use to the number of NPCs that still hold
        // one. The sum is 0 only if both sides agree that everything was returned.
        InUseAway[Round] = RoadsPool()->GetNumInUse() + int32(Lent());
        Allocations[Round] = Scope.ThisThread();
        Rebuilt[Round] = RebuiltTiles;
    }
    LogOstraRoads.Verbosity = Verbosity;
    Navigation->OnNavigationGenerationFinishedDelegate.Remove(Counting);
    // The checks run after all the rounds, because traces and failure messages allocate and would
    // spoil the counts.
    for (int32 Round = 0; Round < Rounds; ++Round)
    {
        SCOPED_TRACE(Round);
        EXPECT_EQ(LentNear[Round], 4);
        EXPECT_EQ(InUseAway[Round], 0);
        EXPECT_GE(Rebuilt[Round], 2u) << "the tiles under the obstacles, as they come and as they go";
        // The rounds with index 0 and 1 may still allocate while containers grow to their final
        // size.
        if (Round >= 2)
        {
            EXPECT_EQ(Allocations[Round], 0u);
        }
    }
}

// The player stands at the origin and the NPCs 100 to 400 units from it, each for four seconds.
// Distance and time would therefore allow an obstacle, and what is left to prevent it is the
// switch or the fight.
TEST_F(HumanoidNPC, NeverBorrowsAnObstacleInCombatOrWhileTheSwitchIsOffOrMissing)
{
    Player->SetActorLocation(FVector(0, 0, 0));
    auto StandFourSeconds = [&] {
        for (int32 Frame = 0; Frame < 40; ++Frame)
        {
            Tick();
        }
    };
    // Spawned before this test registers the console variable, which the NPC has to cope with at
    // begin play and in its tick.
    AHumanoidNPCBase* Unregistered = SpawnNPC(FVector(100, 0, 0));
    StandFourSeconds();
    EXPECT_EQ(Unregistered->GetPooledObstacle(), nullptr);
    EXPECT_EQ(Unregistered->GetObstacleCheckLocation(), FVector::ZeroVector());

    FScopedIntVariable Switch("ov.NavMesh.EnablePooledObstacles", 0);
    AHumanoidNPCBase* Off = SpawnNPC(FVector(200, 0, 0));
    StandFourSeconds();
    EXPECT_EQ(Off->GetPooledObstacle(), nullptr);
    EXPECT_EQ(Off->GetObstacleCheckLocation(), FVector::ZeroVector()) << "not set at begin play while off";

    // Goes through the console line and not through Set, so the variable now holds a value of
    // console priority. The destructor of the scoped variable has to undo that first.
    FConsoleManager::Get().ProcessLine("ov.NavMesh.EnablePooledObstacles 1");
    AHumanoidNPCBase* Fighting = SpawnNPC(FVector(300, 0, 0));
    auto* Stub = NewObject<UTestAIStub>(World());
    Stub->bInCombat = true;
    UTestStubComponent::AddTo(*Fighting, Stub);
    // The counterpart of the fighting NPC: same switch, same player, same time. That it does
    // borrow shows that the fight is what stopped the other.
    AHumanoidNPCBase* Calm = SpawnNPC(FVector(400, 0, 0));
    StandFourSeconds();
    EXPECT_EQ(Fighting->GetPooledObstacle(), nullptr);
    EXPECT_NE(Calm->GetPooledObstacle(), nullptr);
}

// Hides are counted and shows take one off the count, which stops at 0, so several callers can
// hide the weapon independently. Without bShouldHaveWeaponAtBelt the setters leave both belt
// meshes empty.
TEST_F(HumanoidNPC, CountsHidesOfTheSheathedWeaponAndShowsNoBeltWithoutTheSwitch)
{
    auto* Mesh = NewObject<UStaticMesh>(World());
    AHumanoidNPCBase* Without = SpawnNPC();
    Without->SetSheathedWeapon(Mesh, FVector(2, 2, 2));
    Without->SetScabbard(Mesh);
    EXPECT_EQ(Without->SheathedWeaponMesh->GetStaticMesh(), nullptr);
    EXPECT_EQ(Without->ScabbardMesh->GetStaticMesh(), nullptr);

    // Deferred, so that the belt flag is set before the NPC begins play.
    auto* NPC = World()->SpawnActorDeferred<AHumanoidNPCBase>(AHumanoidNPCBase::StaticClass(), FTransform());
    NPC->bShouldHaveWeaponAtBelt = true;
    NPC->FinishSpawning(FTransform());
    NPC->SetSheathedWeapon(Mesh, FVector(2, 2, 2));
    NPC->SetScabbard(Mesh);
    EXPECT_EQ(NPC->SheathedWeaponMesh->GetStaticMesh(), Mesh);
    // SetScabbard takes no scale of its own: the 2 comes from the preceding SetSheathedWeapon, so
    // the weapon has to be set first.
    EXPECT_EQ(NPC->ScabbardMesh->GetRelativeTransform().GetScale3D(), FVector(2, 2, 2));
    // Two hides make the count 2 and one show leaves 1, so the weapon stays hidden. The second
    // show brings it to 0 and the weapon appears.
    NPC->SetSheathedWeaponVisible(false);
    NPC->SetSheathedWeaponVisible(false);
    NPC->SetSheathedWeaponVisible(true);
    EXPECT_FALSE(NPC->SheathedWeaponMesh->IsVisible());
    NPC->SetSheathedWeaponVisible(true);
    EXPECT_TRUE(NPC->SheathedWeaponMesh->IsVisible());
    // The weapon is visible with a count of 0, and this extra show leaves it there. The hide after
    // it makes 1 and works; if the show had been stored as -1, the hide would only reach 0 and the
    // weapon would stay in view.
    NPC->SetSheathedWeaponVisible(true);
    NPC->SetSheathedWeaponVisible(false);
    EXPECT_FALSE(NPC->SheathedWeaponMesh->IsVisible()) << "extra shows are not banked";
    NPC->SetSheathedWeapon(nullptr, FVector(1, 1, 1));
    EXPECT_EQ(NPC->SheathedWeaponMesh->GetStaticMesh(), nullptr);
}

// With the player at the origin and the NPC at X 1000, the direction between them is plus X. The
// camera therefore belongs at X 820, 180 units back towards the player, and looks along yaw 0 at
// the NPC.
TEST_F(HumanoidNPC, AsViewTargetSits180UnitsBehindItsHeadOnThePlayerLineAndAsksFor60Degrees)
{
    AHumanoidNPCBase* NPC = SpawnNPC(FVector(1000, 0, 0));
    Player->SetActorLocation(FVector(0, 0, 0));
    FMinimalViewInfo View;
    View.FOV = 75.0f;
    NPC->CalcCamera(0.0f, View);
    const FVector Direction = (NPC->GetActorLocation() - Player->GetActorLocation()).GetSafeNormal();
    EXPECT_NEAR(FVector::Dist(View.Location, NPC->GetActorLocation() - Direction * 180.0), 0.0, 1e-3);
    EXPECT_NEAR(View.Rotation.Yaw, 0.0, 1e-3);
    // The camera states the angle it wants in DesiredFOV and leaves the current FOV of 75 as the
    // caller passed it in.
    EXPECT_EQ(View.DesiredFOV, 60.0f);
    EXPECT_EQ(View.FOV, 75.0f);
}

// A focus ability overrides the usual view of an NPC: the location and the field of view are the
// camera manager's own, and only the rotation is worked out, from the camera towards the NPC's
// raised head.
TEST_F(HumanoidNPC, WhileAFocusAbilityPlaysTheViewIsTheCamerasOwnTurnedToTheHead)
{
    AHumanoidNPCBase* NPC = SpawnNPC(FVector(1000, 0, 0));
    APlayerCameraManager* Camera = World()->GetFirstPlayerController()->PlayerCameraManager;
    ASSERT_NE(Camera, nullptr);
    // Read before CalcCamera, so the expected place is the one the camera had when it was asked.
    const FVector CameraLocation = Camera->GetCameraLocation();
    auto* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_NE(Focus, nullptr);
    Focus->SetCurrentFocusAbility(NewObject<UFocusAbilityBase>(World()));
    FMinimalViewInfo View;
    NPC->CalcCamera(0.0f, View);
    EXPECT_EQ(View.Location, CameraLocation);
    EXPECT_EQ(View.DesiredFOV, Camera->GetFOVAngle());
    EXPECT_EQ(View.FOV, Camera->GetFOVAngle());
    // The raise comes from the subsystem's configuration. Without one the camera aims at the head
    // socket itself.
    const float Raise = Focus->GetConfig() ? Focus->GetConfig()->CameraVerticalOffsetWhileTargetingHeadsNewFlow : 0.0f;
    const FVector Expected = (NPC->GetMesh()->GetSocketTransform("head").GetLocation() + FVector(0, 0, Raise) - CameraLocation).GetSafeNormal();
    EXPECT_NEAR(FVector::Dist(View.Rotation.Vector(), Expected), 0.0, 1e-3);
    Focus->SetCurrentFocusAbility(nullptr);
}

// Four parts come to stand in the NPC, and just the first fulfils all the conditions: a box, named
// Trigger in whatever case, owned by a door. The others fail on the name, on the shape and on the
// owner, in that order.
TEST_F(HumanoidNPC, OnlyABoxNamedTriggerOfADoorTellsTheControllerAndOnlyWhenItTakesDoorsForTheNPC)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    auto* DoorController = World()->SpawnActor<ADoorAwareController>();
    // This second Possess takes the NPC over from the plain controller that SpawnNPC gave it.
    DoorController->Possess(NPC);
    // Each part stands at the NPC; the door actors themselves, with their own boxes, stand far away.
    const auto SpawnDoorPart = [this](UClass* ActorClass, UClass* ComponentClass, const char* Name) {
        AActor* Actor = World()->SpawnActor(ActorClass, FTransform(FVector(0, 0, 10000)));
        // A door already owns a box under this name, and two objects of one owner cannot share a
        // name. The comparison ignores case, so TRIGGER makes the door's box step aside too.
        if (auto* Door = Cast<ADoor>(Actor); Door && QS::EqualsIgnoreCase(Name, "Trigger"))
        {
            // The door's own leaf box takes the name under test; the part is a new one.
            Door->DoorTrigger->Rename("Leaf");
        }
        auto* Part = Cast<UShapeComponent>(NewObject<UObject>(Actor, ComponentClass, FName(Name)));
        Actor->AddOwnedComponent(Part);
        Part->SetCollisionObjectType(ECollisionChannel::ECC_WorldDynamic);
        Part->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Overlap);
        Part->RegisterComponent();
        // Moved to the NPC last, after the channel, the responses and the registration are set, so
        // the overlap begins with the part complete.
        Part->SetWorldLocation(FVector(0, 0, 0));
        return Cast<ADoor>(Actor);
    };
    ADoor* Door = SpawnDoorPart(ADoor::StaticClass(), UBoxComponent::StaticClass(), "TRIGGER");
    SpawnDoorPart(ADoor::StaticClass(), UBoxComponent::StaticClass(), "Frame");
    SpawnDoorPart(ADoor::StaticClass(), USphereComponent::StaticClass(), "Trigger");
    SpawnDoorPart(AActor::StaticClass(), UBoxComponent::StaticClass(), "Trigger");
    EXPECT_THAT(DoorController->Doors, ElementsAre(Door)) << "the name is compared without case";
    // The controller now declines doors for its pawn, so a part that fulfils all the other
    // conditions must leave the list at one entry.
    DoorController->bHandlesDoors = false;
    SpawnDoorPart(ADoor::StaticClass(), UBoxComponent::StaticClass(), "Trigger");
    EXPECT_EQ(DoorController->Doors.size(), 1u);
}

TEST_F(HumanoidNPC, AnNPCLeavingADoorsLeafTriggerInsideTheObstacleAreaIsSentOutOfIt)
{
    // A floor with its top at Z 0 and, round X 0, an area the door's leaf marks as an obstacle.
    const auto AddBox = [this](const FVector& Centre, const FVector& Extent) {
        auto* Box = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
        return Box;
    };
    AddBox(FVector(0, 0, -50), FVector(1000, 1000, 50));
    // The leaf covers X and Y from -150 to 150. A place at X 600 is outside it but still on the
    // floor, which reaches to 1000.
    UBoxComponent* Leaf = AddBox(FVector(0, 0, 100), FVector(150, 150, 100));
    Leaf->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Overlap);
    // Has to be set before Build, which turns the box into an obstacle area of the navigation
    // mesh.
    Leaf->bDynamicObstacle = true;
    UNavigationSystemV1::GetCurrent(World())->Build();
    struct FCase
    {
        const char* What;
        FVector At;
        const char* Part;
        bool bEscapes;
    };
    // The second row changes only the place and the third only the name of the part, apart from
    // the case of its letters, so each shows one condition of the request by itself.
    const FCase Cases[] = {
        {"in the obstacle area", FVector(0, 0, 90), "trigger", true},
        {"on plain ground", FVector(600, 0, 90), "Trigger", false},
        {"leaving another box of the door", FVector(0, 0, 90), "Frame", false},
    };
    for (const FCase& Case : Cases)
    {
        AHumanoidNPCBase* NPC = SpawnNPC(Case.At);
        // This local hides the fixture's member of the same name. It takes the NPC over from the
        // controller made by SpawnNPC.
        auto* Controller = World()->SpawnActor<ADoorAwareController>();
        Controller->Possess(NPC);
        auto* Door = World()->SpawnActor<ADoor>(nullptr, FTransform(FVector(0, 0, 10000)));
        // Frees the name for the new part, since the door's own box would otherwise hold it.
        Door->DoorTrigger->Rename("Leaf");
        auto* Part = Cast<UBoxComponent>(NewObject<UObject>(Door, UBoxComponent::StaticClass(), FName(Case.Part)));
        Door->AddOwnedComponent(Part);
        Part->SetCollisionObjectType(ECollisionChannel::ECC_WorldDynamic);
        Part->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Overlap);
        Part->RegisterComponent();
        // The first move puts the part on the NPC and the second takes it away. The request to
        // leave belongs to the end of the overlap, so both moves are needed.
        Part->SetWorldLocation(Case.At);
        Part->SetWorldLocation(FVector(0, 0, 10000));
        EXPECT_EQ(Controller->Escapes.size(), Case.bEscapes ? 1u : 0u) << Case.What;
        if (Case.bEscapes && !Controller->Escapes.empty())
        {
            EXPECT_EQ(Controller->Escapes.front(), Door) << Case.What;
        }
        // All three actors go before the next row, so a leftover NPC does not meet the next door
        // part.
        NPC->Destroy();
        Door->Destroy();
        Controller->Destroy();
    }
}

// The controller marks itself as leaving when it starts the move and ignores further requests
// until the move has ended. The path following's request id shows whether a second move was
// started.
TEST_F(HumanoidNPC, ALeaveDoorAreaRequestMovesThePawnToTheEscapePointOnceUntilTheMoveEnds)
{
    auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    Floor->SetBoxExtent(FVector(1000, 1000, 50));
    Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
    UNavigationSystemV1::GetCurrent(World())->Build();
    AHumanoidNPCBase* NPC = SpawnNPC(FVector(0, 0, 90));
    auto* Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
    Controller->Possess(NPC);
    // The NPC stands 300 units from the door on a floor with a built navigation mesh, so there is
    // somewhere to go and a path to it.
    auto* Door = World()->SpawnActor<ADoor>(nullptr, FTransform(FVector(300, 0, 90)));
    Controller->RequestLeaveDoorArea(*Door);
    ASSERT_TRUE(Controller->IsLeavingDoorArea());
    const FAIRequestID Move = Controller->GetPathFollowingComponent()->GetCurrentRequestId();
    EXPECT_TRUE(Move.IsValid());
    Controller->RequestLeaveDoorArea(*Door);
    EXPECT_EQ(Controller->GetPathFollowingComponent()->GetCurrentRequestId(), Move) << "leaving already: no second move";
    // Ends the move early. The mark has to fall for a stopped move as well, otherwise the
    // controller would ignore all later requests.
    Controller->StopMovement();
    // The end of the move may take some frames to reach the controller, so the loop runs three
    // full ones.
    for (int32 Frame = 0; Frame < 3; ++Frame)
        Loop.Tick();
    EXPECT_FALSE(Controller->IsLeavingDoorArea()) << "the move's end clears the mark";
}

// The tag and the animation request end at different moments. The tag goes when the presentation
// finishes, but the request stays until a tick finds the NPC shown, so that its pose is up to date
// when it appears.
TEST_F(HumanoidNPC, TheSpawnMontageTicksTheAnimationAndTagsTheNPCUntilItIsShown)
{
    // Registered in the tag manager before the NPC is spawned, so the NPC can find the tag by its
    // name when the montage starts.
    const FGameplayTag Playing = UGameplayTagsManager::Get().AddTag("Character.State.PlayingSpawnMontage", "", EGameplayTagSourceType::DataTable, FName("NPCTests"));
    AHumanoidNPCBase* NPC = SpawnNPC();
    NPC->OnSpawnPresentationStarted();
    EXPECT_EQ(NPC->GetVisAnimTickRequests().count("SpawnMontage"), 1u);
    EXPECT_EQ(NPC->AbilitySystemComponent->GetTagCount(Playing), 1);
    NPC->OnSpawnPresentationFinished();
    EXPECT_EQ(NPC->AbilitySystemComponent->GetTagCount(Playing), 0);
    // Hides the NPC after the presentation is over: a tick in this state must not drop the
    // request.
    NPC->SetActorHiddenInGame(true);
    Tick();
    EXPECT_EQ(NPC->GetVisAnimTickRequests().count("SpawnMontage"), 1u) << "hiding keeps the request";
    NPC->SetActorHiddenInGame(false);
    EXPECT_EQ(NPC->GetVisAnimTickRequests().count("SpawnMontage"), 1u) << "dropped on the next frame";
    Tick();
    EXPECT_EQ(NPC->GetVisAnimTickRequests().count("SpawnMontage"), 0u);
}

// First asks an NPC without a definition, where every layer is null, then gives it a definition
// and checks which field each getter reads. The control rig layer needs a switch in addition to
// its class.
TEST_F(HumanoidNPC, FaceAndControlRigLayersComeFromAFightingNPCsDefinition)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    EXPECT_EQ(NPC->GetDefaultFaceAnimLayer().Get(), nullptr) << "no definition";
    EXPECT_EQ(NPC->GetControlRigAnimLayer().Get(), nullptr) << "no definition, no leader mesh asset";
    EXPECT_EQ(NPC->GetDefaultFaceIdle(), nullptr);

    // Changes the class's default object, which is where the NPC reads its definition from once
    // SetDefinitionClass has named the class.
    auto* Definition = GetMutableDefault<UFaceTestDefinition>();
    Definition->FaceDefaultAnimLayer = UAnimInstance::StaticClass();
    Definition->GameplayFaceAnimLayer = UAnimInstance::StaticClass();
    Definition->ControlRigAnimLayer = UAnimInstance::StaticClass();
    NPC->SetDefinitionClass(UFaceTestDefinition::StaticClass());
    EXPECT_EQ(NPC->GetDefaultLinkedFaceAnimLayer().Get(), UAnimInstance::StaticClass());
    // FaceDefaultAnimLayer is set by now, yet it is reported by GetDefaultLinkedFaceAnimLayer and
    // not by this getter.
    EXPECT_EQ(NPC->GetDefaultFaceAnimLayer().Get(), nullptr);
    EXPECT_EQ(NPC->GetDefaultGameplayFaceAnimLayer().Get(), UAnimInstance::StaticClass());
    EXPECT_EQ(NPC->GetControlRigAnimLayer().Get(), nullptr) << "without the switch the settings decide";
    Definition->bOverrideControlRigAnimLayer = true;
    EXPECT_EQ(NPC->GetControlRigAnimLayer().Get(), UAnimInstance::StaticClass());
    // The default object is shared by the whole process, so the switch is turned off again for
    // later tests.
    Definition->bOverrideControlRigAnimLayer = false;
}

// An interaction passes two gates before the NPC greets. A playing focus ability stops it, and so
// does a reaction to a player whom its board does not know yet. The reaction enters the player on
// the board, so the same interaction greets the next time.
TEST_F(HumanoidNPC, GreetsUnlessAFocusAbilityPlaysOrItReactsToThePlayerItHasJustMet)
{
    auto* Deferred = World()->SpawnActorDeferred<AVoiceTestNPC>(AVoiceTestNPC::StaticClass(), FTransform());
    auto* Stub = NewObject<UTestAIStub>(World());
    auto* Board = NewObject<UTestAIBoard>(World());
    Stub->Board = Board;
    // The stub and its board are attached before FinishSpawning, so the NPC finds them when it
    // begins play.
    UTestStubComponent::AddTo(*Deferred, Stub);
    Deferred->FinishSpawning(FTransform());
    AVoiceTestNPC* NPC = Deferred;
    NPC->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
    // An NPC is built as a quest interactable, so the type is changed here for the one-liner.
    NPC->InteractableComponent->InteractableType = EInteractableType::Default;
    NPC->VoiceTag = UGameplayTagsManager::Get().AddTag("VoiceSet.Test.Npc", "", EGameplayTagSourceType::DataTable, FName("NPCTests"));
    auto* PlayerStub = NewObject<UTestAIStub>(World());
    AI()->PlayerStub = PlayerStub;
    // Makes sure that a greeting is possible at all. Otherwise the count of 0 below would prove
    // nothing about the reaction.
    ASSERT_TRUE(NPC->CanDoOneLiner());

    Board->bReactionObjectAccepts = true;
    NPC->InteractableComponent->OnInteractionStarted.Broadcast();
    EXPECT_EQ(NPC->GetOneLinersPlayed(), 0) << "its reaction to the player it has just met";
    EXPECT_TRUE(Board->HasAgentEntry(PlayerStub));
    NPC->InteractableComponent->OnInteractionStarted.Broadcast();
    EXPECT_EQ(NPC->GetOneLinersPlayed(), 1) << "the player is known by now";
    EXPECT_THAT(NPC->Lines, testing::ElementsAre(FGameplayTag(TAG_VoiceSet_OneLiner_Base))) << "the greeting of its voice set";

    auto* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_NE(Focus, nullptr);
    // The player is known by now, so the focus ability is the one thing that can stop this
    // greeting.
    Focus->SetCurrentFocusAbility(NewObject<UFocusAbilityBase>(World()));
    NPC->InteractableComponent->OnInteractionStarted.Broadcast();
    EXPECT_EQ(NPC->GetOneLinersPlayed(), 1) << "not while a focus ability plays";
    EXPECT_EQ(NPC->Lines.size(), 1u);
    Focus->SetCurrentFocusAbility(nullptr);
}

// Sends the same start and finish to three NPCs: one who takes part, a companion in the player's
// formation who does not, and a bystander. The first loses its belt meshes from view, the second
// is hidden altogether and the third is left alone.
TEST_F(HumanoidNPC, ADialoguePutsAParticipantsBeltAwayAndHidesAPlayerCompanionThatTakesNoPart)
{
    auto* Cinematics = World()->GetSubsystem<UDialogueTestCinematics>();
    AHumanoidNPCBase* Speaker = SpawnNPC();
    // The flag is set after begin play, so the two meshes are made visible by hand to give the
    // dialogue something to hide.
    Speaker->bShouldHaveWeaponAtBelt = true;
    Speaker->SheathedWeaponMesh->SetVisibility(true);
    Speaker->ScabbardMesh->SetVisibility(true);
    Cinematics->Participant = Speaker;

    auto* Deferred = World()->SpawnActorDeferred<AHumanoidNPCBase>(AHumanoidNPCBase::StaticClass(), FTransform(FVector(500, 0, 0)));
    auto* CompanionStub = NewObject<UTestAIStub>(World());
    CompanionStub->bInPlayerFormation = true;
    UTestStubComponent::AddTo(*Deferred, CompanionStub);
    Deferred->FinishSpawning(FTransform(FVector(500, 0, 0)));
    AHumanoidNPCBase* Companion = Deferred;
    AHumanoidNPCBase* Bystander = SpawnNPC(FVector(-500, 0, 0));

    for (AHumanoidNPCBase* NPC : {Speaker, Companion, Bystander})
    {
        NPC->OnDialoguePlaybackStarted(nullptr, false);
    }
    EXPECT_FALSE(Speaker->SheathedWeaponMesh->IsVisible());
    EXPECT_FALSE(Speaker->ScabbardMesh->IsVisible());
    EXPECT_FALSE(Speaker->IsHidden());
    EXPECT_TRUE(Companion->IsHidden());
    EXPECT_FALSE(Companion->bVisibleInCinematic);
    EXPECT_FALSE(Bystander->IsHidden());

    // Nobody takes part any more when the finish arrives. The belt must come back all the same, so
    // restoring it cannot depend on asking who is a participant at that moment.
    Cinematics->Participant = nullptr;
    for (AHumanoidNPCBase* NPC : {Speaker, Companion, Bystander})
    {
        NPC->OnDialoguePlaybackFinished(nullptr, false);
    }
    EXPECT_TRUE(Speaker->SheathedWeaponMesh->IsVisible());
    EXPECT_TRUE(Speaker->ScabbardMesh->IsVisible());
    EXPECT_FALSE(Companion->IsHidden());
    EXPECT_TRUE(Companion->bVisibleInCinematic);
}

// A cancel needs four things: part in the dialogue, a combat component, no fight and a pending
// montage. The first row has them all and each of the others lacks exactly one.
TEST_F(HumanoidNPC, ADialogueCancelsAParticipantsPendingWeaponStowOrDrawOnlyOutOfCombat)
{
    auto* Cinematics = World()->GetSubsystem<UDialogueTestCinematics>();
    struct FCase
    {
        const char* Name;
        bool bParticipant;
        bool bCombatComponent;
        bool bInCombat;
        bool bPending;
        int32 Cancels;
    };
    for (const FCase& Case : {FCase{"participant out of combat", true, true, false, true, 1}, FCase{"in combat", true, true, true, true, 0},
                              FCase{"nothing pending", true, true, false, false, 0}, FCase{"no part in it", false, true, false, true, 0},
                              FCase{"no combat component", true, false, false, true, 0}})
    {
        SCOPED_TRACE(Case.Name);
        auto* Deferred = World()->SpawnActorDeferred<AHumanoidNPCBase>(AHumanoidNPCBase::StaticClass(), FTransform());
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->bInCombat = Case.bInCombat;
        Stub->bWeaponMontagePending = Case.bPending;
        UTestStubComponent::AddTo(*Deferred, Stub);
        Deferred->FinishSpawning(FTransform());
        Deferred->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
        // Assigned after FinishSpawning, so it replaces whatever the NPC found for itself at begin
        // play. The null makes the row without a component certain.
        Deferred->CombatComponent = Case.bCombatComponent ? Cast<UNPCCombatComponent>(Deferred->AddComponentByClass(UTestNPCCombat::StaticClass())) : nullptr;
        Cinematics->Participant = Case.bParticipant ? Deferred : nullptr;
        Deferred->OnDialoguePlaybackStarted(nullptr, false);
        // Each row has a new stub, so its count of cancels holds nothing from the row before.
        EXPECT_EQ(Stub->WeaponMontageCancels, Case.Cancels);
    }
    Cinematics->Participant = nullptr;
}

// While the NPC is in a dialogue its interactable is disabled, whatever state the component has.
// An interruptible dialogue is the exception and lets the component's own state through, which is
// set to Visible here so that the two answers can be told apart.
TEST_F(HumanoidNPC, InADialogueOnlyAnInterruptibleOneLeavesTheNPCToItsComponentsState)
{
    auto* Cinematics = World()->GetSubsystem<UDialogueTestCinematics>();
    AHumanoidNPCBase* NPC = SpawnNPC();
    NPC->InteractableComponent->InteractableType = EInteractableType::Default;
    NPC->VoiceTag = UGameplayTagsManager::Get().AddTag("VoiceSet.Test.Npc", "", EGameplayTagSourceType::DataTable, FName("NPCTests"));
    NPC->InteractableComponent->InteractableState = EInteractableState::Visible;
    EXPECT_EQ(NPC->GetInteractableState(), EInteractableState::Visible) << "out of dialogues a stubless NPC has no one-liner";
    EXPECT_TRUE(NPC->CanDoOneLiner());
    // Goes through the question about any dialogue, to which the double answers yes for this NPC,
    // while the question about a cinematic one still gets a no.
    Cinematics->GameplayParticipant = NPC;
    EXPECT_EQ(NPC->GetInteractableState(), EInteractableState::Disabled) << "a gameplay dialogue counts as well";
    EXPECT_FALSE(NPC->CanDoOneLiner());
    Cinematics->GameplayParticipant = nullptr;
    Cinematics->Participant = NPC;
    EXPECT_EQ(NPC->GetInteractableState(), EInteractableState::Disabled);
    Cinematics->bInterruptible = true;
    EXPECT_EQ(NPC->GetInteractableState(), EInteractableState::Visible) << "alive: the component's own state";
}

TEST_F(HumanoidNPC, DebugTextNamesTheChannel19ResponseThenTheCommonLine)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    FString Text;
    NPC->AppendDebugText(Text);
    // The first line gives the response to channel 19, which overlaps after begin play. The second
    // is the common one, with the movement budget still at its full 1.00.
    EXPECT_EQ(Text, "Collisions on NPC channel: ECR_Overlap\nMovQ: 1.00, V: 0");
}

// The interval grows evenly as the budget falls: half a second times one minus the budget. For
// 0.75 that is 0.5 x 0.25 = 0.125, for 0.5 it is 0.25, a full budget gives 0 and thus a step every
// frame, and a budget of 0 still steps every 0.5 seconds.
TEST_F(HumanoidNPC, TheMovementBudgetIsTheTickSignificanceOfBothTicksAndTheOverlapCheckCountsEveryChannel18Object)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    struct FCase
    {
        float Budget;
        float Interval;
    };
    for (const FCase Case : {FCase{0.75f, 0.125f}, FCase{0.5f, 0.25f}, FCase{1.0f, 0.0f}, FCase{0.0f, 0.5f}})
    {
        NPC->SetMovementBudget(Case.Budget);
        EXPECT_FLOAT_EQ(NPC->GetOstraCharacterMovement()->GetBudgetedTickInterval(), Case.Interval) << Case.Budget;
        EXPECT_FLOAT_EQ(NPC->GetOstraCharacterMovement()->PrimaryComponentTick.TickInterval, Case.Interval) << Case.Budget;
        EXPECT_FLOAT_EQ(NPC->GetOstraCharacterMovement()->AsyncMovementTickFunction.TickInterval, Case.Interval) << "the asynchronous step too";
        EXPECT_FLOAT_EQ(NPC->GetOstraCharacterMovement()->GetTickSignificance(), Case.Budget) << "the budget is its significance";
        EXPECT_FLOAT_EQ(NPC->GetMovementBudget(), Case.Budget);
    }
    FString Text;
    NPC->AppendDebugText(Text);
    // The last row of the table left the budget at 0, which is what the text shows.
    EXPECT_EQ(Text, "Collisions on NPC channel: ECR_Overlap\nMovQ: 0.00, V: 0");

    SpawnBox(Channel18, FVector(0, 0, 0));
    SpawnBox(Channel18, FVector(10, 0, 0));
    SpawnBox(Channel19, FVector(0, 10, 0));
    // Two objects of channel 18 and one of channel 19 already stand in the capsule. The count
    // covers the two that belong to the relaxed channel.
    NPC->RelaxCollisionsForSpawning();
    EXPECT_EQ(NPC->GetOverlappingChannel18Count(), 2);
}

// Starting adds two idle look-at targets, a random one and one for passers-by, and keeps their
// handles so that a repeated start adds nothing. What the finish does depends on its reason: 1 is
// a blocked path and 0 an ordinary end.
TEST_F(HumanoidNPC, RoadFollowingAddsItsLookAtTargetsOnceAndEndsByReason)
{
    FScopedIntVariable Segments("ov.Roads.PathFollowing.EnableNavPathSegments", 1);
    AHumanoidNPCBase* NPC = SpawnNPC();
    // The NPC needs a stub of its own, because the blocked path is reported to the AI as an event
    // for that stub.
    UTestStubComponent::AddTo(*NPC, NewObject<UTestAIStub>(World()));
    NPC->OnStartedFollowing(true);
    NPC->OnStartedFollowing(true);
    EXPECT_TRUE(NPC->IsFollowingRoad());
    EXPECT_EQ(NPC->GetLookAtTargets().Num(), 2);

    // Reports the event and ends the following, but leaves both targets in place.
    NPC->OnFinishedFollowing(1);
    EXPECT_THAT(AI()->Events, ElementsAre("OstraAI.Event.PathBlocked"));
    EXPECT_EQ(NPC->GetLookAtTargets().Num(), 2) << "a blocked path keeps the idle targets";
    EXPECT_FALSE(NPC->IsFollowingRoad());

    // Removes the two idle targets and adds one to settle with, so the number falls from 2 to 1.
    // The handles return to -1, which marks them as unused, and no further event is reported.
    NPC->OnFinishedFollowing(0);
    EXPECT_EQ(NPC->GetLookAtTargets().Num(), 1) << "only the settle target";
    EXPECT_EQ(NPC->GetRandomLookAtHandle(), -1);
    EXPECT_EQ(NPC->GetPasserbyLookAtHandle(), -1);
    EXPECT_EQ(AI()->Events.size(), 1u);
}

// First shows that each binding exists, then destroys the NPC and checks that it is gone. A
// binding left behind would call into a destroyed NPC.
TEST_F(HumanoidNPC, EndPlayDropsItsInteractableBindingsListenerAndNavigationBinding)
{
    auto* Navigation = NewObject<UNavigationSystemV1>(World());
    // The navigation system has to be in the world before the NPC is spawned, so that the NPC can
    // bind to it at begin play.
    World()->SetNavigationSystem(Navigation);
    // The world's services listen too.
    const size_t Others = AI()->Listeners.size();
    AHumanoidNPCBase* NPC = SpawnNPC();
    // The component's pointer is kept, since its delegates are read after the NPC has been
    // destroyed.
    UInteractableComponent* Interactable = NPC->InteractableComponent;
    EXPECT_TRUE(Interactable->StateOverride.IsBound());
    EXPECT_EQ(AI()->Listeners.size(), Others + 1);
    // The refresh is asked for and then cleared by the broadcast, which proves that the movement
    // was listening. Without this the last check would also pass for a binding that was never
    // made.
    NPC->GetOstraCharacterMovement()->RequestNavigationRefresh();
    Navigation->OnNavigationGenerationFinishedDelegate.Broadcast(nullptr);
    EXPECT_FALSE(NPC->GetOstraCharacterMovement()->NeedsNavigationRefresh());

    NPC->Destroy();
    EXPECT_FALSE(Interactable->StateOverride.IsBound());
    EXPECT_FALSE(Interactable->LineOfSightOverride.IsBound());
    EXPECT_EQ(AI()->Unregistered, 1);
    EXPECT_FALSE(Navigation->OnNavigationGenerationFinishedDelegate.IsBound());
}

// Releasing the force does not drop the request at once but starts five seconds of grace, and a
// new force in that time cancels the countdown.
TEST_F(HumanoidNPC, ForcedAIAnimationTicksAreReleasedFiveSecondsAfterTheLastForce)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    NPC->SetAIAnimationTickForced(true);
    NPC->SetAIAnimationTickForced(false);
    Tick(4.0f);
    // The force returns 4 seconds into the grace. After 2 more, 6 seconds since the first release,
    // the request must still be there.
    NPC->SetAIAnimationTickForced(true);
    Tick(2.0f);
    EXPECT_TRUE(NPC->GetVisAnimTickRequests().count("QuillstoneAI"));
    // The grace starts anew from this release: 4.9 seconds are not enough, and 5.1 are.
    NPC->SetAIAnimationTickForced(false);
    Tick(4.9f);
    EXPECT_TRUE(NPC->GetVisAnimTickRequests().count("QuillstoneAI"));
    Tick(0.2f);
    EXPECT_FALSE(NPC->GetVisAnimTickRequests().count("QuillstoneAI"));
}
} // namespace

// Registered outside the unnamed namespace but in the same source file, as the classes cannot be
// named from another one.
QS_IMPLEMENT_CLASS(ADoorAwareController, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UDialogueTestCinematics, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UFaceTestDefinition, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(AVoiceTestNPC, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestObstaclePool, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestNPCAI, "QuillstoneTests")

TEST_F(HumanoidNPC, UsesRoadsByItsModeUnlessItsAgentFights)
{
    using EMode = EOstraRoadsUseMode;
    // The rows separate the two answers. EnableRoadFollowerOnly refuses the roads but allows the
    // follower, Disable refuses both, and a fight refuses both even though the mode is Enable.
    struct FCase
    {
        const char* Name;
        bool bAgent;
        bool bFighting;
        EMode Mode;
        bool bRoads;
        bool bFollower;
    } const Cases[] = {
        {"no agent, enabled", false, false, EMode::Enable, true, true},
        {"no agent, the follower only", false, false, EMode::EnableRoadFollowerOnly, false, true},
        {"no agent, disabled", false, false, EMode::Disable, false, false},
        {"a calm agent, enabled", true, false, EMode::Enable, true, true},
        {"a fighting agent, enabled", true, true, EMode::Enable, false, false},
    };
    for (const FCase& Case : Cases)
    {
        AHumanoidNPCBase* NPC = SpawnNPC();
        if (Case.bAgent)
        {
            auto* Stub = NewObject<UTestAIStub>(World());
            Stub->bInCombat = Case.bFighting;
            UTestStubComponent::AddTo(*NPC, Stub);
        }
        NPC->SetUseRoadsMode(Case.Mode, EOstraRoadsUseRoadsChannel::Volume);
        EXPECT_EQ(NPC->CanUseRoads(), Case.bRoads) << Case.Name;
        EXPECT_EQ(NPC->CanUseRoadFollower(), Case.bFollower) << Case.Name;
    }
}

// The answer comes from the AI stub's place in the player's formation. An NPC without a stub, or
// with a plain actor stub that knows no formation, must answer no.
TEST_F(HumanoidNPC, TellsTheRoadsItLeadsOrFollowsThePlayerOnlyThroughAnAIStubThatDoes)
{
    struct FCase
    {
        const char* Name;
        bool bAIStub;
        bool bFollower;
        bool bExpected;
    };
    // In the second row bFollower does not describe a follower: together with bAIStub false it
    // chooses the plain actor stub in the loop below.
    const FCase Cases[] = {
        {"no stub", false, false, false},
        {"a plain actor stub", false, true, false},
        {"an AI stub that does not follow", true, false, false},
        {"an AI stub that follows", true, true, true},
    };
    for (const FCase& Case : Cases)
    {
        AHumanoidNPCBase* NPC = SpawnNPC();
        if (Case.bAIStub)
        {
            auto* Stub = NewObject<UTestAIStub>(World());
            Stub->bInPlayerFormation = Case.bFollower;
            UTestStubComponent::AddTo(*NPC, Stub);
        }
        else if (Case.bFollower)
        {
            UTestStubComponent::AddTo(*NPC, NewObject<UTestActorStub>(World()));
        }
        // Asked through the interface, which is how the roads see the NPC.
        const IOstraRoadsAgentInterface& Agent = *NPC;
        EXPECT_EQ(Agent.IsLeaderOrFollowerOfPlayer(), Case.bExpected) << Case.Name;
    }
}

// A true answer passes through unchanged. A false one also stands when the NPC has a living AI
// stub; with a dead one, or with none, the test looks for a clear line itself and can turn the
// answer into true.
TEST_F(HumanoidNPC, TheInteractionSightTestKeepsATrueAnswerAndTheAnswerForALivingAIStub)
{
    struct FCase
    {
        const char* Name;
        bool bIncoming;
        // 0 no stub, 1 a living AI stub, 2 a dead one.
        int32 Stub;
        bool bExpected;
    };
    const FCase Cases[] = {
        {"a true answer stands", true, 0, true},
        {"a living agent keeps a false answer", false, 1, false},
        {"a living agent keeps a true answer", true, 1, true},
        {"a dead agent asks the clear line", false, 2, true},
        {"no agent asks the clear line", false, 0, true},
    };
    for (const FCase& Case : Cases)
    {
        AHumanoidNPCBase* NPC = SpawnNPC(FVector(500, 0, 0));
        if (Case.Stub)
        {
            auto* Stub = NewObject<UTestAIStub>(World());
            Stub->bPawnDead = Case.Stub == 2;
            UTestStubComponent::AddTo(*NPC, Stub);
        }
        // Looks from 100 units above the origin to the NPC at X 500. No wall stands between them,
        // so whenever the line is really tested the answer is true.
        EXPECT_EQ(CreaturePetting::TestLineOfSight(*NPC, Case.bIncoming, FVector(0, 0, 100)), Case.bExpected) << Case.Name;
    }
}

// The NPC's voice for a gameplay dialogue (kind 1) and a cinematic gameplay one (kind 2) is the external-source
// service's event of that playback mode; any other kind, or a mode without one, is the event the service keeps for
// the kind.
TEST_F(HumanoidNPC, TakesItsGameplayDialogueVoiceFromTheExternalSourceService)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    auto* External = GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>();
    ASSERT_NE(External, nullptr);
    auto* Gameplay = NewObject<UAkAudioEvent>(World());
    auto* Kept = NewObject<UAkAudioEvent>(World());
    // Mode 1 gets an event of its own and mode 2 none, so kind 1 shows the direct choice and kind
    // 2 the fallback. Kind 3 is read from the cache, and kind 4 has no entry in either map and
    // gives null.
    External->AkEventsByDialoguePlaybackMode[1] = Gameplay;
    External->VoiceoverEventsCache[2] = Kept;
    External->VoiceoverEventsCache[3] = Kept;
    EXPECT_EQ(NPC->GetVoiceAudioResource(1).Get(), Gameplay);
    EXPECT_EQ(NPC->GetVoiceAudioResource(2).Get(), Kept) << "no event for the mode: the kept one";
    EXPECT_EQ(NPC->GetVoiceAudioResource(3).Get(), Kept);
    EXPECT_EQ(NPC->GetVoiceAudioResource(4).Get(), nullptr);
    // An engine subsystem outlives this test's world, so its maps are emptied and do not keep
    // events that belong to that world.
    External->AkEventsByDialoguePlaybackMode.clear();
    External->VoiceoverEventsCache.clear();
}

// Busy for ambient chats from its own state: at an action point, casting, in a cinematic, or dead.
TEST_F(HumanoidNPC, IsBusyForChatsWhileItsStateSaysSo)
{
    AHumanoidNPCBase* NPC = SpawnNPC();
    UAbilitySystemComponent* Abilities = NPC->GetAbilitySystemComponent();
    ASSERT_NE(Abilities, nullptr);
    EXPECT_FALSE(NPC->IsBusy());
    // One state at a time is added, checked and removed again, so each has to make the NPC busy by
    // itself and leave nothing behind. The explicit conversion gives the list elements one common
    // type, which the loop needs.
    for (const FGameplayTag& State : {FGameplayTag(TAG_Character_State_ActionPoint), FGameplayTag(TAG_Character_State_AbilityCasting),
                                      FGameplayTag(TAG_Character_State_IsInCinematic), FGameplayTag(TAG_Character_State_Dead)})
    {
        Abilities->AddLooseGameplayTag(State);
        EXPECT_TRUE(NPC->IsBusy()) << State.ToString();
        Abilities->RemoveLooseGameplayTag(State);
        EXPECT_FALSE(NPC->IsBusy()) << State.ToString();
    }
}

/*
 * Exercises petting an animal: choosing the side it is petted from, picking montage sections
 * evenly, loading the montages for a creature type, and running the ability that ties player and
 * animal together. The plain fixture needs just two actors for the static helpers and the latent
 * action. The second builds a player with the ability granted and a dog with stub, board and
 * blackboard, then starts petting by broadcasting the dog's interaction event. From there the
 * ability does the work, and its effects are read from the dog's components and from the shared
 * log of recorded service calls.
 */
#include "Abilities/Pet/PetAbility.h"
#include "Abilities/Pet/PetDataLatentAction.h"
#include "Abilities/Pet/QuillstonePetSettings.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Animation/QuillstoneIKTarget.h"
#include "Animation/FairRandomSection.h"
#include "AI/BlackboardComponent.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "AIDoubles.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Characters/SimpleCharacter.h"
#include "CombatDoubles.h"
#include "Components/PlayerCombatComponent.h"
#include "Focusable/InteractableComponent.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/AnimSequence.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "VantrelAbilitySystemBlueprintLibrary.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Creatures/CreatureInterface.h"
#include "EngineTestFixture.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/Random.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace
{
// An animal whose creature type a test can change between calls; that type is the key under which
// the pet settings are looked up.
class APetTestAnimal : public ACharacter, public ICreatureInterface
{
    QS_CLASS(APetTestAnimal, ACharacter)
public:
    FName GetCreatureType() const override { return CreatureType; }
    FName CreatureType{"Dog"};
};

// Receives the latent action's result. Each broadcast adds an entry to Results, so their number
// tells whether an answer has arrived yet; Last keeps just the newest payload, a failed one
// included.
class UPetTestListener : public UObject
{
    QS_CLASS(UPetTestListener, UObject)
public:
    void Loaded(bool bSuccess, FPetLoadedData Data)
    {
        Results.push_back(bSuccess);
        Last = Data;
    }
    std::vector<bool> Results;
    FPetLoadedData Last;
};
} // namespace

// The interface is registered along with the class, so the class record names it too and not just
// the C++ base list.
QS_IMPLEMENT_CLASS(APetTestAnimal, "QuillstoneTests", [](auto& C) { C.template Interface<ICreatureInterface>(); })
QS_IMPLEMENT_CLASS(UPetTestListener, "QuillstoneTests")

namespace
{
// Adds nothing to its parent; it gives the settings and the granted ability one concrete class to
// agree on.
class UPetTestAbility : public UPetAbility
{
    QS_CLASS(UPetTestAbility, UPetAbility)
};
} // namespace

QS_IMPLEMENT_CLASS(UPetTestAbility, "QuillstoneTests")

namespace
{
class PetTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActor<ACharacter>();
        Animal = World()->SpawnActor<APetTestAnimal>();
        // The animal keeps its spawn rotation, so its forward is +X and its right is +Y. The
        // expected sides and vectors below depend on this.
        Animal->SetActorLocation(FVector(100, 0, 0));
    }
    // The player stands at the angle (degrees) around the animal, which faces +X.
    void PlacePlayerAt(double Degrees)
    {
        // Turns the angle into an offset of 100 units. For 90 degrees the offset is (0, 100, 0),
        // so the player lands at (100, 100, 0), on the animal's right.
        const double R = Degrees * 3.14159265358979323846 / 180.0;
        Player->SetActorLocation(Animal->GetActorLocation() + FVector(std::cos(R), std::sin(R), 0.0) * 100.0);
    }
    // The name matters as much as the sections: play history is kept per montage name, so montages
    // created under one name share it. Sections are named "0", "1" and so on.
    UAnimMontage* Montage(const char* Name, int32 Sections = 1)
    {
        auto* M = NewObject<UAnimMontage>(GetTransientPackage(), UAnimMontage::StaticClass(), FName(Name));
        for (int32 I = 0; I < Sections; ++I)
        {
            M->CompositeSections.push_back({FName(std::to_string(I))});
        }
        return M;
    }
    ACharacter* Player = nullptr;
    APetTestAnimal* Animal = nullptr;
};

TEST_F(PetTest, TheSideIsChosenByTheAnimalsForwardWithTheBoundariesOnTheSides)
{
    // The close rows lie one degree to either side of 45 and 135 degrees, so a shifted sector edge
    // flips one of them: 44 is Front but 46 is Right, 134 is Right but 136 is Back. The negative
    // angles check that the sign separates Left from Right.
    const struct
    {
        double Degrees;
        ESyncDirection Side;
    } Cases[] = {{180.0, ESyncDirection::Back},  {0.0, ESyncDirection::Front},   {90.0, ESyncDirection::Right}, {-90.0, ESyncDirection::Left},
                 {136.0, ESyncDirection::Back},  {134.0, ESyncDirection::Right}, {-134.0, ESyncDirection::Left}, {46.0, ESyncDirection::Right},
                 {44.0, ESyncDirection::Front}};
    for (const auto& Case : Cases)
    {
        PlacePlayerAt(Case.Degrees);
        EXPECT_EQ(UQuillstonePetSettings::GetSyncDirection(Player, Animal), Case.Side) << Case.Degrees;
    }
    // With the player on the animal's -X side, each expected vector is the facing that turns the
    // named side towards the player. Facing +Y, for example, puts -X on the animal's right hand,
    // so Right gives (0, 1, 0), while Back simply faces away along +X.
    PlacePlayerAt(180.0);
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(Player, Animal, ESyncDirection::Back).Equals(FVector(1, 0, 0), 1e-6));
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(Player, Animal, ESyncDirection::Front).Equals(FVector(-1, 0, 0), 1e-6));
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(Player, Animal, ESyncDirection::Left).Equals(FVector(0, -1, 0), 1e-6));
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(Player, Animal, ESyncDirection::Right).Equals(FVector(0, 1, 0), 1e-6));
    // Without a player there is no direction to work from, and the answer is the zero vector.
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(nullptr, Animal, ESyncDirection::Right).IsZero());
}

TEST_F(PetTest, FairSectionsPlayEverySectionOnceAndNeverRepeatTheLastAcrossARound)
{
    auto* Mesh = Player->GetMesh();
    // The picker is handed an anim instance and no character, while the history sits on the combat
    // component. A plain character has neither, so both are added by hand.
    Mesh->SetAnimInstance(NewObject<UAnimInstance>(Mesh));
    Player->AddComponentByClass(UTestPlayerCombat::StaticClass());
    const UAnimMontage* Three = Montage("Three", 3);
    // A fourth pick made without regard to the third would still differ from it two times in
    // three, so one seed proves little; 39 seeds make a lucky pass very unlikely.
    for (uint32 Seed = 1; Seed < 40; ++Seed)
    {
        FMath::SRand(Seed);
        // Each seed starts with an empty history. Otherwise the fourth pick of the previous seed
        // would count towards this one's first round, and the first three picks need not cover all
        // sections.
        Player->FindComponentByClass<UPlayerCombatComponent>()->SetSectionHistory({});
        std::vector<int32> Picked;
        for (int32 Round = 0; Round < 4; ++Round)
        {
            std::vector<int32> Candidates{0, 1, 2};
            // The result is a position in Candidates, not a section number, so it is looked up in
            // the list before it is recorded.
            const int32 Position = PickFairRandomIndex(Three, Mesh->GetAnimInstance(), Candidates, false);
            Picked.push_back(Candidates[size_t(Position)]);
        }
        // Three picks of three sections make one full round. The fourth opens the next round,
        // where every section is available again except that the one just played must not follow
        // itself.
        EXPECT_EQ(std::set<int32>(Picked.begin(), Picked.begin() + 3).size(), 3u) << Seed;
        EXPECT_NE(Picked[3], Picked[2]) << Seed;
    }
    // With a single section the no-repeat rule has to give way, or the second call would have
    // nothing left to return. Both montages are named One, so the second call meets the history of
    // the first.
    std::vector<int32> One{0};
    EXPECT_EQ(PickFairRandomIndex(Montage("One"), Mesh->GetAnimInstance(), One, true), 0);
    EXPECT_EQ(PickFairRandomIndex(Montage("One"), Mesh->GetAnimInstance(), One, true), 0);
}

TEST_F(PetTest, TheLatentActionFailsAtOnceForAnUnknownAnimalAndOtherwiseLoadsOnALaterFrame)
{
    auto* Listener = NewObject<UPetTestListener>();
    // Binding has to come before Activate, because a failure is broadcast inside that call and a
    // later listener would miss it.
    auto Bind = [&](UPetDataLatentAction* Action) {
        Action->OnPetDataLoaded.Add(TScriptDelegate<void(bool, FPetLoadedData)>::Create(Listener, FName("Loaded"), &UPetTestListener::Loaded));
    };
    // The settings hold no pet data for this type, so the action has nothing to load and answers
    // false without waiting for a frame.
    Animal->CreatureType = FName("Cat");
    UPetDataLatentAction* Unknown = UPetDataLatentAction::GetDirectionalPetData(World(), Player, Animal);
    Bind(Unknown);
    Unknown->Activate();
    EXPECT_THAT(Listener->Results, testing::ElementsAre(false));

    Animal->CreatureType = FName("Dog");
    FPetMontageData Dog;
    // Just the fallback pair is filled in. The directional and turn montages stay empty, so the
    // payload must report them as null and still count as a success.
    Dog.Fallback.PlayerMontage = TSoftObjectPtr<UAnimMontage>(Montage("FallbackPlayer"));
    Dog.Fallback.TargetMontage = TSoftObjectPtr<UAnimMontage>(Montage("FallbackDog"));
    ChangeDefaults<UQuillstonePetSettings>()->PerCreaturePetData[FName("Dog")] = Dog;
    // At 90 degrees the player is on the animal's right, which is the direction expected in the
    // payload.
    PlacePlayerAt(90.0);
    UPetDataLatentAction* Known = UPetDataLatentAction::GetDirectionalPetData(World(), Player, Animal);
    Bind(Known);
    Known->Activate();
    EXPECT_EQ(Listener->Results.size(), 1u) << "not inside the call";
    // One tick of the loop lets the load finish and the delegate fire; the earlier false stays
    // first in the list.
    Loop.TickSeconds(0.1);
    EXPECT_THAT(Listener->Results, testing::ElementsAre(false, true));
    EXPECT_EQ(Listener->Last.SyncDirection, ESyncDirection::Right);
    EXPECT_EQ(Listener->Last.PlayerMontage, nullptr);
    EXPECT_EQ(Listener->Last.PetMontage, nullptr);
    EXPECT_EQ(Listener->Last.PlayerFallbackMontage, Dog.Fallback.PlayerMontage.Get());
    EXPECT_EQ(Listener->Last.PetTurnsMontage, nullptr);
}
} // namespace

namespace
{
// The player pets a dog (a simple creature with an AI stub, a board and a blackboard) through its interaction.
class PetAbilityTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Doubles and pet settings are in place before the base set-up runs, so the world used
        // afterwards already works with them.
        FServiceDoubles::Install({UTestAIManager::StaticClass(), UTestActorStubSystem::StaticClass()},
                                 {UOstraAIManager::StaticClass(), UActorStubSystemInterface::StaticClass()});
        UQuillstonePetSettings* Settings = ChangeDefaults<UQuillstonePetSettings>();
        Settings->PetAbilityClass = TSoftClassPtr<UGameplayAbility>(UPetTestAbility::StaticClass());
        Settings->PerCreaturePetData[FName("Dog")] = FPetMontageData();
        FEngineTest::SetUp();
        // The call log is shared between tests. It is emptied before the actors spawn, so the
        // exact list expected later holds just what this test caused.
        DoubleCalls().clear();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        World()->GetFirstPlayerController()->Possess(Player);
        Player->SetActorLocation(FVector(0, 0, 50));
        Player->GetCapsuleComponent()->SetCapsuleSize(40.0f, 90.0f);
        PlayerStub = NewObject<UTestAIStub>(World(), nullptr, "PlayerStub");
        UTestStubComponent::AddTo(*Player, PlayerStub);
        Abilities = Player->GetAbilitySystemComponent();
        const FGameplayAbilitySpecHandle Handle = Abilities->GiveAbility(FGameplayAbilitySpec(UPetTestAbility::StaticClass()));
        // The test keeps the spec's primary instance and reads the petting state from it, across
        // one activation after another.
        Ability = Cast<UPetAbility>(Abilities->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());

        Board = NewObject<UTestAIBoard>(World());
        DogStub = NewObject<UTestAIStub>(World(), nullptr, "DogStub");
        DogStub->Board = Board;
        // The id comes back as the first half of each recorded interaction state, as in (42, 3).
        DogStub->Id = 42;
        FActorSpawnParameters Named;
        Named.Name = FName("Dog");
        // Spawning is held open so that the stub component is on the dog before its construction
        // finishes.
        Named.bDeferConstruction = true;
        Dog = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform(), Named);
        UTestStubComponent::AddTo(*Dog, DogStub);
        Dog->FinishSpawning(FTransform());
        Dog->SetCreatureType(FName("Dog"));
        Dog->SetActorLocation(FVector(100, 0, 10));
        Dog->GetCapsuleComponent()->SetCapsuleSize(20.0f, 30.0f);
        // A known movement mode to start from, so that restoring it can be told apart from any
        // other mode.
        Dog->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Walking);
        auto* Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
        // The blackboard belongs to the controller and is added before the controller takes the
        // dog.
        Blackboard = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
        Controller->Possess(Dog);
    }
    void TearDown() override
    {
        // The reverse of the set-up: the world goes first, while the doubles it uses are still
        // installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    std::vector<std::pair<uint32, uint8>>& InteractionStates() { return World()->GetSubsystem<UTestActorStubSystem>()->InteractionStates; }

    AQuillstonePlayerCharacter* Player = nullptr;
    UTestAIStub* PlayerStub = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UPetAbility* Ability = nullptr;
    UTestAIBoard* Board = nullptr;
    UTestAIStub* DogStub = nullptr;
    ASimpleCharacter* Dog = nullptr;
    UBlackboardComponent* Blackboard = nullptr;
};

TEST_F(PetAbilityTest, TheInteractionStartsThePettingWhichBlocksTagAbilitiesKeepsOthersAwayAndEndsOnACombatChange)
{
    // Puts a running reaction on the dog's board, so that starting the petting has something to
    // stop.
    Board->RunningReactionParamsType = FOstraAIParams_Reaction::StaticStruct();
    Dog->InteractableComponent->OnInteractionStarted.Broadcast();
    ASSERT_TRUE(Ability->IsActive());
    EXPECT_EQ(Ability->GetPetTarget(), Dog);
    EXPECT_EQ(Board->ReactionStops, 1);
    // The expected radius is smaller than the touching circle by a factor of 0.8. The span from
    // -40 to 120 gives a radius of (40 + 100 + 20) / 2 = 80 and a centre at 40, and 80 * 0.8 = 64
    // is what reaches the AI manager.
    EXPECT_EQ(Abilities->GetTagCount(TAG_Player_Input_BlockTagAbilities), 1);
    // Discs of 40 and 20 a hundred apart: the circle of 80 touching both, centred 40 along, at the player's height.
    EXPECT_THAT(DoubleCalls(), testing::ElementsAre("AIManager Circle 40 0 50 64 Dog"));

    Player->CombatComponent->Events.OnStateChanged.Broadcast(ECombatState::Idle);
    EXPECT_FALSE(Ability->IsActive()) << "any change cancels";
    EXPECT_EQ(Ability->GetPetTarget(), nullptr);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Player_Input_BlockTagAbilities), 0);
    EXPECT_EQ(DoubleCalls().back(), "AIManager Clear");
    Player->CombatComponent->Events.OnStateChanged.Broadcast(ECombatState::Active);

    Dog->SetCreatureType(FName("Cat"));
    Dog->InteractableComponent->OnInteractionStarted.Broadcast();
    EXPECT_FALSE(Ability->IsActive()) << "no pet data, no petting";
}

TEST_F(PetAbilityTest, WhilePettingThePlayersHandReachesForTheAnimalsMeshAndOtherwiseForItsOwnRoot)
{
    // One target object is asked before, during and after the petting, so its answer has to come
    // from the ability's present state and not from anything remembered.
    FQuillstoneIKTarget_Pet Target;
    EXPECT_EQ(Target.GetTargetTransform(Player).GetLocation(), Player->GetActorLocation()) << "no petting";
    Dog->InteractableComponent->OnInteractionStarted.Broadcast();
    ASSERT_TRUE(Ability->IsActive());
    EXPECT_EQ(Target.GetTargetTransform(Player).GetLocation(), Dog->GetMesh()->GetComponentLocation());
    EXPECT_EQ(Target.GetTargetTransform(Dog).GetLocation(), Dog->GetActorLocation()) << "the animal pets nothing";
    Player->CombatComponent->Events.OnStateChanged.Broadcast(ECombatState::Idle);
    ASSERT_FALSE(Ability->IsActive());
    EXPECT_EQ(Target.GetTargetTransform(Player).GetLocation(), Player->GetActorLocation());
}

TEST_F(PetAbilityTest, TheExclusionCircleIsTheLargerDiscWhenItHoldsTheOther)
{
    // In the first row the player reaches 100 + 40 = 140 from the dog, inside its 200; in the
    // second the dog reaches 100 + 20 = 120, inside the player's 150. The larger disc is then used
    // as it is, scaled by 0.8 to 160 and 120. The height stays the player's 50 even when the
    // circle is centred on the dog.
    const struct
    {
        float PlayerRadius;
        float DogRadius;
        const char* Call;
    } Cases[] = {{40.0f, 200.0f, "AIManager Circle 100 0 50 160 Dog"}, {150.0f, 20.0f, "AIManager Circle 0 0 50 120 Dog"}};
    Dog->InteractableComponent->OnInteractionStarted.Broadcast();
    ASSERT_TRUE(Ability->IsActive());
    for (const auto& Case : Cases)
    {
        // The half height of 200 is no less than either radius, as a capsule requires, so the
        // radii take effect as given.
        Player->GetCapsuleComponent()->SetCapsuleSize(Case.PlayerRadius, 200.0f);
        Dog->GetCapsuleComponent()->SetCapsuleSize(Case.DogRadius, 200.0f);
        Ability->UpdateExclusionCircle();
        EXPECT_EQ(DoubleCalls().back(), Case.Call);
    }
}

TEST_F(PetAbilityTest, ThePetStateSwitchesTheAnimalIntoTheInteractionAndRestoresItOnce)
{
    Dog->InteractableComponent->OnInteractionStarted.Broadcast();
    ASSERT_TRUE(Ability->IsActive());
    // Leaving before ever entering still reports state 0, but must not touch movement, since no
    // earlier values were saved.
    Ability->SetPetState(false);
    EXPECT_EQ(Dog->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking) << "nothing saved, nothing restored";
    EXPECT_THAT(InteractionStates(), testing::ElementsAre(std::pair<uint32, uint8>(42, 0)));

    const ECollisionEnabled Collision = Dog->GetCapsuleComponent()->GetCollisionEnabled();
    Ability->SetPetState(true);
    // The second call must not save again: it would store the custom mode and disabled collision
    // as the values to go back to, and the dog would stay stuck in them.
    Ability->SetPetState(true);
    EXPECT_EQ(InteractionStates().back(), (std::pair<uint32, uint8>(42, 3)));
    EXPECT_TRUE(Blackboard->GetValueAsBool(FName("IsInPetInteraction")));
    EXPECT_EQ(Blackboard->GetValueAsEnum(FName("APDesiredAbortMode")), 2);
    EXPECT_EQ(Dog->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Custom);
    EXPECT_EQ(Dog->GetCharacterMovement()->CustomMovementMode, 2);
    EXPECT_EQ(Dog->GetCapsuleComponent()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(DogStub->Focus.Get(), PlayerStub);
    // Counted after the switch, so the one extra entry comes from the tick alone.
    const size_t Circles = DoubleCalls().size();
    Loop.TickSeconds(0.1);
    EXPECT_EQ(DoubleCalls().size(), Circles + 1) << "the circle follows on the next tick";

    Ability->SetPetState(false);
    EXPECT_FALSE(Blackboard->GetValueAsBool(FName("IsInPetInteraction")));
    EXPECT_EQ(Dog->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_EQ(Dog->GetCharacterMovement()->CustomMovementMode, 0);
    EXPECT_EQ(Dog->GetCapsuleComponent()->GetCollisionEnabled(), Collision);
    EXPECT_EQ(DogStub->Focus.Get(), nullptr);
    // The first restore used up the saved values. A dog that has since begun to fall must keep
    // falling when the state is switched off again.
    Dog->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Falling);
    Ability->SetPetState(false);
    EXPECT_EQ(Dog->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Falling) << "restored once only";
}

TEST_F(PetAbilityTest, ACancelInTheMiddleOfTheInteractionLetsTheAnimalGo)
{
    Dog->InteractableComponent->OnInteractionStarted.Broadcast();
    ASSERT_TRUE(Ability->IsActive());
    // The petting is cancelled while the dog is still switched over, without a SetPetState(false)
    // first, so ending the ability has to undo the switch itself.
    Ability->SetPetState(true);
    Player->CombatComponent->Events.OnStateChanged.Broadcast(ECombatState::Active);
    EXPECT_FALSE(Ability->IsActive());
    EXPECT_EQ(Dog->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_NE(Dog->GetCapsuleComponent()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Blackboard->GetValueAsBool(FName("IsInPetInteraction")));
    EXPECT_EQ(InteractionStates().back(), (std::pair<uint32, uint8>(42, 0)));
}

TEST_F(PetAbilityTest, SectionsComeFairlyFromThePlayersHistoryAndClothSettlesInFiftySteps)
{
    Player->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Player->GetMesh()));
    Dog->InteractableComponent->OnInteractionStarted.Broadcast();
    ASSERT_TRUE(Ability->IsActive());
    auto* Montage = NewObject<UAnimMontage>(GetTransientPackage(), UAnimMontage::StaticClass(), FName("PetLoop"));
    EXPECT_EQ(Ability->GetFairRandomSectionNameFromMontage(Montage), NAME_None) << "no sections";
    EXPECT_EQ(Ability->GetFairRandomSectionNameFromMontage(nullptr), NAME_None);
    Montage->CompositeSections = {{FName("A")}, {FName("B")}, {FName("C")}};
    std::set<FName> Names;
    for (int32 Round = 0; Round < 3; ++Round)
    {
        Names.insert(Ability->GetFairRandomSectionNameFromMontage(Montage));
    }
    EXPECT_EQ(Names, (std::set<FName>{FName("A"), FName("B"), FName("C")}));
    // The third pick completes the round but does not clear it; all three sections stay marked as
    // used until another pick.
    EXPECT_EQ(Player->CombatComponent->GetSectionHistory().Used.at(FName("PetLoop")).size(), 3u);

    auto* Cloth = Cast<UChaosClothComponent>(Player->AddComponentByClass(UChaosClothComponent::StaticClass()));
    // The steps are counted as a difference, and no loop tick runs in between, so all fifty happen
    // inside the call. The render state is marked dirty once, not once per step.
    const int32 Ticks = Cloth->GetSimulationTickCount();
    Ability->SettlePlayerCloth();
    EXPECT_TRUE(Cloth->bTeleportAndResetPending);
    EXPECT_EQ(Cloth->GetSimulationTickCount(), Ticks + 50);
    EXPECT_EQ(Cloth->RenderStateDirtyCount, 1);
}
TEST_F(PetAbilityTest, ASynchronisedMontageNeedsGroundUnderItsFirstFrameWithinTheAnimalsHeight)
{
    Dog->InteractableComponent->OnInteractionStarted.Broadcast();
    ASSERT_TRUE(Ability->IsActive());
    // Changes the entry made in the set-up. Ground may now lie at most 10 units off.
    GetMutableDefault<UQuillstonePetSettings>()->PerCreaturePetData[FName("Dog")].AllowedRootHeightDifference = 10.0f;
    auto* Sequence = NewObject<UAnimSequence>(World());
    Sequence->SequenceLength = 1.0f;
    auto* Montage = NewObject<UAnimMontage>(World());
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
    const FVector Place =
        UVantrelAbilitySystemBlueprintLibrary::GetBoneWorldTransformFromMontage(Player, Montage, FName("camera_04"), 0.0, FName("root")).GetLocation();
    // The animal stands on the spot: the sweep passes through it.
    Dog->SetActorLocation(Place);
    // Even with the height check skipped, something has to be there to stand on, and the dog at
    // that spot does not count as ground.
    EXPECT_FALSE(Ability->CanPlaySyncedMontage(Montage, true)) << "no ground";

    AActor* Floor = World()->SpawnActor<AActor>();
    auto* Box = Cast<UBoxComponent>(Floor->AddComponentByClass(UBoxComponent::StaticClass()));
    Box->SetBoxExtent(FVector(200, 200, 10));
    Floor->SetRootComponent(Box);
    // 5 is within the allowed 10 and 30 is not, unless the skip flag lifts the height limit.
    const struct
    {
        double Below;
        bool bSkip;
        bool bPlayable;
    } Cases[] = {{5.0, false, true}, {30.0, false, false}, {30.0, true, true}};
    for (const auto& Case : Cases)
    {
        // The box reaches 10 above its centre, so lowering the centre by Below + 10 puts its top
        // exactly Below units under the place.
        Box->SetWorldLocation(Place - FVector(0, 0, Case.Below + 10.0));
        EXPECT_EQ(Ability->CanPlaySyncedMontage(Montage, Case.bSkip), Case.bPlayable) << Case.Below << (Case.bSkip ? " skipped" : "");
    }
    EXPECT_FALSE(Ability->CanPlaySyncedMontage(nullptr, true));
}
} // namespace

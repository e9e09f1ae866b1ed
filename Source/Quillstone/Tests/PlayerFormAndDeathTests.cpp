// The player's forms (policy, time of day, the vampire tag), its vampire state as the other subsystems ask it, and
// its death and resurrection.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/Pet/PetAbility.h"
#include "Abilities/Pet/QuillstonePetSettings.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/PlayerDeathAnimationLoader.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Characters/SimpleCharacter.h"
#include "EngineTestFixture.h"
#include "Framework/GameModeBase.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "BloodBarComponent.h"
#include "GameFramework/QuillstonePlayerStateBase.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/GameInstance.h"
#include "GameFrameworkDoubles.h"
#include "Object/ClassRegistration.h"
#include "QSSystemBlueprintFunctionLibrary.h"
#include "QuestSystemDouble.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "VampireAttributeSet.h"
#include "VampireHungerSubsystem.h"
#include "VantrelVampireHungerSettings.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldTags.h"

#include <gtest/gtest.h>

namespace
{
// Records the form events in their order.
class ARecordingPlayer : public AQuillstonePlayerCharacter
{
    QS_CLASS(ARecordingPlayer, AQuillstonePlayerCharacter)
public:
    void OnBeforeBecomingHuman() override { Events.push_back("BeforeHuman"); }
    void OnBeforeBecomingVampire() override { Events.push_back("BeforeVampire"); }
    std::vector<FString> Events;
};
} // namespace

QS_IMPLEMENT_CLASS(ARecordingPlayer, "QuillstoneTests")

namespace
{
// Swaps the clock and the quest service for doubles, so a test sets day or night through Clock()
// and reads or plants the stored policy through Facts(). Forms collects the changes announced by
// players made with Spawn().
class PlayerFormTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the engine starts and come out after it has shut down, so the
        // game instance that Clock() and Facts() search lives wholly between the two. The lists
        // pair up by position: the clock double with the time interface, the quest double with the
        // quest interface.
        FServiceDoubles::Install({UTestTimeSystem::StaticClass(), UTestQuestSystem::StaticClass()},
                                 {UTimeSystemInterface::StaticClass(), UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestTimeSystem* Clock() const { return World()->GetGameInstance()->GetSubsystem<UTestTimeSystem>(); }
    UFactsDB* Facts() const { return World()->GetGameInstance()->GetSubsystem<UTestQuestSystem>()->Facts; }
    ARecordingPlayer* Spawn()
    {
        ARecordingPlayer* Player = World()->SpawnActor<ARecordingPlayer>();
        // The handler is added once SpawnActor has returned, so a form chosen during begin play
        // does not reach Forms; later changes do. It writes to this fixture, which therefore has
        // to outlive the player.
        Player->GetEvents().OnFormChanged.AddLambda([this](EPlayerFormState Form) { Forms.push_back(Form); });
        return Player;
    }
    int32 Count(const AQuillstonePlayerCharacter* Player, FGameplayTag Tag) const { return Player->GetAbilitySystemComponent()->GetTagCount(Tag); }
    std::vector<EPlayerFormState> Forms;
};
} // namespace

TEST_F(PlayerFormTest, TheTimeOfDayChoosesTheFormAndTheTagDrivesFormAndItsEvent)
{
    // Set before the spawn, because begin play already picks the form from the clock.
    Clock()->bDay = false;
    ARecordingPlayer* Player = Spawn();
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Vampire);
    EXPECT_TRUE(Player->IsVampire());
    EXPECT_EQ(Count(Player, TAG_Player_IsHuman), 0);

    // The phase passed in decides, not the clock: bDay is still false here, yet phase 1 turns the
    // player Human.
    Player->ApplyFormForPhase(1);
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Human);
    EXPECT_FALSE(Player->IsVampire());
    EXPECT_EQ(Count(Player, TAG_Player_IsHuman), 1);
    // Begin play applies the form, then again as it restores the policy; the change clears both counts.
    EXPECT_EQ(Player->Events, (std::vector<FString>{"BeforeVampire", "BeforeVampire", "BeforeHuman"}));

    // A phase that is neither day nor night changes nothing.
    Player->ApplyFormForPhase(0);
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Human);
    // The form follows the tag, whoever sets it.
    Player->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Vampire);
    // Phase 1 adds Human, phase 0 nothing and the tag Vampire. The Vampire form from the spawn is
    // absent because the handler was not attached yet.
    EXPECT_EQ(Forms, (std::vector<EPlayerFormState>{EPlayerFormState::Human, EPlayerFormState::Vampire}));
}

TEST_F(PlayerFormTest, AForcedFormHoldsThroughDayAndNightAndTheFactKeepsTheLastPolicy)
{
    ARecordingPlayer* Player = Spawn();
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Human);
    Player->SetFormSelectionPolicy(EPlayerFormSelectionPolicy::ForceVampire);
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Vampire);
    // The fact stores the policy as its enum number, not the form: 0 is BasedOnTimeOfDay, 1
    // ForceHuman and 2 ForceVampire. Further down it is 0 while the form is Vampire. Begin play
    // reads the number back, so renumbering the enum would change what a stored fact means.
    EXPECT_EQ(Facts()->FactGetInt(TAG_System_Player_Form), 2);
    Player->ApplyFormForPhase(1);
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Vampire);

    Player->SetFormSelectionPolicy(EPlayerFormSelectionPolicy::ForceHuman);
    EXPECT_EQ(Facts()->FactGetInt(TAG_System_Player_Form), 1);
    Player->ApplyFormForPhase(2);
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Human);

    // Back to the time of day: the current phase applies at once.
    Clock()->bDay = false;
    Player->SetFormSelectionPolicy(EPlayerFormSelectionPolicy::BasedOnTimeOfDay);
    EXPECT_EQ(Facts()->FactGetInt(TAG_System_Player_Form), 0);
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Vampire);
}

TEST_F(PlayerFormTest, BeginPlayRestoresAForcedFormFromTheFact)
{
    // The fact has to be there before the spawn, since begin play is what reads it. The clock is
    // left at its default, which gave Human in the test above, so Vampire can only come from the
    // fact.
    Facts()->FactSetInt(TAG_System_Player_Form, int32(EPlayerFormSelectionPolicy::ForceVampire));
    ARecordingPlayer* Player = Spawn();
    EXPECT_EQ(Player->GetForm().Policy, EPlayerFormSelectionPolicy::ForceVampire);
    EXPECT_EQ(Player->GetForm().Form, EPlayerFormState::Vampire);
}

namespace
{
// The game's player state, whose blood bar the player takes at begin play.
class AVampireStateGameMode : public AGameModeBase
{
    QS_CLASS(AVampireStateGameMode, AGameModeBase)
public:
    AVampireStateGameMode() { PlayerStateClass = AQuillstonePlayerStateBase::StaticClass(); }
};

class UVampireStatePetAbility : public UPetAbility
{
    QS_CLASS(UVampireStatePetAbility, UPetAbility)
};
} // namespace

QS_IMPLEMENT_CLASS(AVampireStateGameMode, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UVampireStatePetAbility, "QuillstoneTests")

namespace
{
// A vampire player, possessed before its begin play as the game mode spawns it, with four segments of 100 blood on
// its state's bar, the hunger service bound to it, and a dog it may pet.
class PlayerVampireStateTest : public FEngineTest
{
protected:
    // The game option names the mode by its registered package and its class name without the
    // leading A, so a change of the class name or of the package in QS_IMPLEMENT_CLASS needs the
    // same change here.
    FString GetMapUrl() const override { return "/Game/Maps/Empty?game=/Script/QuillstoneTests.VampireStateGameMode"; }
    void SetUp() override
    {
        // Settings are changed before the engine starts, so code that reads them at start-up
        // already sees these values. The key 4 matches the segment count given to the bar below,
        // and the "Dog" key matches the creature type given to the dog.
        ChangeDefaults<UVantrelVampireHungerSettings>()->HungerPerBloodSegments[4] = FBloodBarVampireHungerSegments{2.0f, 1.0f};
        UQuillstonePetSettings* Pets = ChangeDefaults<UQuillstonePetSettings>();
        Pets->PetAbilityClass = TSoftClassPtr<UGameplayAbility>(UVampireStatePetAbility::StaticClass());
        Pets->PerCreaturePetData[FName("Dog")] = FPetMontageData();
        FEngineTest::SetUp();
        // Deferred spawning leaves room to possess the player before FinishSpawning runs its begin
        // play. By then the controller's player state, and with it the blood bar, can be found; a
        // plain SpawnActor would begin play without either.
        Player = World()->SpawnActorDeferred<AQuillstonePlayerCharacter>(nullptr, FTransform());
        World()->GetFirstPlayerController()->Possess(Player);
        Player->FinishSpawning(FTransform());
        Abilities = Player->GetAbilitySystemComponent();
        Abilities->GiveAbility(FGameplayAbilitySpec(UVampireStatePetAbility::StaticClass()));
        Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
        Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodPerSegmentAttribute(), 100.0f);
        Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodSegmentCountAttribute(), 4.0f);
        // With no permanent damage the full bar is simply 100 per segment times 4 segments, the
        // 400 the tests expect.
        Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodPermDamageAttribute(), 0.0f);
        Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodSegmentsAtNightStartAttribute(), 2.5f);
        Hunger()->BindToPlayerBlood(World());
        Development()->SetupPlayerPawn(Player);
        Dog = World()->SpawnActor<ASimpleCharacter>();
        Dog->SetCreatureType(FName("Dog"));
    }
    UVampireHungerSubsystem* Hunger() const { return GameInstance()->GetSubsystem<UVampireHungerSubsystem>(); }
    UCharacterDevelopmentSubsystem* Development() const { return GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>(); }
    void SetBlood(float Blood) const { Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodAttribute(), Blood); }

    AQuillstonePlayerCharacter* Player = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    ASimpleCharacter* Dog = nullptr;
};
} // namespace

TEST_F(PlayerVampireStateTest, TheBloodAndTheHungerAreTheBarsAndTheHungerServicesEverywhereTheyAreAsked)
{
    ASSERT_TRUE(Dog->CanBePetted());
    struct FCase
    {
        float Blood;
        float Fraction;
        bool bHungerHigh;
    };
    // Each fraction is the blood over 400, and all four are exact in binary, so EXPECT_EQ is
    // enough. Hunger is not high at 200, which is two segments, but it is at 100, which is one.
    for (const FCase& Case : {FCase{400.0f, 1.0f, false}, FCase{200.0f, 0.5f, false}, FCase{100.0f, 0.25f, true}, FCase{0.0f, 0.0f, true}})
    {
        SCOPED_TRACE(Case.Blood);
        SetBlood(Case.Blood);
        EXPECT_EQ(Player->GetBloodBarLength(), 400.0f);
        EXPECT_EQ(Player->GetBloodFraction(), Case.Fraction);
        EXPECT_EQ(Player->GetBloodSegmentsAtNightStart(), 2.5f);
        EXPECT_EQ(Player->IsHungerHigh(), Case.bHungerHigh);
        // What the other subsystems ask of the player.
        EXPECT_EQ(UQSSystemBlueprintFunctionLibrary::GetMaxPlayerBlood(World()), 400.0f);
        EXPECT_EQ(Development()->GetVampireStateBloodFill(), Case.Fraction);
        EXPECT_EQ(Development()->GetVampireStateNightStartSegments(), 2.5f);
        EXPECT_EQ(Development()->GetVampireStateBloodBarLength(), 400.0f);
        // The prompt and the risk must change together with the hunger: at 200 blood the dog
        // offers petting with no risk, at 100 it offers the hunger prompt with MaxHunger.
        EXPECT_EQ(Dog->InteractableComponent->GetPrompt().GetKey(), Case.bHungerHigh ? "GiveInToTheHunger" : "PetInteractionPrompt");
        EXPECT_EQ(Dog->InteractableComponent->GetInteractionRiskType(), Case.bHungerHigh ? EInteractionRiskType::MaxHunger : EInteractionRiskType::None);
    }
}

TEST_F(PlayerVampireStateTest, ABarOfNoSegmentsAndABarThatIsGoneAnswerNoBlood)
{
    SetBlood(100.0f);
    // The maximum becomes 100 times 0 after the blood was set to 100, so dividing one by the other
    // has no usable result; the fraction has to be answered as 0 without it.
    Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodSegmentCountAttribute(), 0.0f);
    EXPECT_EQ(Player->GetBloodBarLength(), 0.0f);
    EXPECT_EQ(Player->GetBloodFraction(), 0.0f) << "a maximum of 0 is an empty bar";

    Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodSegmentCountAttribute(), 4.0f);
    // Proves the bar is whole again, so the zeros below come from the destroyed component and not
    // from the segment count.
    ASSERT_EQ(Player->GetBloodBarLength(), 400.0f);
    Cast<AQuillstonePlayerStateBase>(World()->GetFirstPlayerController()->PlayerState)->BloodBar->DestroyComponent();
    EXPECT_EQ(Player->GetBloodBarLength(), 0.0f);
    EXPECT_EQ(Player->GetBloodFraction(), 0.0f);
    EXPECT_EQ(UQSSystemBlueprintFunctionLibrary::GetMaxPlayerBlood(World()), 0.0f);
}

TEST_F(PlayerVampireStateTest, APlayerWithoutTheStatesBarHasNoBloodButTheHungerIsTheServices)
{
    // Spawned without being possessed, so it has no player state to take a bar from, while the
    // fixture's player keeps its own.
    auto* Alone = World()->SpawnActor<AQuillstonePlayerCharacter>();
    EXPECT_EQ(Alone->GetBloodBarLength(), 0.0f);
    EXPECT_EQ(Alone->GetBloodFraction(), 0.0f);
    EXPECT_EQ(Alone->GetBloodSegmentsAtNightStart(), 0.0f) << "no vampire set on its ability system";
    // Writes to the fixture's player, not to Alone: the hunger service is bound to that one, and
    // Alone only passes its answer on.
    SetBlood(0.0f);
    EXPECT_TRUE(Alone->IsHungerHigh()) << "the hunger is the service's, whoever asks";
}

namespace
{
// Drives death and resurrection through the dead tag alone: SetDead changes its count, and the
// player reacts with its flag, the montage and the announcements kept in Events.
class PlayerDeathTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        Anim = NewObject<UAnimInstance>(Player->GetMesh());
        Player->GetMesh()->SetAnimInstance(Anim);
        auto* Sequence = NewObject<UAnimSequence>(World());
        // One second long, so that the five-second update in the montage test runs well past the
        // end.
        Sequence->SequenceLength = 1.0f;
        Player->DeathAnimations = NewObject<UPlayerDeathAnimationLoader>(World());
        // The loader is replaced after the spawn and given just a fallback, so the death montage
        // is built from this sequence.
        Player->DeathAnimations->FallbackAnimation = Sequence;
        Player->GetEvents().OnPlayerDied.AddLambda([this] { Events.push_back("Died"); });
        Player->GetEvents().OnPlayerResurrected.AddLambda([this] { Events.push_back("Resurrected"); });
    }
    // Sets the count outright instead of adding to it, so repeated calls do not pile up and one
    // SetDead(false) is enough to resurrect.
    void SetDead(bool bDead) const { Player->GetAbilitySystemComponent()->SetLooseGameplayTagCount(TAG_Character_State_Dead, bDead ? 1 : 0); }
    AQuillstonePlayerCharacter* Player = nullptr;
    UAnimInstance* Anim = nullptr;
    std::vector<FString> Events;
};
} // namespace

TEST_F(PlayerDeathTest, DeathHoldsADynamicOverrideMontageAndResurrectionStopsIt)
{
    const FName Profile = Player->GetCapsuleComponent()->GetCollisionProfileName();
    SetDead(true);
    UAnimMontage* Montage = Player->GetDeathMontage();
    ASSERT_NE(Montage, nullptr);
    ASSERT_EQ(Montage->SlotAnimTracks.size(), 1u);
    EXPECT_EQ(Montage->SlotAnimTracks[0].SlotName, FName("Override"));
    EXPECT_FLOAT_EQ(Montage->BlendIn.GetBlendTime(), 0.25f);
    // Auto blend-out would let the montage fade at the end of its sequence; with it off, the pose
    // is still held after the long update below.
    EXPECT_FALSE(Montage->bEnableAutoBlendOut);
    EXPECT_TRUE(Montage->bEnableRootMotionTranslation);
    EXPECT_TRUE(Montage->bEnableRootMotionRotation);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Montage));
    EXPECT_TRUE(Player->IsPlayerDeadFlagSet());
    // No ragdoll, no collision change.
    EXPECT_EQ(Player->GetCapsuleComponent()->GetCollisionProfileName(), Profile);
    EXPECT_FALSE(Player->GetMesh()->IsSimulatingPhysics());

    // Long past its end the montage still holds the pose.
    Anim->UpdateAnimation(5.0f, false);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Montage));

    SetDead(false);
    EXPECT_EQ(Player->GetDeathMontage(), nullptr);
    EXPECT_FALSE(Anim->Montage_IsPlaying(Montage));
    EXPECT_FALSE(Player->IsPlayerDeadFlagSet());
    EXPECT_EQ(Events, (std::vector<FString>{"Died", "Resurrected"}));
}

TEST_F(PlayerDeathTest, DisabledDeathMontagesStillMarkTheDeathAndAnnounceBoth)
{
    // The tag is in place before the death, so the player finds it as it dies and skips the
    // montage. The dead flag and both events must not depend on a montage having played.
    Player->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Player_DisableDeathMontages);
    SetDead(true);
    EXPECT_EQ(Player->GetDeathMontage(), nullptr);
    EXPECT_EQ(Anim->GetCurrentActiveMontage(), nullptr);
    EXPECT_TRUE(Player->IsPlayerDeadFlagSet());
    SetDead(false);
    EXPECT_FALSE(Player->IsPlayerDeadFlagSet());
    EXPECT_EQ(Events, (std::vector<FString>{"Died", "Resurrected"}));
}

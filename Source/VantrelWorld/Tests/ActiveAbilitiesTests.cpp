/*
 * These tests drive the world subsystem that picks a focus target, fills two ability slots and
 * turns slot input into held activations, and then the Elderwake ability's montage choice, range
 * and end report. The fixture possesses a pawn with its own ability system, and targets are actors
 * mirrored as tagged elements in the spatial subsystem, which is where the target search finds
 * them. Time moves only through Step, so a check without a step before it proves that the change
 * was immediate. State builds up within a test: tags, granted abilities and earlier stubs stay in
 * force for the later checks.
 */
#include "UISystem/Widgets/HoldButtonWidget.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "ActiveAbilities/ActiveAbilitiesWorldSubsystem.h"
#include "ActiveAbilities/ElderwakeActivationAbility.h"
#include "ActiveAbilities/WorldActivationAbilitySlot.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "FocusTestTypes.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/PlayerController.h"
#include "Interactable/AbilityBasedQuestInteractionActor.h"
#include "Input/InputActionValue.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelFocusConfig.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldSettings.h"

#include <gmock/gmock.h>

namespace
{
class AActiveTestPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AActiveTestPawn, APawn)
public:
    AActiveTestPawn()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// A world ability that any target takes.
class UActiveTestAbility : public UFocusAbilityBase
{
    // It refuses only a null target and leaves both outcome parameters as the caller set them, so
    // whether a slot is usable depends on the grant, the configured list and the target, not on
    // cost or range.
    QS_CLASS(UActiveTestAbility, UFocusAbilityBase)
public:
    bool CanBeActivated(AActor*, AActor* Target, EAbilityActivationOutcome&, EAbilityCostOutcomeMask&) const override { return Target != nullptr; }
};
class UActiveTestHoldAbility : public UActiveTestAbility
{
    QS_CLASS(UActiveTestHoldAbility, UActiveTestAbility)
public:
    // Set in the constructor, the flag is already on the class default object, so it can be read
    // before any instance of the ability exists.
    UActiveTestHoldAbility() { bNeedsHoldToActivate = true; }
};

// An actor stub's element as the layer sees it.
class UActiveTestStub : public UObject, public IOstraSpatialElementProxyInterface
{
    // The actor is held weakly, so an element can outlive it. After the actor is destroyed the
    // element answers with the origin as its location and with no actor, instead of reading a dead
    // object.
    QS_CLASS(UActiveTestStub, UObject)
public:
    FVector GetProxyLocation() const override { return Actor.IsValid() ? Actor->GetActorLocation() : FVector(); }
    FVector GetProxyExtent() const override { return FVector(1.0); }
    UObject* GetProxyObject() const override { return const_cast<UActiveTestStub*>(this); }
    AActor* GetProxyActor() const override { return Actor.Get(); }
    TWeakObjectPtr<AActor> Actor;
};

class AElderwakeTestHero : public ACharacter, public IAbilitySystemInterface
{
    // A character rather than a plain pawn, because the montage test needs the skeletal mesh that
    // carries the anim instance.
    QS_CLASS(AElderwakeTestHero, ACharacter)
public:
    AElderwakeTestHero() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// Counts the script's interaction event.
class UElderwakeTestAbility : public UElderwakeActivationAbility
{
    QS_CLASS(UElderwakeTestAbility, UElderwakeActivationAbility)
public:
    // Lives on the ability instance, so it keeps counting over several activations of that same
    // instance.
    int32 Executed = 0;

protected:
    void NotifyOnInteractionExecute() override { ++Executed; }
};

class ActiveAbilitiesTest : public FFocusWorldTest
{
protected:
    void SetUp() override
    {
        // The player is spawned and possessed before the subsystem is told that play began, and
        // the config is in place before the first step. The range of 3000 takes in each stub these
        // tests place, the farthest being 1000 away, so angle and distance decide and not the
        // range limit.
        FFocusWorldTest::SetUp();
        Player = World()->SpawnActor<AActiveTestPawn>();
        World()->GetFirstPlayerController()->Possess(Player);
        Subsystem()->OnWorldBeginPlay(*World());
        Config = NewObject<UVantrelFocusConfig>(World());
        Config->FocusTargetRange = 3000.0f;
        Subsystem()->ActiveAbilitiesConfig = Config;
        Step(1.0f / 60.0f);
    }
    UActiveAbilitiesWorldSubsystem* Subsystem() const { return World()->GetSubsystem<UActiveAbilitiesWorldSubsystem>(); }
    AActor* Stub(const FVector& Location)
    {
        // Makes an actor and a separate element that stands for it, filed under the actor stub
        // layer's tag. The returned actor is what the subsystem is expected to name as its target,
        // not the element.
        AActor* Actor = SpawnOwner(Location, FVector(10));
        auto* Element = NewObject<UActiveTestStub>(World());
        Element->Actor = Actor;
        World()->GetSubsystem<UOstraSpatialSubsystem>()->AddProxyElement(Element, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag()));
        return Actor;
    }
    AActiveTestPawn* Player = nullptr;
    UVantrelFocusConfig* Config = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(AActiveTestPawn, "VantrelWorldTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UActiveTestAbility, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(UActiveTestHoldAbility, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(AElderwakeTestHero, "VantrelWorldTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UElderwakeTestAbility, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(UActiveTestStub, "VantrelWorldTests", [](auto& C) { C.template Interface<IOstraSpatialElementProxyInterface>(); })

TEST_F(ActiveAbilitiesTest, TheTargetIsStraightAheadBeforeNearerOnesOffTheViewAndNeverBeyondTheCone)
{
    // Here c is the cosine of the angle between the view, along +X, and the direction to the stub.
    // Far wins from 1000 away against a stub about 424 away, because being exactly on the view
    // line costs nothing however long the distance.
    AActor* Far = Stub(FVector(1000, 0, 0));
    Stub(FVector(300, 300, 0)); // 45 degrees off: c = 0.707, a poor score
    Stub(FVector(200, 240, 0)); // 50 degrees off: never
    EXPECT_EQ(Subsystem()->FindBestTarget(), Far) << "c = 1 scores 0 at any distance";
    Far->Destroy();
    // The world ticks once without Far before the next search. The two stubs off the view stay in
    // the layer and take part in it.
    Step(1.0f / 60.0f);
    // (100, 50) and (200, 100) both lie about 26.6 degrees off the view, c = 0.894, so only
    // distance, about 112 against 224, can separate them. The 45 degree stub left from before
    // loses to both.
    AActor* Near = Stub(FVector(100, 50, 0));
    Stub(FVector(200, 100, 0));
    EXPECT_EQ(Subsystem()->FindBestTarget(), Near) << "of two at the same angle the nearer";
}

TEST_F(ActiveAbilitiesTest, FocusModeFindsTheTargetAndASlotTwoAbilityAloneLandsInSlotOne)
{
    // Target, configured ability and grant are all ready before the first step, so the missing
    // focus tag is the only thing that can keep the target empty there.
    AActor* Target = Stub(FVector(500, 0, 0));
    Config->WorldActivatedAbilitiesSlot2 = {UActiveTestAbility::StaticClass()};
    Player->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UActiveTestAbility::StaticClass()));
    std::vector<AActor*> Announced;
    Subsystem()->ActiveAbilityWorldTargetStateChanged.AddLambda([&Announced](AActor* Actor) { Announced.push_back(Actor); });
    Step(1.0f / 60.0f);
    EXPECT_EQ(Subsystem()->CurrentAbilityTarget.Get(), nullptr) << "not in focus mode";

    Player->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Focus.GetTag());
    Step(1.0f / 60.0f);
    EXPECT_EQ(Subsystem()->CurrentAbilityTarget.Get(), Target);
    // The first slot object takes the lone ability but keeps index 2, the list it came from, so
    // position and number can differ. Code that handles slots must not derive one from the other.
    EXPECT_TRUE(Subsystem()->Slot1Ability->bCanBeActivated);
    EXPECT_EQ(Subsystem()->Slot1Ability->SlotIndex, 2) << "keeps its number";
    EXPECT_EQ(Subsystem()->Slot2Ability->SlotAbility, nullptr);
    EXPECT_THAT(Announced, testing::ElementsAre(Target));

    // Both lists usable: each in its own slot.
    Config->WorldActivatedAbilitiesSlot1 = {UActiveTestHoldAbility::StaticClass()};
    Player->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UActiveTestHoldAbility::StaticClass()));
    // Called directly instead of waiting for a step. Since it changes the slots it announces the
    // unchanged target again, which is the second Target in the last expectation of this test.
    Subsystem()->RefreshAvailableAbilities(false);
    EXPECT_EQ(Subsystem()->Slot1Ability->SlotIndex, 1);
    EXPECT_EQ(Subsystem()->Slot2Ability->SlotIndex, 2);
    EXPECT_TRUE(Subsystem()->Slot1Ability->bNeedsHoldToActivate);

    // A hold button shown for the slot ticks while the slot's input is held.
    auto* Button = NewObject<UHoldButtonWidget>(World());
    // The button must know its provider before the input arrives, as it is the slot, not the
    // button, that receives the press.
    Button->SetButtonHoldInterfaceProvider(Subsystem()->Slot1Ability);
    // The second argument is the slot number. A value of 1.0 presses and 0.0 releases.
    Subsystem()->OnSlotInput(FInputActionValue(1.0f), 1);
    EXPECT_TRUE(Button->IsTickingHold());
    Subsystem()->OnSlotInput(FInputActionValue(0.0f), 1);
    EXPECT_FALSE(Button->IsTickingHold());

    // A hold released early activates nothing; the whole hold does, once.
    int32 Began = 0;
    int32 Ended = 0;
    // Hooked up after the button's press and release above, so that earlier hold is not in the
    // counts and both start from 0.
    Subsystem()->Slot1Ability->SetHoldCallbacks(IButtonHoldInterface::FHoldCallback::CreateLambda([&Began] { ++Began; }),
                                                IButtonHoldInterface::FHoldCallback::CreateLambda([&Ended] { ++Ended; }));
    Subsystem()->OnSlotInput(FInputActionValue(0.2f), 1);
    EXPECT_EQ(Began, 0) << "below the pressed magnitude";
    Subsystem()->OnSlotInput(FInputActionValue(1.0f), 1);
    EXPECT_EQ(Began, 1);
    // A quarter of a second takes the progress past 0.4 but not to the end, so the release that
    // follows is an early one.
    Step(0.25f);
    EXPECT_GT(Subsystem()->Slot1Ability->GetHoldProgress(), 0.4f);
    Subsystem()->OnSlotInput(FInputActionValue(0.0f), 1);
    EXPECT_EQ(Ended, 1);
    // Had the released hold kept running, it would now stand at 0.25 + 0.5 = 0.75 s, longer than
    // the 0.6 s that completes a hold below. The ability staying inactive shows that the release
    // really stopped it.
    Step(0.5f);
    EXPECT_FALSE(Player->AbilitySystem->FindAbilitySpecFromClass(UActiveTestHoldAbility::StaticClass())->IsActive());
    Subsystem()->OnSlotInput(FInputActionValue(1.0f), 1);
    // Two steps of 0.3 s finish the hold with the input still down. No release is sent, so the
    // second Ended can only come from completion.
    Step(0.3f, 2);
    EXPECT_EQ(Began, 2);
    EXPECT_EQ(Ended, 2) << "the completed hold ends too";

    // Blocking interactions clears the target at once.
    Player->AbilitySystem->AddLooseGameplayTag(TAG_Player_Input_BlockInteractions.GetTag());
    // No step lies between adding the tag and this check, so the clearing has to follow from the
    // tag change itself and not from the next tick.
    EXPECT_EQ(Subsystem()->CurrentAbilityTarget.Get(), nullptr);
    EXPECT_THAT(Announced, testing::ElementsAre(Target, Target, nullptr)) << "the refresh that changed the slots announced too";
}

TEST(ElderwakeMontages, TheMontageFollowsTheCombatModeAndTheWeaponsSubtype)
{
    // Needs no world: the paths name assets that are never loaded, and only the package name of
    // the chosen soft pointer is compared.
    auto* Ability = NewObject<UElderwakeActivationAbility>(GetTransientPackage());
    Ability->AbilityMontageSwordEquipped = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/A/SwordEquipped"));
    Ability->InCombatAbilityMontageSword = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/A/CombatSword"));
    Ability->InCombatAbilityMontagePlank = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/A/CombatPlank"));
    Ability->AbilityMontageHandToHand = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/A/HandToHand"));
    auto* Swordlike = NewObject<UItemWeaponDataAsset>(GetTransientPackage());
    Swordlike->WeaponType = EItemWeaponSubtype::Swordlike;
    auto* Long = NewObject<UItemWeaponDataAsset>(GetTransientPackage());
    Long->WeaponType = EItemWeaponSubtype::Long;
    // In sword mode only a Swordlike weapon changes the choice, to the plank montage; a Long
    // weapon and none at all both give the combat sword. Outside it only a Long weapon gives the
    // sword montage, while Swordlike and none both fall back to hand to hand.
    struct FCase
    {
        bool bSwordMode;
        const UItemBaseDataAsset* Weapon;
        const char* Expected;
    } Cases[] = {{true, Swordlike, "/Game/A/CombatPlank"}, {true, Long, "/Game/A/CombatSword"}, {true, nullptr, "/Game/A/CombatSword"},
                 {false, Swordlike, "/Game/A/HandToHand"}, {false, Long, "/Game/A/SwordEquipped"}, {false, nullptr, "/Game/A/HandToHand"}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Ability->ChooseMontage(Case.bSwordMode, Case.Weapon).GetLongPackageName(), Case.Expected) << Case.bSwordMode;
    }
    EXPECT_TRUE(Ability->ActivationBlockedTags.HasTagExact(TAG_Player_IsVampire.GetTag()));
}

TEST_F(ActiveAbilitiesTest, ElderwakesRangeIsItsOverrideElseTheDistanceOfItsTargetsRangeClass)
{
    // The range class picks an entry by its place in this list: Close takes the first, 120,
    // Farther the fourth, 500, and FartherThanFarthest the last, 1200.
    ChangeDefaults<UVantrelWorldSettings>()->InteractionRanges = {120.0f, 200.0f, 350.0f, 500.0f, 800.0f, 1200.0f};
    auto* Target = World()->SpawnActor<AAbilityBasedQuestInteractionActor>();
    ASSERT_NE(Target->InteractableComponent, nullptr);
    auto* Ability = NewObject<UElderwakeActivationAbility>(World());
    struct FCase
    {
        // Only a value above zero overrides. With -5 the target's class still decides and gives
        // 1200, while 650 beats the 120 that Close would give.
        float Override;
        EInteractionRange Range;
        float Expected;
    } Cases[] = {{0.0f, EInteractionRange::Close, 120.0f}, {0.0f, EInteractionRange::Farther, 500.0f},
                 {-5.0f, EInteractionRange::FartherThanFarthest, 1200.0f}, {650.0f, EInteractionRange::Close, 650.0f}};
    for (const FCase& Case : Cases)
    {
        Ability->AbilityRangeOverride = Case.Override;
        Target->InteractableComponent->InteractionRange = Case.Range;
        EXPECT_EQ(Ability->GetAbilityRangeForTarget(Target), Case.Expected) << Case.Override << " " << int32(Case.Range);
    }
    // The last case left 650 here. It has to be cleared, or the two checks below would not reach
    // the lookup through the target's interactable.
    Ability->AbilityRangeOverride = 0.0f;
    EXPECT_EQ(Ability->GetAbilityRangeForTarget(Player), 0.0f) << "not a quest interaction actor: no interactable, no range";
    EXPECT_EQ(Ability->GetAbilityRangeForTarget(nullptr), 0.0f);
}

// Activated on a hero in a sword mode with no weapon drawn: the sword montage loads and plays on the hero's anim
// instance, and only an end that was not cancelled reports the interaction.
TEST_F(ActiveAbilitiesTest, ElderwakePlaysTheMontageOfTheHerosModeAndReportsTheInteractionOnlyWhenItEnds)
{
    auto* Hero = World()->SpawnActor<AElderwakeTestHero>();
    auto* Anim = NewObject<UAnimInstance>(Hero->GetMesh());
    Hero->GetMesh()->SetAnimInstance(Anim);
    // Builds a montage inside a package named after its path, so a soft pointer made from that
    // path resolves to this object in memory without a file. Sequence, segment and montage all
    // last 2 s, far longer than the two short steps after which the test looks whether it is
    // playing.
    const auto Montage = [](const char* Name) {
        auto* Package = NewObject<UPackage>(nullptr, nullptr, FName(FString("/Game/Elderwake/") + Name));
        auto* Asset = NewObject<UAnimMontage>(Package, nullptr, FName(Name));
        auto* Sequence = NewObject<UAnimSequence>(Package);
        Sequence->SequenceLength = 2.0f;
        Asset->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
        Asset->SequenceLength = 2.0f;
        return Asset;
    };
    UAnimMontage* CombatSword = Montage("CombatSword");
    UAnimMontage* HandToHand = Montage("HandToHand");
    // Owner and avatar are set before the ability is granted and activated, so the instance finds
    // the hero as its avatar.
    Hero->AbilitySystem->InitAbilityActorInfo(Hero, Hero);
    // This tag is what puts the hero in a sword mode. With no weapon drawn the choice is then
    // InCombatAbilityMontageSword, as in the table of the montage test above.
    Hero->AbilitySystem->AddLooseGameplayTag(TAG_Combat_Mode_HumanSword.GetTag());
    const FGameplayAbilitySpecHandle Handle = Hero->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UElderwakeTestAbility::StaticClass()));
    // Activated first because the montages below are set on the running instance, which is fetched
    // through the spec. The class default stays untouched.
    ASSERT_TRUE(Hero->AbilitySystem->TryActivateAbility(Handle));
    auto* Ability = Cast<UElderwakeTestAbility>(Hero->AbilitySystem->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
    ASSERT_NE(Ability, nullptr);
    ASSERT_EQ(Ability->GetAvatarActorFromActorInfo(), Hero);
    Ability->InCombatAbilityMontageSword = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath(CombatSword->GetPathName()));
    // Set as a decoy: it would be the one to play if the hero's mode were not seen.
    Ability->AbilityMontageHandToHand = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath(HandToHand->GetPathName()));
    auto* Target = World()->SpawnActor<AAbilityBasedQuestInteractionActor>();

    Ability->PlayAbilityMontage(Target);
    Step(1.0f / 60.0f, 2);
    EXPECT_TRUE(Anim->Montage_IsPlaying(CombatSword));
    EXPECT_FALSE(Anim->Montage_IsPlaying(HandToHand));

    // The argument says whether the end was a cancel.
    Ability->EndAbility(true);
    EXPECT_EQ(Ability->Executed, 0) << "a cancelled end reports nothing";
    // The second activation uses the same instance, so the pointer and its counter still hold, and
    // the count goes from 0 to exactly 1.
    ASSERT_TRUE(Hero->AbilitySystem->TryActivateAbility(Handle));
    Ability->EndAbility(false);
    EXPECT_EQ(Ability->Executed, 1);
}

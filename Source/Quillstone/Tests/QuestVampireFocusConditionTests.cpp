// The vampire-power, blood-drinking and focus conditions over the real player character and drink-blood service,
// with the quest runtime's recording double.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatFocusComponent.h"
#include "Conditions/QuestConditionFilters.h"
#include "DrinkBloodSubsystem.h"
#include "FocusAbilityBase.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "Quest/Conditions/QuestConditionDrinkBloodType.h"
#include "Quest/Conditions/QuestConditionFocusActionType.h"
#include "Quest/Conditions/QuestConditionFocusModeType.h"
#include "Quest/Conditions/QuestConditionVampireAbilityType.h"
#include "QuestConditionTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A concrete ability with no behaviour of its own. It exists to carry a tag into the activation
// callback.
class UVampireConditionTestAbility : public UGameplayAbility
{
    QS_CLASS(UVampireConditionTestAbility, UGameplayAbility)
};

// A focus ability of a known class, used both as the allowed class and as the object that the
// focus notifications pass along.
class UVampireConditionTestFocusAbility : public UFocusAbilityBase
{
    QS_CLASS(UVampireConditionTestFocusAbility, UFocusAbilityBase)
};

// Fixture for conditions that bind to the first player's pawn. The usual path is to possess a
// character, start a condition through Watch or BeginEvaluation, fire the game's own delegates by
// hand, then read the latch and the list of wake-ups.
class QuestVampireFocusConditionTest : public FQuestConditionTest
{
protected:
    // Call this before starting a condition that looks at the player. The conditions bind to the
    // pawn they find when they start, and without the character there would be nothing to bind to.
    AQuillstonePlayerCharacter* PossessPlayer()
    {
        auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        World()->GetFirstPlayerController()->Possess(Player);
        return Player;
    }
    // The ability is never granted or activated. Tests hand it straight to the activation
    // callbacks, where only its tags matter.
    UGameplayAbility* AbilityTagged(const char* Tag) const
    {
        auto* Ability = NewObject<UVampireConditionTestAbility>(World());
        Ability->AbilityTags.AddTag(FGameplayTag::RequestGameplayTag(FName(Tag)));
        return Ability;
    }
    FActorReference RefTo(AActor* Actor) const
    {
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = Actor;
        return FActorReference{Static};
    }
    UDrinkBloodSubsystem* DrinkBlood() const { return GameInstance()->GetSubsystem<UDrinkBloodSubsystem>(); }
};
} // namespace

QS_IMPLEMENT_CLASS(UVampireConditionTestAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UVampireConditionTestFocusAbility, "QuillstoneTests")

TEST_F(QuestVampireFocusConditionTest, AVampireAbilityLatchesOnItsTagsAndTheWallStepWhateverTheChoice)
{
    AQuillstonePlayerCharacter* Player = PossessPlayer();
    UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    // Each choice accepts its own tags plus the wall step. ClawAttack therefore latches on
    // LightAttack and AntiGravWallStep but not on Shadowstep, and AntiGrav does not latch on
    // FogForm.
    const struct
    {
        EVampireAbilityToCheck Choice;
        const char* Tag;
        bool bLatches;
    } Cases[] = {
        {EVampireAbilityToCheck::ClawAttack, "Abilities.LightAttack", true},
        {EVampireAbilityToCheck::ClawAttack, "Abilities.AntiGravWallStep", true},
        {EVampireAbilityToCheck::ClawAttack, "Abilities.Shadowstep", false},
        {EVampireAbilityToCheck::VoraciousBite, "Abilities.ShadowstepBite", true},
        {EVampireAbilityToCheck::ClawRide, "Abilities.ClawRideLLD", true},
        {EVampireAbilityToCheck::AntiGrav, "Abilities.AntiGravWallStep", true},
        {EVampireAbilityToCheck::AntiGrav, "Abilities.FogForm", false},
        {EVampireAbilityToCheck::AnyVampireAbility, "Abilities.Mesmerize", true},
    };
    for (const auto& Case : Cases)
    {
        auto* Condition = NewObject<UQuestConditionVampireAbilityType>(Node);
        Condition->VampireAbilityToCheck = Case.Choice;
        auto* Controller = Watch<UQuestConditionVampireAbilityType_Controller>(Condition);
        // The wall step tag comes first in the list for every choice tried here, which is why it
        // latches even the ClawAttack condition.
        EXPECT_EQ(Controller->GetAbilityTags().First(), FGameplayTag::RequestGameplayTag(FName("Abilities.AntiGravWallStep"))) << Case.Tag;
        Abilities->AbilityActivatedCallbacks.Broadcast(AbilityTagged(Case.Tag));
        EXPECT_EQ(Controller->IsLatched(), Case.bLatches) << int(Case.Choice) << " " << Case.Tag;
        // Stop comes first and the latch is cleared after it, so that anything latched later must
        // come from a binding that was left behind.
        Controller->Stop(Context);
        Controller->SetLatched(false);
        // The wall step is the tag that each of these choices accepts, so silence here can only
        // mean that the callback is unbound, not that the tag did not fit.
        Abilities->AbilityActivatedCallbacks.Broadcast(AbilityTagged("Abilities.AntiGravWallStep"));
        EXPECT_FALSE(Controller->IsLatched()) << "unbound at Stop";
    }
}

TEST_F(QuestVampireFocusConditionTest, AntiGravityWalkingLatchesOnlyTheChoicesThatWaitForIt)
{
    AQuillstonePlayerCharacter* Player = PossessPlayer();
    // Walking arrives through a separate delegate of the anti-gravity component and carries no
    // tag. It counts for AntiGrav and AnyVampireAbility; a Shadowstep condition ignores it.
    for (const auto& [Choice, bLatches] : {std::pair{EVampireAbilityToCheck::AntiGrav, true}, std::pair{EVampireAbilityToCheck::AnyVampireAbility, true},
                                          std::pair{EVampireAbilityToCheck::Shadowstep, false}})
    {
        // The wake-ups are shared by all controllers of the test, so they are cleared to keep the
        // count of each choice to 0 or 1.
        Wakes().clear();
        auto* Condition = NewObject<UQuestConditionVampireAbilityType>(Node);
        Condition->VampireAbilityToCheck = Choice;
        auto* Controller = Watch<UQuestConditionVampireAbilityType_Controller>(Condition);
        Player->AntiGravComponent->OnAntiGravWalkingActivated.Broadcast();
        EXPECT_EQ(Controller->IsLatched(), bLatches) << int(Choice);
        EXPECT_EQ(Wakes().size(), bLatches ? 1u : 0u);
        Controller->Stop(Context);
    }

    // A pawn that is not the player character: nothing is bound.
    World()->GetFirstPlayerController()->Possess(World()->SpawnActor<APawn>());
    auto* Condition = NewObject<UQuestConditionVampireAbilityType>(Node);
    auto* Controller = Watch<UQuestConditionVampireAbilityType_Controller>(Condition);
    // The former character still exists, and its delegates are fired although another pawn is
    // possessed. The controller must not have bound to it.
    Player->AntiGravComponent->OnAntiGravWalkingActivated.Broadcast();
    Player->GetAbilitySystemComponent()->AbilityActivatedCallbacks.Broadcast(AbilityTagged("Abilities.Shadowstep"));
    EXPECT_FALSE(Controller->IsLatched());
}

TEST_F(QuestVampireFocusConditionTest, ADrinkLatchesForAnAcceptedVictimOnlyAndNeverWithoutTargetOrFilter)
{
    AActor* Victim = World()->SpawnActor<AActor>();
    AActor* Other = World()->SpawnActor<AActor>();
    auto* Condition = NewObject<UQuestConditionDrinkBloodType>(Node);
    // The condition waits for one moment of the drink only, so later notifications for the same
    // victim do not count.
    Condition->PauseUntil = EDrinkBloodConditionType::Initialized;
    auto* Controller = Watch<UQuestConditionDrinkBloodType_Controller>(Condition);
    // An event of the right kind arrives, but with neither a target nor a filter no victim is
    // accepted. An unfilled condition therefore never passes by accident.
    UDrinkBloodSubsystem::NotifyBloodDrinkingInitialized(Victim);
    EXPECT_FALSE(Controller->IsLatched()) << "no target and no filter: never";
    Controller->Stop(Context);

    // An old Reference loads into TargetFilter as an actor-reference filter.
    Condition->Reference = RefTo(Victim);
    // PostLoad is called by hand to play the load. It moves the reference into TargetFilter and
    // empties the old field, so the target is not held in two places.
    Condition->PostLoad();
    EXPECT_EQ(Condition->Reference.ReferenceType, nullptr);
    ASSERT_NE(Condition->TargetFilter.GetPtr<FQuestConditionActorFilter_ActorReference>(), nullptr);
    EXPECT_TRUE(Condition->AcceptsVictim(Victim));
    EXPECT_FALSE(Condition->AcceptsVictim(Other));

    // A new controller is needed, as the first was stopped and the condition has only now been
    // given a target.
    Controller = Watch<UQuestConditionDrinkBloodType_Controller>(Condition);
    UDrinkBloodSubsystem::NotifyBloodDrinkingStarted(Victim);
    EXPECT_FALSE(Controller->IsLatched()) << "another moment";
    UDrinkBloodSubsystem::NotifyBloodDrinkingInitialized(Other);
    EXPECT_FALSE(Controller->IsLatched()) << "another victim";
    UDrinkBloodSubsystem::NotifyBloodDrinkingInitialized(Victim);
    EXPECT_TRUE(Controller->IsLatched());
    // EvaluateCondition has no latch of its own for these moments. It finds the controller through
    // the quest system by the condition's runtime id, so the pair is entered into the double by
    // hand.
    GameInstance()->GetSubsystem<UTestQuestSystem>()->WaitControllers.emplace_back(Condition->GetRuntimeId(), Controller);
    EXPECT_TRUE(Condition->EvaluateCondition()) << "the moments answer the latch";
    // Four notifications were sent in this test and one woke the node: the right moment for the
    // accepted victim.
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);

    // The object filter decides before the structure, and bAnyTarget before both.
    auto* ByObject = NewObject<UQuestConditionActorFilterType_ActorReference>(Condition);
    // The object filter names Other while the structure filter still names Victim. The two
    // disagree on purpose, so the answers show which one is asked.
    ByObject->ActorReference = RefTo(Other);
    Condition->ReferenceFilter = ByObject;
    EXPECT_TRUE(Condition->AcceptsVictim(Other));
    EXPECT_FALSE(Condition->AcceptsVictim(Victim));
    // Victim was refused a line earlier with the same filters in place, so it is this flag alone
    // that lets it through.
    Condition->bAnyTarget = true;
    EXPECT_TRUE(Condition->AcceptsVictim(Victim));
}

TEST_F(QuestVampireFocusConditionTest, TheDrinkInProgressIsAskedOfTheServiceAndNarrowedByTheObjectFilterOnly)
{
    AActor* Victim = World()->SpawnActor<AActor>();
    AActor* Other = World()->SpawnActor<AActor>();
    auto* InProgress = NewObject<UQuestConditionDrinkBloodType>(Node);
    InProgress->PauseUntil = EDrinkBloodConditionType::InProgress;
    auto* NotInProgress = NewObject<UQuestConditionDrinkBloodType>(Node);
    NotInProgress->PauseUntil = EDrinkBloodConditionType::NotInProgress;
    // With no drink under way the two conditions give opposite answers, and no controller is
    // needed: these kinds are read from the service when asked.
    EXPECT_FALSE(InProgress->EvaluateCondition());
    EXPECT_TRUE(NotInProgress->EvaluateCondition());

    // The first notification is enough for the drink to count as in progress; it does not have to
    // have started.
    UDrinkBloodSubsystem::NotifyBloodDrinkingInitialized(Victim);
    EXPECT_TRUE(InProgress->EvaluateCondition()) << "no object filter: any victim";
    EXPECT_FALSE(NotInProgress->EvaluateCondition());
    // The drink goes on, but its victim is not the one the filter names, so for this condition it
    // is not in progress.
    auto* ByObject = NewObject<UQuestConditionActorFilterType_ActorReference>(InProgress);
    ByObject->ActorReference = RefTo(Other);
    InProgress->ReferenceFilter = ByObject;
    EXPECT_FALSE(InProgress->EvaluateCondition());

    // The change of the drink wakes the node when it holds for an accepted victim.
    auto* Controller = Watch<UQuestConditionDrinkBloodType_Controller>(NotInProgress);
    // The flag is set after the controller has started and still takes effect, since the victim is
    // judged when the notification arrives.
    NotInProgress->bAnyTarget = true;
    // The stop is the change that makes NotInProgress true, so it latches the controller and wakes
    // the node once.
    UDrinkBloodSubsystem::NotifyBloodDrinkingStopped(Victim);
    EXPECT_TRUE(Controller->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Controller->Stop(Context);
}

TEST_F(QuestVampireFocusConditionTest, FocusModeEnterStaysTrueAfterTheModeEndsWhileTheStatesFollowThePlayer)
{
    AQuillstonePlayerCharacter* Player = PossessPlayer();
    auto* Enter = NewObject<UQuestConditionFocusModeType>(Node);
    Enter->ConditionType = EFocusModeConditionType::Enter;
    auto* Active = NewObject<UQuestConditionFocusModeType>(Node);
    Active->ConditionType = EFocusModeConditionType::IsActive;
    auto* NotActive = NewObject<UQuestConditionFocusModeType>(Node);
    NotActive->ConditionType = EFocusModeConditionType::IsNotActive;
    EXPECT_TRUE(Enter->IsFinal());
    EXPECT_FALSE(Active->IsFinal());
    // All three begin before the mode starts, so each can be seen to react only to the change that
    // makes it true.
    for (UQuestConditionFocusModeType* Condition : {Enter, Active, NotActive})
    {
        Condition->BeginEvaluation(Context, nullptr);
    }
    EXPECT_FALSE(Enter->EvaluateCondition());
    EXPECT_TRUE(NotActive->EvaluateCondition());

    Player->CallOnFocusModeStarted();
    // One start of the mode wakes two nodes. NotActive has just become false and stays quiet, as a
    // wake-up is sent only when a condition comes to hold.
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1)) << "Enter and IsActive";
    EXPECT_TRUE(Enter->EvaluateCondition());
    EXPECT_TRUE(Active->EvaluateCondition());
    Player->CallOnFocusModeEnded();
    // The end of the mode adds the third wake-up. Enter does not wake again, although it is still
    // latched.
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1, -1)) << "IsNotActive";
    EXPECT_TRUE(Enter->EvaluateCondition()) << "latched on the first entry";
    EXPECT_FALSE(Active->EvaluateCondition());
    EXPECT_TRUE(NotActive->EvaluateCondition());

    Active->ForceEvaluatingConditionToTrue();
    EXPECT_FALSE(Active->EvaluateCondition()) << "a state kind is not forced";
    // The latch belongs to the wait and is cleared with it, even though the mode was entered
    // during that wait.
    Enter->EndEvaluation(Context);
    EXPECT_FALSE(Enter->EvaluateCondition());
    Player->CallOnFocusModeStarted();
    EXPECT_FALSE(Enter->EvaluateCondition()) << "unbound at the end";
}

TEST_F(QuestVampireFocusConditionTest, AFocusActionLatchesOnItsNotificationAndTheChargedSlotsOnTheirThreshold)
{
    AQuillstonePlayerCharacter* Player = PossessPlayer();
    UCombatFocusComponent* Focus = Player->CombatFocusComponent;
    auto* Executed = NewObject<UQuestConditionFocusActionType>(Node);
    Executed->PauseUntil = EFocusActionConditionType::ActionExecuted;
    // The executed ability must be of an allowed class, and both notifications below carry one, so
    // only the kind of notification tells them apart.
    Executed->AllowedAbilities = {UVampireConditionTestFocusAbility::StaticClass()};
    Executed->BeginEvaluation(Context, nullptr);
    Focus->OnActionSubmitted.Broadcast(NewObject<UVampireConditionTestFocusAbility>(World()));
    EXPECT_FALSE(Executed->EvaluateCondition()) << "another notification";
    Focus->OnActionExecuted.Broadcast(NewObject<UVampireConditionTestFocusAbility>(World()));
    EXPECT_TRUE(Executed->EvaluateCondition());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Executed->EndEvaluation(Context);
    EXPECT_FALSE(Executed->EvaluateCondition()) << "the end clears the latch";
    // Nothing else listens to this delegate here, so it must be wholly unbound once the condition
    // has ended.
    EXPECT_FALSE(Focus->OnActionExecuted.IsBound());

    UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    auto* Charged = NewObject<UQuestConditionFocusActionType>(Node);
    Charged->PauseUntil = EFocusActionConditionType::ChargedActionSlots;
    // The threshold is reached by equality: a change to 1 leaves the condition waiting, a change
    // to 2 latches it.
    Charged->ChargedSlots = 2.0f;
    Charged->BeginEvaluation(Context, nullptr);
    FOnAttributeChangeData Change;
    Change.Attribute = UPlayerAttributeSet::GetChargedActionSlotsAttribute();
    Change.NewValue = 1.0f;
    // The change is broadcast directly and the attribute itself is not set, so the condition must
    // take the amount from NewValue.
    Abilities->GetGameplayAttributeValueChangeDelegate(Change.Attribute).Broadcast(Change);
    EXPECT_FALSE(Charged->IsLatched());
    Change.NewValue = 2.0f;
    Abilities->GetGameplayAttributeValueChangeDelegate(Change.Attribute).Broadcast(Change);
    EXPECT_TRUE(Charged->IsLatched());
    Charged->EndEvaluation(Context);

    // Without the player's focus component: false, nothing bound.
    World()->GetFirstPlayerController()->Possess(World()->SpawnActor<APawn>());
    // PauseUntil is left at its default here, and the check below looks for that kind's binding on
    // the start of combat focus.
    auto* Start = NewObject<UQuestConditionFocusActionType>(Node);
    Start->BeginEvaluation(Context, nullptr);
    EXPECT_FALSE(Start->EvaluateCondition());
    // Asking for this one listener is necessary because another stays bound to the same delegate,
    // so IsBound would be true either way.
    EXPECT_FALSE(Focus->OnCombatFocusStart.Contains(Start, FName("OnConditionTriggered"))) << "the player's environment audio listens on";
}

/*
 * Tests how an ability system grants, activates, commits, cancels and removes abilities, and how
 * ability tasks wait and report on behalf of their ability. The ability classes, delegates and
 * task callbacks write lines into one shared log, and the tests compare that log with an expected
 * sequence, so the order of events is checked along with their presence. The fixture binds the
 * system's delegates and empties the log last; tests empty it again after their own preparation.
 * Abilities here do not end by themselves: once activated they run until a test, another ability
 * or their removal ends them.
 */
#include "AbilityTestTypes.h"
#include "Abilities/AbilityTask.h"
#include "Abilities/AbilityTask_WaitAttributeChangeThreshold.h"
#include "Abilities/AbilityTask_WaitDelay.h"
#include "Abilities/AbilityTask_WaitGameplayEvent.h"
#include "Abilities/AbilityTask_MoveToLocation.h"
#include "Abilities/AbilityTask_WaitGameplayTag.h"
#include "Abilities/AbilityTask_WaitGameplayTagQuery.h"
#include "Abilities/GameplayAbility.h"
#include "Content/Curves.h"
#include "Framework/GameplayStatics.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The dots make a hierarchy: a query for AbilityCase.Ability also matches the Sprint and Dash tags
// below it. Several tests depend on this, and on the places where a parent must not match its
// child.
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Ability, "AbilityCase.Ability");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Ability_Sprint, "AbilityCase.Ability.Sprint");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Ability_Dash, "AbilityCase.Ability.Dash");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Sprinting, "AbilityCase.Sprinting");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Grounded, "AbilityCase.Grounded");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Stunned, "AbilityCase.Stunned");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Cooldown, "AbilityCase.Cooldown");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Event, "AbilityCase.Event");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Event_Dash, "AbilityCase.Event.Dash");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_Cooldown_Focus, "AbilityCase.Cooldown.Focus");
QS_DEFINE_NATIVE_TAG(TAG_AbilityCase_CooldownDuration, "AbilityCase.CooldownDuration");

using Set = UAbilityTestAttributeSet;

namespace
{
// One log for the whole process, shared by all the classes and lambdas below. It outlives a single
// test, so it must be cleared before a sequence is compared.
std::vector<FString>& AbilityLog()
{
    static std::vector<FString> Lines;
    return Lines;
}
} // namespace

class UAbilityCaseCost : public UGameplayEffect
{
    QS_CLASS(UAbilityCaseCost, UGameplayEffect)
public:
    // Takes 5 from the base of Blood. From the starting 10 one payment leaves 5, while a balance
    // of 4 cannot pay.
    UAbilityCaseCost() { Modifiers.push_back(FGameplayModifierInfo{Set::GetBloodAttribute(), EGameplayModOp::AddBase, FScalableFloat(-5.0f)}); }
};

class UAbilityCaseCooldown : public UGameplayEffect
{
    QS_CLASS(UAbilityCaseCooldown, UGameplayEffect)
public:
    UAbilityCaseCooldown()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FScalableFloat(10.0f);
        // The granted tag is what marks the cooldown: an ability with this effect is refused while
        // its owner has the tag, wherever the tag came from. That lets a test imitate a cooldown
        // with a loose tag.
        AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_AbilityCase_Cooldown);
    }
};

// Logs its lifecycle; sprints while grounded, costs 5 blood, cools down for 10 seconds.
class UAbilityCaseSprint : public UGameplayAbility
{
    QS_CLASS(UAbilityCaseSprint, UGameplayAbility)
public:
    UAbilityCaseSprint()
    {
        AbilityTags.AddTag(TAG_AbilityCase_Ability_Sprint);
        ActivationOwnedTags.AddTag(TAG_AbilityCase_Sprinting);
        ActivationRequiredTags.AddTag(TAG_AbilityCase_Grounded);
        ActivationBlockedTags.AddTag(TAG_AbilityCase_Stunned);
        CostGameplayEffectClass = UAbilityCaseCost::StaticClass();
        CooldownGameplayEffectClass = UAbilityCaseCooldown::StaticClass();
    }
    // Only logs; it neither commits nor ends the ability. Cost and cooldown are therefore
    // untouched by activation alone, and the ability stays active until something else ends it.
    void ActivateAbility(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*, const FGameplayEventData* Trigger) override
    {
        // Trigger is null when the ability was activated by handle or tag rather than by an event,
        // hence the "directly". The class name appears without its U prefix, as the expected lines
        // show.
        AbilityLog().push_back(QS::Printf("%s Activate %s", GetClass()->GetName().c_str(), Trigger ? Trigger->EventTag.ToString().c_str() : "directly"));
        if (Trigger && Trigger->OptionalObject.IsValid())
        {
            AbilityLog().push_back("with " + Trigger->OptionalObject->GetName());
        }
        // Looks at the first target data entry alone, and only if it holds a location. Further
        // entries, such as an actor array, leave no line.
        if (const FGameplayAbilityTargetData* Main = Trigger ? Trigger->TargetData.Get(0) : nullptr; Main && Main->bHasLocation)
        {
            AbilityLog().push_back(QS::Printf("at %g", Main->Location.GetLocation().X));
        }
    }
    void OnGiveAbility(const FGameplayAbilityActorInfo*, const FGameplayAbilitySpec&) override { AbilityLog().push_back(GetClass()->GetName() + " Given"); }
    void OnAvatarSet(const FGameplayAbilityActorInfo* Info, const FGameplayAbilitySpec&) override
    {
        AbilityLog().push_back(GetClass()->GetName() + " Avatar " + (Info->AvatarActor.IsValid() ? Info->AvatarActor->GetName() : FString("none")));
    }
};

// Triggered by the dash event; cancels sprinting.
class UAbilityCaseDash : public UAbilityCaseSprint
{
    QS_CLASS(UAbilityCaseDash, UAbilityCaseSprint)
public:
    // The sprint constructor has already run, so the inherited settings must be replaced or reset
    // here. ActivationBlockedTags is left as it was, which means being stunned still refuses this
    // ability.
    UAbilityCaseDash()
    {
        AbilityTags = FGameplayTagContainer(TAG_AbilityCase_Ability_Dash);
        ActivationOwnedTags.Reset();
        ActivationRequiredTags.Reset();
        CostGameplayEffectClass = nullptr;
        CooldownGameplayEffectClass = nullptr;
        CancelAbilitiesWithTag.AddTag(TAG_AbilityCase_Ability_Sprint);
        AbilityTriggers.push_back(FAbilityTriggerData{TAG_AbilityCase_Event_Dash});
    }
};

// Triggered by the parent event tag only.
class UAbilityCaseParentTriggered : public UAbilityCaseDash
{
    QS_CLASS(UAbilityCaseParentTriggered, UAbilityCaseDash)
public:
    // Undoes what the dash constructor added. The trigger list is assigned rather than extended,
    // so the dash event no longer activates this class, and without CancelAbilitiesWithTag it
    // cancels no sprint.
    UAbilityCaseParentTriggered()
    {
        AbilityTags.Reset();
        CancelAbilitiesWithTag.Reset();
        AbilityTriggers = {FAbilityTriggerData{TAG_AbilityCase_Event}};
    }
};

// Ends with its ability, telling how.
class UAbilityCaseTask : public UAbilityTask
{
    QS_CLASS(UAbilityCaseTask, UAbilityTask)
protected:
    void OnDestroy(bool bInOwnerFinished) override
    {
        // The flag is 1 when the task goes because its ability ended, which separates that case
        // from a task that finished by its own doing.
        AbilityLog().push_back(QS::Printf("Task destroyed, owner finished %d", bInOwnerFinished));
        // The base class must still run to complete the task's own shutdown.
        UAbilityTask::OnDestroy(bInOwnerFinished);
    }
};

QS_IMPLEMENT_CLASS(UAbilityCaseCost, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UAbilityCaseCooldown, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UAbilityCaseSprint, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UAbilityCaseDash, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UAbilityCaseParentTriggered, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UAbilityCaseTask, "AbilitiesTests")

class AbilityTest : public AbilityWorldTest
{
public:
    void SetUp() override
    {
        AbilityWorldTest::SetUp();
        Character = SpawnCharacter();
        // Sprinting requires this tag, so without it the tests that activate a sprint would be
        // refused from the start.
        System().AddLooseGameplayTag(TAG_AbilityCase_Grounded);
        // The delegates are bound to this one system. An ability system that a test creates itself
        // does not write these event lines.
        System().AbilityActivatedCallbacks.AddLambda([](UGameplayAbility* Ability) { AbilityLog().push_back(Ability->GetClass()->GetName() + " Activated event"); });
        System().AbilityCommittedCallbacks.AddLambda([](UGameplayAbility* Ability) { AbilityLog().push_back(Ability->GetClass()->GetName() + " Committed event"); });
        System().AbilityFailedCallbacks.AddLambda([](const UGameplayAbility* Ability, const FGameplayTagContainer&) { AbilityLog().push_back(Ability->GetClass()->GetName() + " Failed"); });
        System().OnAbilityEnded.AddLambda([](const FAbilityEndedData& Data) {
            AbilityLog().push_back(QS::Printf("%s Ended cancelled %d", Data.AbilityClass->GetName().c_str(), Data.bWasCancelled));
        });
        // Comes last, so lines left over from the previous test, or from the previous case of a
        // test that rebuilds the fixture, do not reach the next comparison.
        AbilityLog().clear();
    }
    UAbilitySystemComponent& System() const { return *Character->AbilitySystem; }
    // The handle must still be granted: the lookup yields null for a removed ability and the
    // result is used directly. Fetch the instance before ending an ability that is removed on its
    // end.
    UGameplayAbility* Instance(FGameplayAbilitySpecHandle Handle) const { return System().FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance(); }
    float Blood() const { return System().GetNumericAttribute(Set::GetBloodAttribute()); }

    AAbilityTestCharacter* Character = nullptr;
};

TEST_F(AbilityTest, RefusedActivationsChangeNothingAndRaiseTheFailedEvent)
{
    struct FCase
    {
        const char* Name;
        std::function<void(AbilityTest&, FGameplayAbilitySpecHandle)> Arrange;
    };
    // Each entry puts one obstacle in the way of a sprint that would otherwise start. With 4
    // blood, for example, the cost of 5 cannot be met, though tags and cooldown allow the
    // activation.
    const FCase Cases[] = {
        {"AlreadyActive", [](AbilityTest& T, FGameplayAbilitySpecHandle H) { EXPECT_TRUE(T.System().TryActivateAbility(H)); }},
        {"BlockedByAParentTag", [](AbilityTest& T, FGameplayAbilitySpecHandle) { T.System().BlockAbilitiesWithTags(FGameplayTagContainer(TAG_AbilityCase_Ability)); }},
        {"ABlockedTagOwned", [](AbilityTest& T, FGameplayAbilitySpecHandle) { T.System().AddLooseGameplayTag(TAG_AbilityCase_Stunned); }},
        {"ARequiredTagMissing", [](AbilityTest& T, FGameplayAbilitySpecHandle) { T.System().RemoveLooseGameplayTag(TAG_AbilityCase_Grounded); }},
        {"ACooldownTagOwned", [](AbilityTest& T, FGameplayAbilitySpecHandle) { T.System().AddLooseGameplayTag(TAG_AbilityCase_Cooldown); }},
        {"ACostNotMet", [](AbilityTest& T, FGameplayAbilitySpecHandle) { T.System().SetNumericAttributeBase(Set::GetBloodAttribute(), 4.0f); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass()));
        Case.Arrange(*this, Handle);
        // The snapshots follow Arrange because arranging changes the state itself: AlreadyActive
        // leaves an active count of 1 and the sprinting tag, and a refusal must keep exactly that,
        // not the state before the case.
        const FGameplayTagContainer TagsBefore = System().GetOwnedGameplayTags();
        const int32 ActiveBefore = System().FindAbilitySpecFromHandle(Handle)->ActiveCount;
        const float BloodBefore = Blood();
        AbilityLog().clear();
        EXPECT_FALSE(System().TryActivateAbility(Handle));
        // A single line means that neither the activated event nor ActivateAbility ran before the
        // refusal.
        EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseSprint Failed"));
        EXPECT_EQ(System().GetOwnedGameplayTags(), TagsBefore);
        EXPECT_EQ(System().FindAbilitySpecFromHandle(Handle)->ActiveCount, ActiveBefore);
        EXPECT_FLOAT_EQ(Blood(), BloodBefore);
        // Rebuilds the world between cases, so one obstacle cannot cause the refusal of the next
        // case. The last SetUp is matched by the TearDown that the test framework calls. Handles
        // and pointers from this round are of no use afterwards.
        TearDown();
        SetUp();
    }
}

TEST_F(AbilityTest, ActivationCommitAndEndRunInTheirOrderAndEndOnlyOnce)
{
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass()));
    // The avatar line follows at once because the system already had its avatar when the ability
    // was given.
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseSprint Given", "AbilityCaseSprint Avatar " + Character->GetName()));
    AbilityLog().clear();
    UGameplayAbility* Sprint = Instance(Handle);
    // The spec refers to the ability it was made from, while activation runs on an instance of its
    // own. State set on one must not be expected on the other.
    EXPECT_NE(Sprint, System().FindAbilitySpecFromHandle(Handle)->Ability);

    ASSERT_TRUE(System().TryActivateAbility(Handle));
    // The delegate fires before ActivateAbility, so its listeners run ahead of the ability's own
    // code.
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseSprint Activated event", "AbilityCaseSprint Activate directly"));
    EXPECT_TRUE(System().HasMatchingGameplayTag(TAG_AbilityCase_Sprinting));
    // Asked with the parent tag, answered by the sprint tag below it.
    EXPECT_TRUE(System().IsAnyActiveAbilityTagged(TAG_AbilityCase_Ability));
    // The sprint must already be active here, as the task belongs to it and is expected to end
    // with it.
    auto* Task = UAbilityTask::NewAbilityTask<UAbilityCaseTask>(Sprint);
    Task->ReadyForActivation();

    AbilityLog().clear();
    // Committing pays the cost and starts the cooldown together: blood goes from 10 to 5 and the
    // cooldown tag appears. The repeated commit further down would leave 0 if it paid before
    // checking the cooldown.
    EXPECT_TRUE(Sprint->K2_CommitAbility());
    EXPECT_FLOAT_EQ(Blood(), 5.0f);
    EXPECT_TRUE(System().HasMatchingGameplayTag(TAG_AbilityCase_Cooldown));
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseSprint Committed event"));
    EXPECT_FALSE(Sprint->K2_CommitAbility()); // on cooldown: nothing applied
    EXPECT_FLOAT_EQ(Blood(), 5.0f);

    AbilityLog().clear();
    Sprint->K2_EndAbility();
    // The repeated call must add nothing to the log. The expected lines also fix the order: tasks
    // are destroyed first, then the ended event is raised.
    Sprint->K2_EndAbility();
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("Task destroyed, owner finished 1", "AbilityCaseSprint Ended cancelled 0"));
    EXPECT_FALSE(System().HasMatchingGameplayTag(TAG_AbilityCase_Sprinting));
    EXPECT_FALSE(System().FindAbilitySpecFromHandle(Handle)->IsActive());
    EXPECT_TRUE(Task->IsFinished());
}

TEST_F(AbilityTest, AGameplayEventActivatesExactlyTriggeredAbilitiesWithItsPayloadThenReachesItsListeners)
{
    const FGameplayAbilitySpecHandle Sprint = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass()));
    System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseDash::StaticClass()));
    System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseParentTriggered::StaticClass()));
    // Event listeners are registered by exact tag. This one hears the dash event, while the
    // listener on the parent tag must stay silent when the child is sent.
    System().GenericGameplayEventCallbacks(TAG_AbilityCase_Event_Dash).AddLambda([](const FGameplayEventData* Data) {
        AbilityLog().push_back("Listener " + Data->EventTag.ToString());
    });
    System().GenericGameplayEventCallbacks(TAG_AbilityCase_Event).AddLambda([](const FGameplayEventData*) { AbilityLog().push_back("Parent listener"); });
    // Starts the sprint so that the dash has something to cancel; the cancellation is then the
    // first line of the event's result.
    ASSERT_TRUE(System().TryActivateAbility(Sprint));
    AbilityLog().clear();

    FGameplayEventData Payload;
    // The payload carries an object and two target entries. The ability logs the object's name and
    // the X of the location, 7, so both must arrive unchanged.
    Payload.OptionalObject = Character->Attributes;
    Payload.TargetData.Add(FGameplayAbilityTargetData::MakeLocation(FTransform(FVector(7.0f, 0.0f, 0.0f))));
    Payload.TargetData.Add(FGameplayAbilityTargetData::MakeActorArray({Character}));
    {
        // Sent as the game sends it, inside a prediction window, which changes nothing here.
        FScopedPredictionWindow Window(&System(), true);
        // The return value counts activated abilities. It is 1 because only the dash is triggered
        // by this exact tag; the ability triggered by the parent tag does not react to the child.
        EXPECT_EQ(UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Character, TAG_AbilityCase_Event_Dash, Payload), 1);
    }
    // The order holds three steps: the sprint is cancelled, the dash is activated, and only then
    // do listeners hear the event. The missing parent line shows that listeners match exactly.
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseSprint Ended cancelled 1", "AbilityCaseDash Activated event", "AbilityCaseDash Activate AbilityCase.Event.Dash",
                                            "with Attributes", "at 7", "Listener AbilityCase.Event.Dash"));
    // Already active: a refusal, not an error.
    AbilityLog().clear();
    // The dash is still running, so nothing is activated and the count is 0, yet the listener is
    // told all the same: delivery does not depend on an activation.
    EXPECT_EQ(System().HandleGameplayEvent(TAG_AbilityCase_Event_Dash, &Payload), 0);
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseDash Failed", "Listener AbilityCase.Event.Dash"));
}

TEST_F(AbilityTest, CancellingWithTheClassDefaultObjectCancelsTheActiveInstancesOfItsClass)
{
    const FGameplayAbilitySpecHandle First = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseDash::StaticClass()));
    // The same class is granted twice on purpose of this check: each grant has its own spec and
    // instance, so both can be active at once.
    const FGameplayAbilitySpecHandle Second = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseDash::StaticClass()));
    const FGameplayAbilitySpecHandle Other = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseParentTriggered::StaticClass()));
    for (const FGameplayAbilitySpecHandle& Handle : {First, Second, Other})
    {
        ASSERT_TRUE(System().TryActivateAbility(Handle));
    }
    AbilityLog().clear();
    // The default object stands for its class here, so both dash grants are cancelled. The match
    // does not extend to subclasses: Other derives from the dash class and keeps running.
    System().CancelAbility(GetMutableDefault<UAbilityCaseDash>());
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseDash Ended cancelled 1", "AbilityCaseDash Ended cancelled 1"));
    EXPECT_TRUE(System().FindAbilitySpecFromHandle(Other)->IsActive());

    // Clearing an active ability cancels it first.
    AbilityLog().clear();
    // The cancelled flag is 1, not 0, and once the call returns the handle no longer finds a spec.
    System().ClearAbility(Other);
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseParentTriggered Ended cancelled 1"));
    EXPECT_EQ(System().FindAbilitySpecFromHandle(Other), nullptr);
}

TEST_F(AbilityTest, ANewAvatarReachesEveryGrantedAbilityAndAOnceGrantLeavesWhenItEnds)
{
    System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass()));
    // The second character brings its own ability system, which is not used. It serves only as a
    // new body for the first system, whose owner stays Character.
    auto* Body = SpawnCharacter();
    AbilityLog().clear();
    System().InitAbilityActorInfo(Character, Body);
    // Only the avatar hook runs; a second "Given" line would mean that the ability had been
    // granted anew.
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseSprint Avatar " + Body->GetName()));

    const FGameplayAbilitySpecHandle Once = System().K2_GiveAbilityAndActivate(UAbilityCaseDash::StaticClass());
    ASSERT_TRUE(Once.IsValid());
    EXPECT_TRUE(System().FindAbilitySpecFromHandle(Once)->IsActive());
    // The instance is looked up while the grant still exists. Ending it removes the spec, so the
    // handle finds nothing on the next line.
    Instance(Once)->K2_EndAbility();
    EXPECT_EQ(System().FindAbilitySpecFromHandle(Once), nullptr);
    // Refused at once: nothing stays granted.
    System().AddLooseGameplayTag(TAG_AbilityCase_Stunned);
    EXPECT_FALSE(System().K2_GiveAbilityAndActivate(UAbilityCaseDash::StaticClass()).IsValid());
    // The one remaining ability is the sprint granted at the start; neither the ended dash nor the
    // refused one is left in the list.
    EXPECT_EQ(System().GetActivatableAbilities().size(), 1u);
}

// --- ability tasks ---

TEST_F(AbilityTest, TagAndAttributeWaitsFireAtOnceWhenSatisfiedAndThenOnChange)
{
    // A dash suits this test because the stunned tag is only checked on activation: adding the tag
    // later does not stop the running ability, so its tasks keep waiting.
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseDash::StaticClass()));
    ASSERT_TRUE(System().TryActivateAbility(Handle));
    UGameplayAbility* Dash = Instance(Handle);
    AbilityLog().clear();

    auto* Grounded = UAbilityTask_WaitGameplayTagAdded::WaitGameplayTagAdd(Dash, TAG_AbilityCase_Grounded, nullptr, true);
    // The delegate is bound before ReadyForActivation since the task may fire inside that call.
    // Bound afterwards, the report for an already present tag would be missed.
    Grounded->Added.AddLambda([] { AbilityLog().push_back("Grounded"); });
    Grounded->ReadyForActivation();
    EXPECT_TRUE(Grounded->IsFinished()); // already carried, once
    EXPECT_FALSE(Grounded->ShouldBroadcastAbilityTaskDelegates()); // ended, though its ability runs on

    auto* Unstunned = UAbilityTask_WaitGameplayTagRemoved::WaitGameplayTagRemove(Dash, TAG_AbilityCase_Stunned);
    Unstunned->Removed.AddLambda([] { AbilityLog().push_back("Unstunned"); });
    // The tag is added before the wait starts, so the condition is not yet met and the report
    // comes from the removal that follows.
    System().AddLooseGameplayTag(TAG_AbilityCase_Stunned);
    Unstunned->ReadyForActivation();
    System().RemoveLooseGameplayTag(TAG_AbilityCase_Stunned);

    // Watches for Blood below 5. The final false keeps the wait alive after a report, so it tells
    // of crossings in both directions.
    auto* LowBlood = UAbilityTask_WaitAttributeChangeThreshold::WaitForAttributeChangeWithComparisonThreshold(
        Dash, Set::GetBloodAttribute(), EWaitAttributeChangeComparison::LessThan, 5.0f, false);
    LowBlood->OnChange.AddLambda([](bool bMatches, float Value) { AbilityLog().push_back(QS::Printf("Blood %d %g", bMatches, Value)); });
    LowBlood->ReadyForActivation(); // 10: not below, no report
    // Starting from 10, the value 8 crosses nothing, 4 reports a match, 3 stays below and is
    // silent, and 6 reports the way back. Reports follow a change of the result, not of the value.
    for (const float Value : {8.0f, 4.0f, 3.0f, 6.0f})
    {
        System().SetNumericAttributeBase(Set::GetBloodAttribute(), Value);
    }
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("Grounded", "Unstunned", "Blood 1 4", "Blood 0 6"));

    // Ending the ability ends its running tasks: nothing more is reported.
    Dash->K2_EndAbility();
    EXPECT_TRUE(Unstunned->IsFinished());
    EXPECT_TRUE(LowBlood->IsFinished());
    AbilityLog().clear();
    // A drop from 6 to 1 and a full stun cycle would each cause a report if the tasks were still
    // listening.
    System().SetNumericAttributeBase(Set::GetBloodAttribute(), 1.0f);
    System().AddLooseGameplayTag(TAG_AbilityCase_Stunned);
    System().RemoveLooseGameplayTag(TAG_AbilityCase_Stunned);
    EXPECT_TRUE(AbilityLog().empty());
}

TEST_F(AbilityTest, EventAndDelayWaitsReportOnTheirAbilitysBehalf)
{
    // This ability is itself triggered by the parent event. Sending that event below therefore
    // tries to activate it again while it runs, which explains the "Failed" line in the expected
    // log.
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseParentTriggered::StaticClass()));
    ASSERT_TRUE(System().TryActivateAbility(Handle));
    UGameplayAbility* Ability = Instance(Handle);
    AbilityLog().clear();

    // Waits for the dash tag exactly and finishes after one event, so of the three events sent
    // only the second is reported.
    auto* Event = UAbilityTask_WaitGameplayEvent::WaitGameplayEvent(Ability, TAG_AbilityCase_Event_Dash, nullptr, true);
    Event->EventReceived.AddLambda([](FGameplayEventData Data) { AbilityLog().push_back(QS::Printf("Event %g", Data.EventMagnitude)); });
    Event->ReadyForActivation();
    FGameplayEventData Payload;
    Payload.EventMagnitude = 2.0f;
    System().HandleGameplayEvent(TAG_AbilityCase_Event, &Payload); // the parent: not this wait
    System().HandleGameplayEvent(TAG_AbilityCase_Event_Dash, &Payload);
    System().HandleGameplayEvent(TAG_AbilityCase_Event_Dash, &Payload); // once only
    EXPECT_TRUE(Event->IsFinished());

    auto* Delay = UAbilityTask_WaitDelay::WaitDelay(Ability, 1.0f);
    Delay->OnFinish.AddLambda([] { AbilityLog().push_back("Delay"); });
    Delay->ReadyForActivation();
    // Three frames of a quarter second leave the one-second delay unfinished, and the fourth
    // completes it. Quarters add up exactly in floating point, so no rounding moves the end to
    // another frame.
    Advance(0.75f);
    EXPECT_FALSE(Delay->IsFinished());
    Advance(0.25f);
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseParentTriggered Failed", "Event 2", "Delay"));
    EXPECT_TRUE(Delay->IsFinished());
}

// Activates itself as soon as it has an avatar, as passive abilities do.
class UAbilityCasePassive : public UAbilityCaseParentTriggered
{
    QS_CLASS(UAbilityCasePassive, UAbilityCaseParentTriggered)
public:
    // The parent constructor removed the ability tags, and without one the activation and
    // cancelling by tag in the test below could not find this ability.
    UAbilityCasePassive() { AbilityTags = FGameplayTagContainer(TAG_AbilityCase_Ability_Dash); }
    void OnAvatarSet(const FGameplayAbilityActorInfo* Info, const FGameplayAbilitySpec& Spec) override
    {
        // Runs while the ability is still being granted, so the handle must already lead to its
        // spec. The sprint version of this hook is not called, hence no avatar line is logged.
        Info->AbilitySystemComponent->TryActivateAbility(Spec.Handle);
    }
};
QS_IMPLEMENT_CLASS(UAbilityCasePassive, "AbilitiesTests")

TEST_F(AbilityTest, APassiveActivatesFromOnAvatarSetAndTagsActivateAbilitiesHavingAllOfThem)
{
    const FGameplayAbilitySpecHandle Passive = System().GiveAbility(FGameplayAbilitySpec(UAbilityCasePassive::StaticClass()));
    // Already active when GiveAbility returns, with no activation call from the test.
    EXPECT_TRUE(System().FindAbilitySpecFromHandle(Passive)->IsActive());
    const FGameplayAbilitySpecHandle Sprint = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass()));
    EXPECT_FALSE(System().TryActivateAbilitiesByTag(FGameplayTagContainer(TAG_AbilityCase_Ability_Dash))); // already active
    FGameplayTagContainer Both(TAG_AbilityCase_Ability_Sprint);
    Both.AddTag(TAG_AbilityCase_Ability_Dash);
    // One ability would need both tags. The sprint has one and the passive the other, so nothing
    // matches, even though the sprint alone could be activated.
    EXPECT_FALSE(System().TryActivateAbilitiesByTag(Both));
    EXPECT_TRUE(System().TryActivateAbilitiesByTag(FGameplayTagContainer(TAG_AbilityCase_Ability_Sprint)));
    EXPECT_TRUE(System().FindAbilitySpecFromHandle(Sprint)->IsActive());

    // Cancelling by tags: with any of these, without any of those.
    const FGameplayTagContainer Abilities(TAG_AbilityCase_Ability);
    const FGameplayTagContainer Dash(TAG_AbilityCase_Ability_Dash);
    // The first container selects and the second spares. The parent tag selects sprint and passive
    // alike, but the passive also has the dash tag and so keeps running.
    System().CancelAbilities(&Abilities, &Dash);
    EXPECT_FALSE(System().FindAbilitySpecFromHandle(Sprint)->IsActive());
    EXPECT_TRUE(System().FindAbilitySpecFromHandle(Passive)->IsActive());
}

TEST_F(AbilityTest, AnEventWaitThatMatchesChildrenHearsTheTagAndTagsBelowItAfterTheExactListeners)
{
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass()));
    ASSERT_TRUE(System().TryActivateAbility(Handle));
    UGameplayAbility* Sprint = Instance(Handle);
    AbilityLog().clear();

    auto Wait = [&](FGameplayTag Tag, bool bOnlyMatchExact, const char* Name) {
        // The fourth argument leaves the wait running after an event, so one task can hear both
        // events sent below.
        auto* Task = UAbilityTask_WaitGameplayEvent::WaitGameplayEvent(Sprint, Tag, nullptr, false, bOnlyMatchExact);
        Task->EventReceived.AddLambda([Name](FGameplayEventData Data) { AbilityLog().push_back(FString(Name) + " " + Data.EventTag.ToString()); });
        Task->ReadyForActivation();
        return Task;
    };
    // Made before the exact ones: the order of kinds is fixed, not the order of waits.
    Wait(TAG_AbilityCase_Event, false, "ParentAndBelow");
    Wait(TAG_AbilityCase_Event_Dash, false, "DashAndBelow");
    Wait(TAG_AbilityCase_Event, true, "ParentExact");
    Wait(TAG_AbilityCase_Event_Dash, true, "DashExact");
    // Sent without a payload, yet the listeners still receive data whose EventTag is the tag that
    // was sent, as the logged names show.
    System().HandleGameplayEvent(TAG_AbilityCase_Event_Dash, nullptr);
    System().HandleGameplayEvent(TAG_AbilityCase_Event, nullptr);
    // For the dash event the exact wait comes first, then the two wider ones in the order they
    // were made. For the parent event both dash waits are silent, because matching goes from a tag
    // down to its children and not up.
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("DashExact AbilityCase.Event.Dash", "ParentAndBelow AbilityCase.Event.Dash", "DashAndBelow AbilityCase.Event.Dash",
                                            "ParentExact AbilityCase.Event", "ParentAndBelow AbilityCase.Event"));
}

TEST_F(AbilityTest, ATagQueryWaitFiresWhenItsConditionComesToHold)
{
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass()));
    ASSERT_TRUE(System().TryActivateAbility(Handle));
    UGameplayAbility* Sprint = Instance(Handle);
    AbilityLog().clear();

    // True while the stunned tag is present. The same query serves the two opposite waits below.
    const FGameplayTagQuery Stunned = FGameplayTagQuery::MakeQuery_MatchAnyTags(FGameplayTagContainer(TAG_AbilityCase_Stunned));
    auto Wait = [&](const FGameplayTagQuery& Query, EWaitGameplayTagQueryTriggerCondition Condition, bool bOnce, const char* Name) {
        auto* Task = UAbilityTask_WaitGameplayTagQuery::WaitGameplayTagQuery(Sprint, Query, nullptr, Condition, bOnce);
        Task->Triggered.AddLambda([Name] { AbilityLog().push_back(Name); });
        Task->ReadyForActivation();
        return Task;
    };
    // The tag is absent now, so this wait does not fire at the start and stays active, whereas the
    // next one finds its condition met and finishes at once.
    auto* WhenStunned = Wait(Stunned, EWaitGameplayTagQueryTriggerCondition::WhenTrue, false, "Stunned");
    auto* NotStunnedOnce = Wait(Stunned, EWaitGameplayTagQueryTriggerCondition::WhenFalse, true, "NotStunned"); // holds already
    // An empty query does not count as holding: "EmptyQuery" must not show up in the log at all.
    Wait(FGameplayTagQuery(), EWaitGameplayTagQueryTriggerCondition::WhenTrue, false, "EmptyQuery");
    EXPECT_TRUE(NotStunnedOnce->IsFinished());

    System().AddLooseGameplayTag(TAG_AbilityCase_Stunned);
    System().AddLooseGameplayTag(TAG_AbilityCase_Stunned); // still holds: no new firing
    // A change to another tag while the condition still holds must not fire the wait again.
    System().AddLooseGameplayTag(TAG_AbilityCase_Sprinting);
    // Loose tags are counted. After two additions two must be taken away; removing one would keep
    // the tag, and the next addition would not be a new start.
    System().RemoveLooseGameplayTag(TAG_AbilityCase_Stunned, 2);
    System().AddLooseGameplayTag(TAG_AbilityCase_Stunned); // holds again
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("NotStunned", "Stunned", "Stunned"));
    EXPECT_TRUE(WhenStunned->IsActive());

    Sprint->K2_EndAbility();
    EXPECT_TRUE(WhenStunned->IsFinished());
}

TEST_F(AbilityTest, MoveToLocationCarriesTheAvatarAlongItsCurveEachFrameAndArrivesExactly)
{
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass()));
    ASSERT_TRUE(System().TryActivateAbility(Handle));
    UGameplayAbility* Sprint = Instance(Handle);
    auto* EaseOut = NewObject<UCurveFloat>();
    // The curve turns the elapsed share of the duration into a share of the way, with straight
    // lines between its keys. At a quarter of the time it gives 0.4, so X is 40; at three quarters
    // it gives 0.9, so X is 90.
    EaseOut->FloatCurve.AddKey(0.0f, 0.0f);
    EaseOut->FloatCurve.AddKey(0.5f, 0.8f);
    EaseOut->FloatCurve.AddKey(1.0f, 1.0f);
    Character->SetActorLocation(FVector(0, 0, 0));

    struct FCase
    {
        const char* Name;
        UCurveFloat* Curve;
        float Duration;
        float TimeDilation;
        std::vector<double> XPerFrame; // frames of a quarter second of real time
    };
    // Expected X after each frame on a way of 100. At half speed a quarter second of real time
    // counts as 0.125 seconds, which gives steps of 12.5 and eight frames. With no duration the
    // move finishes within ReadyForActivation, so no frame is recorded.
    const FCase Cases[] = {
        {"linear", nullptr, 1.0f, 1.0f, {25, 50, 75, 100}},
        {"along the curve", EaseOut, 1.0f, 1.0f, {40, 80, 90, 100}},
        {"at half speed", nullptr, 1.0f, 0.5f, {12.5, 25, 37.5, 50, 62.5, 75, 87.5, 100}},
        {"no duration: at once", nullptr, 0.0f, 1.0f, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Character->SetActorLocation(FVector(0, 0, 0));
        UGameplayStatics::SetGlobalTimeDilation(World, Case.TimeDilation);
        AbilityLog().clear();
        auto* Move = UAbilityTask_MoveToLocation::MoveToLocation(Sprint, "Dash", FVector(100, 0, 0), Case.Duration, Case.Curve);
        // The log is compared with exactly one line, so arrival must be reported once, and with
        // the avatar already in its final place.
        Move->OnTargetLocationReached.AddLambda([this] { AbilityLog().push_back(QS::Printf("Reached at %g", Character->GetActorLocation().X)); });
        Move->ReadyForActivation();
        std::vector<double> Xs;
        // The limit of 20 frames turns a move that does not finish into a failed comparison
        // instead of an endless loop; the longest case needs 8.
        while (!Move->IsFinished() && Xs.size() < 20)
        {
            Advance(0.25f);
            Xs.push_back(Character->GetActorLocation().X);
        }
        // Pointwise also compares the lengths, so arriving a frame early or late fails even if the
        // positions agree.
        EXPECT_THAT(Xs, testing::Pointwise(testing::DoubleNear(1e-4), Case.XPerFrame));
        EXPECT_THAT(AbilityLog(), testing::ElementsAre("Reached at 100"));
        EXPECT_EQ(Character->GetActorLocation(), FVector(100, 0, 0));
    }
    // Restores normal speed, because the part below counts on one frame covering a quarter of the
    // way.
    UGameplayStatics::SetGlobalTimeDilation(World, 1.0f);

    // Ending its ability stops the move where it is.
    Character->SetActorLocation(FVector(0, 0, 0));
    auto* Move = UAbilityTask_MoveToLocation::MoveToLocation(Sprint, "Dash", FVector(100, 0, 0), 1.0f, nullptr);
    Move->ReadyForActivation();
    Advance(0.25f);
    Sprint->K2_EndAbility();
    // Enough time for the whole move. The avatar must still stand at 25, where the single frame
    // before the end of the ability left it.
    Advance(1.0f);
    EXPECT_TRUE(Move->IsFinished());
    EXPECT_EQ(Character->GetActorLocation(), FVector(25, 0, 0));
}

// Tells of the grants and removals it sees.
class UAbilityCaseRecordingSystem : public UAbilitySystemComponent
{
    QS_CLASS(UAbilityCaseRecordingSystem, UAbilitySystemComponent)
public:
    void OnGiveAbility(FGameplayAbilitySpec& Spec) override { AbilityLog().push_back(Describe("gave", Spec)); }
    void OnRemoveAbility(FGameplayAbilitySpec& Spec) override { AbilityLog().push_back(Describe("removed", Spec)); }
    // Looks the handle up at the moment of the hook, so "listed" tells whether the spec can be
    // found right then, and "active" whether it still runs.
    FString Describe(const char* What, const FGameplayAbilitySpec& Spec)
    {
        return QS::Printf("System %s %s level %d active %d listed %d", What, Spec.Ability->GetClass()->GetName().c_str(), Spec.Level, Spec.IsActive(),
                          FindAbilitySpecFromHandle(Spec.Handle) != nullptr);
    }
};
QS_IMPLEMENT_CLASS(UAbilityCaseRecordingSystem, "AbilitiesTests")

TEST_F(AbilityTest, TheSystemHearsEachGrantBeforeTheAbilityAndEachRemovalAfterTheCancelAndTheListing)
{
    // A second ability system for the same character. Tags belong to a system, so it needs its own
    // grounded tag, and since the fixture's delegates are not bound to it, no activated or ended
    // event lines appear.
    auto* Recording = NewObject<UAbilityCaseRecordingSystem>(Character);
    Recording->InitAbilityActorInfo(Character, Character);
    Recording->AddLooseGameplayTag(TAG_AbilityCase_Grounded);
    AbilityLog().clear();
    const FGameplayAbilitySpecHandle Sprint = Recording->GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass(), 2));
    ASSERT_TRUE(Recording->TryActivateAbility(Sprint));
    Recording->ClearAbility(Sprint);
    const FString Avatar = Character->GetName();
    // On removal the spec is already inactive and out of the list, but the hook can still read its
    // class and level from the reference it is given.
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("System gave AbilityCaseSprint level 2 active 0 listed 1", "AbilityCaseSprint Given", "AbilityCaseSprint Avatar " + Avatar,
                                            "AbilityCaseSprint Activate directly", "System removed AbilityCaseSprint level 2 active 0 listed 0"));

    // Under the list lock a grant is heard at once, while still waiting to be listed; a removal when the lock ends.
    AbilityLog().clear();
    FGameplayAbilitySpecHandle Dash;
    {
        // The lock is held until the closing brace. "Lock ends" is logged just before that, so the
        // removal line after it must come from the release of the lock and not from ClearAbility.
        UAbilitySystemComponent::FScopedAbilityListLock Lock(*Recording);
        Dash = Recording->GiveAbility(FGameplayAbilitySpec(UAbilityCaseDash::StaticClass()));
        Recording->ClearAbility(Dash);
        AbilityLog().push_back("Lock ends");
    }
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("System gave AbilityCaseDash level 1 active 0 listed 0", "AbilityCaseDash Given", "AbilityCaseDash Avatar " + Avatar,
                                            "Lock ends", "System removed AbilityCaseDash level 1 active 0 listed 0"));
}

TEST_F(AbilityTest, ASpecLevelSetAfterTheGrantIsTheLevelTheAbilityAndItsEffectsSee)
{
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseSprint::StaticClass()));
    UGameplayAbility* Sprint = Instance(Handle);
    // The instance exists before the level changes. That it then answers 4 shows that it reads the
    // level from its spec and keeps no copy from the time of the grant.
    System().SetSpecLevel(Handle, 4);
    EXPECT_EQ(Sprint->GetAbilityLevel(), 4);
    const FGameplayEffectSpecHandle Cost = Sprint->MakeOutgoingGameplayEffectSpec(UAbilityCaseCost::StaticClass(), float(Sprint->GetAbilityLevel()));
    ASSERT_TRUE(Cost.IsValid());
    EXPECT_FLOAT_EQ(Cost.Data->GetLevel(), 4.0f);
    // The context carries the ability's level apart from the spec's own level, which was passed in
    // as a float; both have to be 4.
    EXPECT_EQ(Cost.Data->GetContext().Get()->AbilityLevel, 4);

    // Must exist before the call whose message it is to catch. An unknown handle is logged and
    // leaves the levels of granted abilities alone.
    FLogCapture Capture;
    System().SetSpecLevel(FGameplayAbilitySpecHandle(), 9);
    EXPECT_TRUE(Capture.Contains("SetSpecLevel: " + System().GetPathName() + " has no granted ability"));
    EXPECT_EQ(Sprint->GetAbilityLevel(), 4);
}

// A cooldown effect that names no tags and lasts what its spec's maker sets.
class UAbilityCaseSetByCallerCooldown : public UGameplayEffect
{
    QS_CLASS(UAbilityCaseSetByCallerCooldown, UGameplayEffect)
public:
    UAbilityCaseSetByCallerCooldown()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        // The duration is looked up by tag, the name being none. Whoever makes the spec has to set
        // a magnitude under this tag before applying it.
        DurationMagnitude = FGameplayEffectModifierMagnitude(FSetByCallerFloat{NAME_None, TAG_AbilityCase_CooldownDuration});
    }
};

// Keeps its cooldown tags itself and grants them through the effect spec it makes, as the game's focus abilities do.
class UAbilityCaseFocus : public UGameplayAbility
{
    QS_CLASS(UAbilityCaseFocus, UGameplayAbility)
public:
    UAbilityCaseFocus()
    {
        CooldownGameplayEffectClass = UAbilityCaseSetByCallerCooldown::StaticClass();
        CooldownTags.AddTag(TAG_AbilityCase_Cooldown_Focus);
    }
    // The effect class names no tags, so the cooldown check has to get them from here. The address
    // of a member is returned and is valid as long as the ability is.
    const FGameplayTagContainer* GetCooldownTags() const override { return &CooldownTags; }
    void ApplyCooldown(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*) override
    {
        // Replaces the usual application, because the bare effect has neither tags nor a length.
        // Both are written into the spec before it is applied: the same tags that GetCooldownTags
        // returns, and 10 seconds.
        const FGameplayEffectSpecHandle Spec = MakeOutgoingGameplayEffectSpec(CooldownGameplayEffectClass, 1.0f);
        Spec.Data->DynamicGrantedTags.AppendTags(CooldownTags);
        Spec.Data->SetSetByCallerMagnitude(TAG_AbilityCase_CooldownDuration, 10.0f);
        ApplyGameplayEffectSpecToOwner(Spec);
    }
    FGameplayTagContainer CooldownTags;
};
QS_IMPLEMENT_CLASS(UAbilityCaseSetByCallerCooldown, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UAbilityCaseFocus, "AbilitiesTests")

TEST_F(AbilityTest, CooldownTagsGrantedThroughTheSpecHoldTheAbilityUntilTheShiftedCooldownEnds)
{
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityCaseFocus::StaticClass()));
    UGameplayAbility* Focus = Instance(Handle);
    ASSERT_TRUE(System().TryActivateAbility(Handle));
    ASSERT_TRUE(Focus->K2_CommitAbility());
    // Ending the ability does not end its cooldown, which lives on as an active effect of the
    // system. From here on, only that effect can cause a refusal.
    Focus->K2_EndAbility();
    const std::vector<FActiveGameplayEffectHandle> Cooldowns = System().GetActiveEffectsOfClass(UAbilityCaseSetByCallerCooldown::StaticClass());
    ASSERT_EQ(Cooldowns.size(), 1u);
    EXPECT_TRUE(System().HasMatchingGameplayTag(TAG_AbilityCase_Cooldown_Focus));
    FGameplayTagContainer Stopping;
    // Besides refusing, the check puts the responsible tags into the container, which should then
    // hold the focus tag and no other.
    EXPECT_FALSE(Focus->CheckCooldown(Handle, &Focus->GetCurrentActorInfo(), &Stopping));
    EXPECT_EQ(Stopping, FGameplayTagContainer(TAG_AbilityCase_Cooldown_Focus));
    AbilityLog().clear();
    EXPECT_FALSE(System().TryActivateAbility(Handle));
    EXPECT_THAT(AbilityLog(), testing::ElementsAre("AbilityCaseFocus Failed"));

    // Four seconds in, shortened by two: four seconds left.
    Advance(4.0f);
    // A negative shift moves the start back. After 4 seconds the effect counts as 6 seconds old,
    // so of its 10 seconds 4 remain and it ends 8 seconds after the commit.
    System().ModifyActiveEffectStartTime(Cooldowns[0], -2.0f);
    EXPECT_FLOAT_EQ(System().GetActiveEffectRemainingTime(Cooldowns[0]), 4.0f);
    // Stops one frame before the end, at 7.75 of 8 seconds, where the ability is still refused.
    // The next quarter second removes the effect, its tag goes with it, and activation succeeds.
    Advance(3.75f);
    EXPECT_FALSE(System().TryActivateAbility(Handle));
    Advance(0.25f);
    EXPECT_FALSE(System().HasMatchingGameplayTag(TAG_AbilityCase_Cooldown_Focus));
    EXPECT_TRUE(System().TryActivateAbility(Handle));
}

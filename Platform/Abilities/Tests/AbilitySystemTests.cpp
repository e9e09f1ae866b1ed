/*
 * Checks the ability system component from outside: loose tag counts and their events, the lookup
 * of systems and player controllers, granted abilities, active effects and activation rules. The
 * fixture gives each test a fresh actor whose component has that actor as both owner and avatar,
 * and destroys all objects afterwards. The test that edits a class default object restores it
 * itself. The last two tests need no ability system and stand outside the fixture.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

// State is the parent of Stun and Dead, while Blocker lies outside that branch, so the tests can
// tell a match through a parent from an unrelated tag.
QS_DEFINE_NATIVE_TAG(TAG_AbilityTest_State, "AbilityTest.State");
QS_DEFINE_NATIVE_TAG(TAG_AbilityTest_State_Stun, "AbilityTest.State.Stun");
QS_DEFINE_NATIVE_TAG(TAG_AbilityTest_State_Dead, "AbilityTest.State.Dead");
QS_DEFINE_NATIVE_TAG(TAG_AbilityTest_Blocker, "AbilityTest.Blocker");

// An actor that answers its ability system through the interface.
class AAbilityTestActor : public AActor, public IAbilitySystemInterface
{
    QS_CLASS(AAbilityTestActor, AActor)
public:
    AAbilityTestActor() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return bAnswerComponent ? AbilitySystem : nullptr; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
    // When false the interface is still there but answers null, which differs from an actor that
    // has no interface at all.
    bool bAnswerComponent = true;
};

// Parent and child ability classes, so that a lookup by the base class can be tried against a
// grant of the subclass.
class UAbilityTestDash : public UGameplayAbility
{
    QS_CLASS(UAbilityTestDash, UGameplayAbility)
};
class UAbilityTestLongDash : public UAbilityTestDash
{
    QS_CLASS(UAbilityTestLongDash, UAbilityTestDash)
};

class UAbilityTestImmortality : public UGameplayEffect
{
    QS_CLASS(UAbilityTestImmortality, UGameplayEffect)
public:
    // An infinite effect keeps its entry until it is removed by handle; one with the base class's
    // default policy is instant and would leave nothing to look up.
    UAbilityTestImmortality() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
class UAbilityTestLongImmortality : public UAbilityTestImmortality
{
    QS_CLASS(UAbilityTestLongImmortality, UAbilityTestImmortality)
};

// Records tag-presence notifications.
class UAbilityTestRecordingComponent : public UAbilitySystemComponent
{
    QS_CLASS(UAbilityTestRecordingComponent, UAbilitySystemComponent)
public:
    // The order test lets its listeners write into the same list, so one vector shows how these
    // calls and the delegates follow each other.
    void OnTagUpdated(const FGameplayTag& Tag, bool bTagExists) override { Updates.push_back(Tag.ToString() + (bTagExists ? "+" : "-")); }
    std::vector<FString> Updates;
};

QS_IMPLEMENT_CLASS(AAbilityTestActor, "AbilitiesTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UAbilityTestDash, "AbilitiesTests", [](auto& C) {
    QS_PROPERTY(C, ActivationBlockedTags);
})
QS_IMPLEMENT_CLASS(UAbilityTestLongDash, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UAbilityTestRecordingComponent, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UAbilityTestImmortality, "AbilitiesTests")
QS_IMPLEMENT_CLASS(UAbilityTestLongImmortality, "AbilitiesTests")

class AbilitySystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Actor = NewObject<AAbilityTestActor>();
        // The same actor serves as owner and avatar; the activation test relies on an avatar being
        // present.
        Actor->AbilitySystem->InitAbilityActorInfo(Actor, Actor);
    }
    void TearDown() override { DestroyAllObjects(); }
    UAbilitySystemComponent& System() const { return *Actor->AbilitySystem; }

    AAbilityTestActor* Actor = nullptr;
};

TEST_F(AbilitySystemTest, LooseTagCountsMatchThroughParentsAndNeverGoBelowZero)
{
    System().AddLooseGameplayTag(TAG_AbilityTest_State_Stun, 2);
    EXPECT_TRUE(System().HasMatchingGameplayTag(TAG_AbilityTest_State));
    EXPECT_EQ(System().GetTagCount(TAG_AbilityTest_State_Stun), 2);
    // The container lists only the tag that was added. The parent matches through it without being
    // an entry of its own.
    EXPECT_TRUE(System().GetOwnedGameplayTags().HasTagExact(TAG_AbilityTest_State_Stun));
    EXPECT_FALSE(System().GetOwnedGameplayTags().HasTagExact(TAG_AbilityTest_State));

    System().RemoveLooseGameplayTag(TAG_AbilityTest_State_Stun);
    EXPECT_EQ(System().GetTagCount(TAG_AbilityTest_State_Stun), 1);
    // One is left and five are taken away: the count stops at 0 instead of reaching -4.
    System().RemoveLooseGameplayTag(TAG_AbilityTest_State_Stun, 5);
    EXPECT_EQ(System().GetTagCount(TAG_AbilityTest_State_Stun), 0);
    EXPECT_FALSE(System().HasMatchingGameplayTag(TAG_AbilityTest_State));

    System().SetLooseGameplayTagCount(TAG_AbilityTest_State_Dead, 3);
    // A parent's count sums what lies below it: no Stun and three Dead give 3.
    EXPECT_EQ(System().GetTagCount(TAG_AbilityTest_State), 3);
    // A negative count is taken as zero.
    System().SetLooseGameplayTagCount(TAG_AbilityTest_State_Dead, -1);
    EXPECT_EQ(System().GetTagCount(TAG_AbilityTest_State_Dead), 0);
}

TEST_F(AbilitySystemTest, TagEventsTellWhenATagOrOneBelowItAppearsAndLeaves)
{
    std::vector<std::pair<FString, int32>> Events;
    // No kind is passed, so this is the default event, which tells presence and not every change
    // of the count.
    FOnGameplayTagCountChanged& Event = System().RegisterGameplayTagEvent(TAG_AbilityTest_State);
    const FDelegateHandle Handle = Event.AddLambda([&](FGameplayTag Tag, int32 Count) { Events.emplace_back(Tag.ToString(), Count); });
    System().AddLooseGameplayTag(TAG_AbilityTest_State_Stun);
    System().AddLooseGameplayTag(TAG_AbilityTest_State_Dead); // the parent is already there: no new event
    System().RemoveLooseGameplayTag(TAG_AbilityTest_State_Stun);
    System().RemoveLooseGameplayTag(TAG_AbilityTest_State_Dead);
    // The parent's count runs 1, 2, 1, 0, and only the steps from zero and back to zero are
    // reported.
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0], std::make_pair(FString("AbilityTest.State"), 1));
    EXPECT_EQ(Events[1], std::make_pair(FString("AbilityTest.State"), 0));

    EXPECT_TRUE(System().UnregisterGameplayTagEvent(Handle, TAG_AbilityTest_State));
    // The handle is already spent, so a second removal finds nothing and returns false.
    EXPECT_FALSE(System().UnregisterGameplayTagEvent(Handle, TAG_AbilityTest_State));
    System().AddLooseGameplayTag(TAG_AbilityTest_State_Stun);
    EXPECT_EQ(Events.size(), 2u);
}

TEST_F(AbilitySystemTest, TagUpdatedRunsWhenAnExplicitTagAppearsOrDisappears)
{
    // This component never gets actor info; counting tags and notifying work without it.
    auto* Recording = NewObject<UAbilityTestRecordingComponent>(Actor);
    Recording->AddLooseGameplayTag(TAG_AbilityTest_State_Stun);
    Recording->AddLooseGameplayTag(TAG_AbilityTest_State_Stun);
    Recording->RemoveLooseGameplayTag(TAG_AbilityTest_State_Stun);
    Recording->RemoveLooseGameplayTag(TAG_AbilityTest_State_Stun);
    Recording->RemoveLooseGameplayTag(TAG_AbilityTest_State_Stun);
    // The count runs 1, 2, 1, 0 and the last removal finds nothing, so only the first and the
    // fourth call leave a record.
    EXPECT_EQ(Recording->Updates, (std::vector<FString>{"AbilityTest.State.Stun+", "AbilityTest.State.Stun-"}));
}

TEST_F(AbilitySystemTest, OneTagChangeRaisesTheTagsThenItsParentsListenersThenTagUpdated)
{
    auto* Recording = NewObject<UAbilityTestRecordingComponent>(Actor);
    auto Listen = [&](FGameplayTag Tag, EGameplayTagEventType Kind, const char* Name) {
        // Name is kept as a bare pointer, which holds because the callers pass string literals.
        return Recording->RegisterGameplayTagEvent(Tag, Kind).AddLambda(
            [Recording, Name](FGameplayTag Changed, int32 Count) { Recording->Updates.push_back(QS::Printf("%s %s=%d", Name, Changed.ToString().c_str(), Count)); });
    };
    // For both tags "any" is bound before "new", yet "new" is expected first below: the order
    // follows the kind of event, not the order of binding.
    Listen(TAG_AbilityTest_State, EGameplayTagEventType::AnyCountChange, "any");
    Listen(TAG_AbilityTest_State, EGameplayTagEventType::NewOrRemoved, "new");
    Listen(TAG_AbilityTest_State_Stun, EGameplayTagEventType::AnyCountChange, "any");
    const FDelegateHandle StunPresence = Listen(TAG_AbilityTest_State_Stun, EGameplayTagEventType::NewOrRemoved, "new");

    Recording->AddLooseGameplayTag(TAG_AbilityTest_State_Stun, 2);
    // Adding two at once is a single change: each listener runs once with the resulting count 2,
    // the tag's own before its parent's, and OnTagUpdated comes last.
    EXPECT_EQ(Recording->Updates, (std::vector<FString>{"new AbilityTest.State.Stun=2", "any AbilityTest.State.Stun=2", "new AbilityTest.State=2",
                                                        "any AbilityTest.State=2", "AbilityTest.State.Stun+"}));
    Recording->Updates.clear();
    Recording->AddLooseGameplayTag(TAG_AbilityTest_State_Dead); // a sister: only the parent's count moves
    Recording->RemoveLooseGameplayTag(TAG_AbilityTest_State_Stun);
    // Dead lifts the parent from 2 to 3, then losing one Stun takes Stun to 1 and the parent back
    // to 2. Only Dead appears, and it has no listeners, so its presence shows just in the
    // OnTagUpdated record.
    EXPECT_EQ(Recording->Updates, (std::vector<FString>{"any AbilityTest.State=3", "AbilityTest.State.Dead+", "any AbilityTest.State.Stun=1",
                                                        "any AbilityTest.State=2"}));
    Recording->Updates.clear();

    // A binding leaves only under the kind it was made with.
    EXPECT_FALSE(Recording->UnregisterGameplayTagEvent(StunPresence, TAG_AbilityTest_State_Stun, EGameplayTagEventType::AnyCountChange));
    EXPECT_TRUE(Recording->UnregisterGameplayTagEvent(StunPresence, TAG_AbilityTest_State_Stun, EGameplayTagEventType::NewOrRemoved));
    // Stun falls from 1 to 0, which would also raise "new" had that binding stayed. The parent
    // keeps 1 from Dead, so its own presence listener stays silent.
    Recording->SetLooseGameplayTagCount(TAG_AbilityTest_State_Stun, 0);
    EXPECT_EQ(Recording->Updates, (std::vector<FString>{"any AbilityTest.State.Stun=0", "any AbilityTest.State=1", "AbilityTest.State.Stun-"}));
    Recording->Updates.clear();

    // Removing what is not there changes and raises nothing.
    Recording->RemoveLooseGameplayTag(TAG_AbilityTest_State_Stun);
    Recording->RemoveLooseGameplayTag(TAG_AbilityTest_Blocker, 3);
    EXPECT_TRUE(Recording->Updates.empty());
    // The remaining 1 is Dead's; the removals above did not take it from the parent.
    EXPECT_EQ(Recording->GetTagCount(TAG_AbilityTest_State), 1);
}

TEST_F(AbilitySystemTest, OwnedTagsAnswerCountsQueriesAndACopy)
{
    System().AddLooseGameplayTag(TAG_AbilityTest_State_Stun, 2);
    System().AddLooseGameplayTag(TAG_AbilityTest_State, 1);
    // The parent counts its own 1 and the 2 of Stun. The explicit counts that follow leave the
    // children out.
    EXPECT_EQ(System().GetTagCount(TAG_AbilityTest_State), 3);
    EXPECT_EQ(System().GetExplicitTagCount(TAG_AbilityTest_State), 1);
    EXPECT_EQ(System().GetExplicitTagCount(TAG_AbilityTest_State_Stun), 2);

    // One tag is carried and the other is not, so the "any" and "all" forms must give different
    // answers.
    FGameplayTagContainer StunAndBlocker(TAG_AbilityTest_State_Stun);
    StunAndBlocker.AddTag(TAG_AbilityTest_Blocker);
    EXPECT_TRUE(System().HasAnyMatchingGameplayTags(StunAndBlocker));
    EXPECT_FALSE(System().HasAllMatchingGameplayTags(StunAndBlocker));
    EXPECT_TRUE(System().MatchesGameplayTagQuery(FGameplayTagQuery::MakeQuery_MatchAnyTags(StunAndBlocker)));
    EXPECT_FALSE(System().MatchesGameplayTagQuery(FGameplayTagQuery::MakeQuery_MatchAllTags(StunAndBlocker)));
    // A query without any expression matches nothing, even on a component that carries tags.
    EXPECT_FALSE(System().MatchesGameplayTagQuery(FGameplayTagQuery()));

    FGameplayTagContainer Copy = System().GetOwnedGameplayTags();
    // Copy is a separate value, so a tag added to it must not show up on the component.
    Copy.AddTag(TAG_AbilityTest_Blocker);
    EXPECT_FALSE(System().HasMatchingGameplayTag(TAG_AbilityTest_Blocker));
}

TEST_F(AbilitySystemTest, ActorsAnswerTheirSystemThroughTheInterfaceOrTheirComponents)
{
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor), Actor->AbilitySystem);
    Actor->bAnswerComponent = false;
    // The interface's answer stands, even when it is none.
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true), nullptr);

    // A plain actor does not implement the interface, so only the search through its components
    // can give an answer.
    AActor* Plain = NewObject<AActor>();
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Plain, true), nullptr);
    auto* Component = NewObject<UAbilitySystemComponent>(Plain);
    Plain->AddOwnedComponent(Component);
    // With false only the interface is asked, and the component just added stays unseen; with true
    // it is found.
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Plain, false), nullptr);
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Plain, true), Component);
    EXPECT_EQ(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(nullptr, true), nullptr);
}

TEST_F(AbilitySystemTest, TheActorInfoFindsThePlayerControllerUpTheOwnersChainOrThroughTheAvatar)
{
    auto* Player = NewObject<APlayerController>();
    auto* PlayerPawn = NewObject<APawn>();
    Player->Possess(PlayerPawn);
    auto* AI = NewObject<AController>();
    auto* AIPawn = NewObject<APawn>();
    AI->Possess(AIPawn);
    auto* PlayerState = NewObject<AActor>(); // owned by the controller, as a player's state is
    PlayerState->SetOwner(Player);
    auto* Loop = NewObject<AActor>(); // owns itself: the walk must end
    Loop->SetOwner(Loop);

    struct FCase
    {
        const char* Name;
        AActor* Owner;
        AActor* Avatar;
        APlayerController* Expected;
    };
    // The fourth row has an owner without a controller above it, so the answer must come from the
    // avatar. In the AI row a controller exists but is not a player controller, so the answer is
    // null.
    const FCase Cases[] = {
        {"the controller owns the system", Player, PlayerPawn, Player},
        {"a possessed pawn owns it", PlayerPawn, PlayerPawn, Player},
        {"the player's state owns it", PlayerState, PlayerPawn, Player},
        {"a plain owner, the player's pawn its avatar", Actor, PlayerPawn, Player},
        {"an AI's pawn", AIPawn, AIPawn, nullptr},
        {"an owner chain that loops", Loop, Loop, nullptr},
        {"no owner", nullptr, nullptr, nullptr},
    };
    // Granted once before the loop, so the same instance lives through each change of actor info
    // and has to be updated. A grant per row would only show that new instances start right.
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityTestDash::StaticClass()));
    for (const FCase& Case : Cases)
    {
        // The rows share the same expectations, so a failure needs the row's name to be told
        // apart.
        SCOPED_TRACE(Case.Name);
        System().InitAbilityActorInfo(Case.Owner, Case.Avatar);
        EXPECT_EQ(System().GetAbilityActorInfo().PlayerController.Get(), Case.Expected);
        // Granted abilities act for the new info, even when the avatar stays.
        EXPECT_EQ(System().FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance()->GetCurrentActorInfo().PlayerController.Get(), Case.Expected);
    }
}

TEST_F(AbilitySystemTest, GrantedAbilitiesAreFoundByHandleAndByClassOrSubclass)
{
    // Every field gets a value that can be recognised below: level 3, no input and the actor as
    // source object.
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityTestLongDash::StaticClass(), 3, INDEX_NONE, Actor));
    ASSERT_TRUE(Handle.IsValid());
    const FGameplayAbilitySpec* Spec = System().FindAbilitySpecFromHandle(Handle);
    ASSERT_NE(Spec, nullptr);
    EXPECT_EQ(Spec->Level, 3);
    EXPECT_EQ(Spec->InputID, INDEX_NONE);
    EXPECT_EQ(Spec->SourceObject.Get(), Actor);
    // The spec refers to the class default object, not to the instance that runs.
    EXPECT_EQ(Spec->Ability, UAbilityTestLongDash::StaticClass()->GetDefaultObject());
    // Granted as the long dash and found as its parent class. Comparing addresses works because
    // the list has not changed since Spec was fetched.
    EXPECT_EQ(System().FindAbilitySpecFromClass(UAbilityTestDash::StaticClass()), Spec);
    EXPECT_EQ(System().FindAbilitySpecFromClass(UGameplayEffect::StaticClass()), nullptr);

    FLogCapture Log;
    // A spec that names no ability is refused with an invalid handle and a log line instead of an
    // empty entry.
    EXPECT_FALSE(System().GiveAbility(FGameplayAbilitySpec()).IsValid());
    EXPECT_TRUE(Log.Contains("without ability"));

    System().ClearAbility(Handle);
    EXPECT_EQ(System().FindAbilitySpecFromHandle(Handle), nullptr);
}

TEST_F(AbilitySystemTest, ActiveEffectsAreFoundByClassOrSubclassUntilRemovedByHandle)
{
    // Plain and Short come from the same definition and still get an entry and a handle each.
    const FActiveGameplayEffectHandle Plain = System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(GetDefault<UAbilityTestImmortality>()));
    const FActiveGameplayEffectHandle Long = System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(GetDefault<UAbilityTestLongImmortality>(), 2.0f));
    const FActiveGameplayEffectHandle Short = System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(GetDefault<UAbilityTestImmortality>()));
    ASSERT_TRUE(Plain.IsValid() && Long.IsValid() && Short.IsValid());
    EXPECT_NE(Plain, Long);
    // The subclass is included, and the handles come in the order of application.
    EXPECT_EQ(System().GetActiveEffectsOfClass(UAbilityTestImmortality::StaticClass()), (std::vector<FActiveGameplayEffectHandle>{Plain, Long, Short}));
    EXPECT_EQ(System().GetActiveEffectsOfClass(UAbilityTestLongImmortality::StaticClass()), (std::vector<FActiveGameplayEffectHandle>{Long}));
    EXPECT_TRUE(System().GetActiveEffectsOfClass(nullptr).empty());
    // Index 1 is Long, the second one applied and the only one given level 2.
    EXPECT_FLOAT_EQ(System().GetActiveGameplayEffects()[1]->Spec.GetLevel(), 2.0f);

    EXPECT_TRUE(System().RemoveActiveGameplayEffect(Long));
    // A handle already used up and one never set are both refused, and the other entries stay as
    // they are.
    EXPECT_FALSE(System().RemoveActiveGameplayEffect(Long));
    EXPECT_FALSE(System().RemoveActiveGameplayEffect(FActiveGameplayEffectHandle()));
    EXPECT_EQ(System().GetActiveEffectsOfClass(UAbilityTestImmortality::StaticClass()), (std::vector<FActiveGameplayEffectHandle>{Plain, Short}));

    FLogCapture Log;
    EXPECT_FALSE(System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec()).IsValid());
    EXPECT_TRUE(Log.Contains("without effect"));
    // The refused spec added nothing: Plain and Short are what remains.
    EXPECT_EQ(System().GetActiveGameplayEffects().size(), 2u);
    // An instant effect leaves no entry.
    EXPECT_FALSE(System().ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(GetDefault<UGameplayEffect>())).IsValid());
    EXPECT_EQ(System().GetActiveGameplayEffects().size(), 2u);
}

TEST_F(AbilitySystemTest, AbilitiesGivenOrClearedUnderTheListLockWaitForTheLockToEnd)
{
    const FGameplayAbilitySpecHandle First = System().GiveAbility(FGameplayAbilitySpec(UAbilityTestDash::StaticClass()));
    {
        UAbilitySystemComponent::FScopedAbilityListLock Outer(System());
        {
            // Locks nest. The end of this inner scope must not carry out the waiting changes,
            // because the outer lock is still held.
            UAbilitySystemComponent::FScopedAbilityListLock Inner(System());
            System().GiveAbility(FGameplayAbilitySpec(UAbilityTestLongDash::StaticClass()));
            System().ClearAbility(First);
        }
        // Both requests are still waiting here: the new ability is not listed yet and First can
        // still be found.
        EXPECT_EQ(System().GetActivatableAbilities().size(), 1u);
        EXPECT_NE(System().FindAbilitySpecFromHandle(First), nullptr);
    }
    ASSERT_EQ(System().GetActivatableAbilities().size(), 1u);
    // One ability left and one arrived, so the size is 1 before and after; only the class shows
    // that the exchange took place.
    EXPECT_EQ(System().GetActivatableAbilities()[0].Ability->GetClass(), UAbilityTestLongDash::StaticClass());
}

TEST_F(AbilitySystemTest, ActivationNeedsTheSpecAnAvatarAndTheTagRequirements)
{
    // The tags are set on the class default object, which is what a granted spec refers to, and
    // are cleared again at the end of the test.
    auto* Ability = GetMutableDefault<UAbilityTestDash>();
    Ability->ActivationBlockedTags = FGameplayTagContainer(TAG_AbilityTest_State);
    Ability->SourceRequiredTags = FGameplayTagContainer(TAG_AbilityTest_Blocker);
    const FGameplayAbilitySpecHandle Handle = System().GiveAbility(FGameplayAbilitySpec(UAbilityTestDash::StaticClass()));
    const FGameplayAbilityActorInfo& Info = System().GetAbilityActorInfo();
    const FGameplayTagContainer Source(TAG_AbilityTest_Blocker);

    // The passing call comes first. The three refusals after it each change one argument: no
    // source tags, an unset handle, no actor info.
    EXPECT_TRUE(Ability->CanActivateAbility(Handle, &Info, &Source, nullptr));
    EXPECT_FALSE(Ability->CanActivateAbility(Handle, &Info, nullptr, nullptr));
    EXPECT_FALSE(Ability->CanActivateAbility(FGameplayAbilitySpecHandle(), &Info, &Source, nullptr));
    EXPECT_FALSE(Ability->CanActivateAbility(Handle, nullptr, &Source, nullptr));

    System().AddLooseGameplayTag(TAG_AbilityTest_State_Stun);
    FGameplayTagContainer Relevant;
    // The actor carries Stun while the ability is blocked by State, so the match goes through the
    // parent. Relevant receives the tag from the ability's blocked list, State, and not the one
    // carried.
    EXPECT_FALSE(Ability->CanActivateAbility(Handle, &Info, &Source, nullptr, &Relevant));
    EXPECT_TRUE(Relevant.HasTagExact(TAG_AbilityTest_State));

    // A copy, so dropping the avatar here leaves the component's own info intact.
    FGameplayAbilityActorInfo WithoutAvatar = Info;
    WithoutAvatar.AvatarActor.Reset();
    // Stun has to go first, or the blocked tag would cause the refusal and the missing avatar
    // would not be tested.
    System().RemoveLooseGameplayTag(TAG_AbilityTest_State_Stun);
    EXPECT_FALSE(Ability->CanActivateAbility(Handle, &WithoutAvatar, &Source, nullptr));
    // A failed EXPECT does not leave the test, so these resets are reached even then and no later
    // user of the default object meets the tags.
    Ability->ActivationBlockedTags.Reset();
    Ability->SourceRequiredTags.Reset();
}

TEST(GameplayEffectSpec, SetByCallerMagnitudesAreKeptByValidTagAndOverwritten)
{
    FGameplayEffectSpec Spec;
    Spec.SetSetByCallerMagnitude(TAG_AbilityTest_State_Stun, 2.0f);
    Spec.SetSetByCallerMagnitude(TAG_AbilityTest_State_Stun, 5.0f);
    Spec.SetSetByCallerMagnitude(FGameplayTag(), 9.0f);
    // Three calls leave one entry: 5 replaces 2 under the same tag, and the value for the invalid
    // tag is dropped.
    EXPECT_EQ(Spec.GetSetByCallerTagMagnitudes().size(), 1u);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_AbilityTest_State_Stun), 5.0f);

    FLogCapture Log;
    // Passing false silences the warning, so the given default 7 comes back and the log stays
    // empty. The plain call below returns 0 and logs the tag's name.
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_AbilityTest_State_Dead, false, 7.0f), 7.0f);
    EXPECT_EQ(Log.GetLines().size(), 0u);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_AbilityTest_State_Dead), 0.0f);
    EXPECT_TRUE(Log.Contains("AbilityTest.State.Dead"));
}

TEST(GameplayEffect, FindsItsComponentsByClass)
{
    auto* Effect = NewObject<UGameplayEffect>();
    EXPECT_EQ(Effect->FindComponent<UGameplayEffectUIData>(), nullptr);
    // Another component goes in first, so the search has to pass over it to reach the UI data.
    Effect->AddComponent<UGameplayEffectComponent>();
    auto* UIData = Effect->AddComponent<UGameplayEffectUIData>();
    EXPECT_EQ(Effect->FindComponent<UGameplayEffectUIData>(), UIData);
    EXPECT_EQ(UIData->GetOwner(), Effect);
    // There is no fixture to clean up here, so the test destroys its own objects.
    DestroyAllObjects();
}

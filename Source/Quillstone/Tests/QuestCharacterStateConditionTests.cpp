// The character-state conditions over real characters, with recording doubles of the quest runtime, the quest tick,
// the community and the population: health and stamina thresholds, character development, ground contact, distance
// and a tag.
#include "Abilities/AbilitySystemComponent.h"
#include "ActorStubDoubles.h"
#include "BloodBarComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Conditions/QuestConditionLogicalType.h"
#include "Core/Log.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/CharacterMovementComponent.h"
#include "Object/ClassRegistration.h"
#include "PopulationDoubles.h"
#include "Quest/Conditions/QuestConditionCharacterDevelopmentType.h"
#include "Quest/Conditions/QuestConditionCharacterMovementModeWalkingType.h"
#include "Quest/Conditions/QuestConditionDistanceType.h"
#include "Quest/Conditions/QuestConditionHealthType.h"
#include "Quest/Conditions/QuestConditionStaminaType.h"
#include "Quest/Conditions/QuestConditionTagAddedType.h"
#include "QuestConditionTestFixture.h"
#include "QuestTickSystemInterface.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"
#include "VampireAttributeSet.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The quest heartbeat, beaten by hand.
class UCharacterStateTestTicks : public UQuestTickSystemInterface
{
    QS_CLASS(UCharacterStateTestTicks, UQuestTickSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    // The handle given out here is the one RemoveTickListener takes back, so a listener that lets
    // go of its tick leaves Listeners unbound, which a test can ask for directly.
    FDelegateHandle AddTickListener(TDelegate<void()> Listener) override { return Listeners.Add(std::move(Listener)); }
    void RemoveTickListener(FDelegateHandle Handle) override { Listeners.Remove(Handle); }
    // Listeners run inside this call, so a test can check the wakes on the very next line, and
    // nothing ticks between two beats.
    void Beat() { Listeners.Broadcast(); }
    TMulticastDelegate<void()> Listeners;
};

// A condition of a fixed answer, to sit beside another inside a logical condition.
class UFixedAnswerCondition : public UQuestConditionType
{
    QS_CLASS(UFixedAnswerCondition, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override { return bAnswer; }
    // Read afresh at each evaluation, so a test can flip it between two beats to open or close the
    // logical condition around it. It starts false, which blocks an AND.
    bool bAnswer = false;
};

// Shared ground for the tests below. A condition is driven either through BeginEvaluation and
// EndEvaluation or through the controller that Watch starts, and each wake of the node adds one
// entry to Wakes(). That list grows for the whole test unless it is cleared, so most expectations
// count earlier wakes too.
class QuestCharacterStateConditionTest : public FQuestConditionTest
{
protected:
    void SetUp() override
    {
        // The tick double has to be registered here, before a test runs, because Ticks() looks it
        // up as a subsystem of the game instance.
        SetUpWithDoubles({UCharacterStateTestTicks::StaticClass(), UTestCommunity::StaticClass(), UTestPopulation::StaticClass()},
                         {UQuestTickSystemInterface::StaticClass()});
    }
    UCharacterStateTestTicks* Ticks() const { return GameInstance()->GetSubsystem<UCharacterStateTestTicks>(); }
    // Wraps the actor in a static reference, so it resolves without any community or spawn event.
    // A null actor is allowed and gives a reference that resolves to nothing, which the
    // missing-actor cases rely on.
    FActorReference RefTo(AActor* Actor) const
    {
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = Actor;
        return FActorReference{Static};
    }
    // Writes the health through the ability system right after the spawn, so a test that needs a
    // character without that component must take it away afterwards.
    AQuillstoneCharacterBase* SpawnCharacter(float Health, float MaxHealth, FVector At = FVector())
    {
        auto* Character = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(At));
        SetHealth(*Character, Health, MaxHealth);
        return Character;
    }
    // Writes the maximum first, so the health arrives when its limit is already in place. Both go
    // through the ability system, which makes the character announce the change itself, so a
    // waiting condition can be woken by this call alone.
    static void SetHealth(AQuillstoneCharacterBase& Character, float Health, float MaxHealth)
    {
        Character.AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), MaxHealth);
        Character.AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), Health);
    }
    // Keeps the captured order and any repeats, so comparing the result with a list checks the
    // texts, their order and their number at once. An empty search text would match each line.
    static std::vector<FString> Messages(const FLogCapture& Capture, std::string_view Containing)
    {
        std::vector<FString> Found;
        for (const FLogLine& Line : Capture.GetLines())
        {
            if (Line.Message.find(Containing) != FString::npos)
            {
                Found.push_back(Line.Message);
            }
        }
        return Found;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UCharacterStateTestTicks, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UFixedAnswerCondition, "QuillstoneTests")

TEST_F(QuestCharacterStateConditionTest, HealthComparesTheValueOrItsShareOfTheMaximumAndADeathMakesTheValueZero)
{
    using enum EConditionCheckType;
    using enum EConditionTestType;
    // A death counts as the value 0: with 60 health, 0 is not greater than 10, but it is at most
    // 10, and its share of 0 % is less than 5 %. The last row uses a test type outside the
    // enumeration with "at least 0", which 60 would meet either way, so its false shows that an
    // unknown type does not pass.
    const struct
    {
        EConditionTestType TestType;
        EConditionCheckType Check;
        float Threshold; // AbsoluteValue or Percentage
        float Health;
        // Announces a death during the wait; Health stays the number written at the spawn.
        bool bDied;
        bool bHolds;
    } Cases[] = {
        {ECCT_Percentage, EVCT_LessEqual, 30.0f, 30.0f, false, true},  {ECCT_Percentage, EVCT_LessEqual, 30.0f, 31.0f, false, false},
        {ECTT_AbsoluteValue, EVCT_Greater, 50.0f, 60.0f, false, true}, {ECTT_AbsoluteValue, EVCT_Equal, 60.0f, 60.0f, false, true},
        {ECTT_AbsoluteValue, EVCT_Greater, 10.0f, 60.0f, true, false}, {ECTT_AbsoluteValue, EVCT_LessEqual, 10.0f, 60.0f, true, true},
        {ECCT_Percentage, EVCT_Less, 5.0f, 60.0f, true, true},         {EConditionTestType(7), EVCT_GreaterEqual, 0.0f, 60.0f, false, false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "health " << Case.Health << (Case.bDied ? " died" : "") << " against " << Case.Threshold << " by " << int(Case.Check));
        // A new character for each row, so a death announced in one row cannot reach the next.
        AQuillstoneCharacterBase* Character = SpawnCharacter(Case.Health, 100.0f);
        auto* Condition = NewObject<UQuestConditionHealthType>(Node);
        Condition->ActorRef = RefTo(Character);
        Condition->TestType = Case.TestType;
        Condition->Condition = Case.Check;
        // Both thresholds get the same number, since TestType picks which one is read. With a
        // maximum of 100, a health of 30 is also 30 %.
        Condition->AbsoluteValue = Case.Threshold;
        Condition->Percentage = Case.Threshold;
        Condition->BeginEvaluation(Context, nullptr);
        // The death has to come after BeginEvaluation, which binds the condition to the character.
        // The test writes no health here, so the zero comes from the condition having noted the
        // death.
        if (Case.bDied)
        {
            Character->OnDied.Broadcast();
        }
        // Asked before EndEvaluation, because ending the wait also forgets the death.
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bHolds);
        Condition->EndEvaluation(Context);
    }
}

// PostLoad has to tell a percentage that was never set from one set to 0. The untouched one takes
// 25 from the absolute value, while the explicit 0 stays 0, so the unset state cannot be
// represented by zero.
TEST_F(QuestCharacterStateConditionTest, HealthDataOlderThanPercentagesTakesThePercentageFromTheAbsoluteValue)
{
    auto* Old = NewObject<UQuestConditionHealthType>(Node);
    Old->AbsoluteValue = 25.0f;
    Old->PostLoad();
    EXPECT_EQ(Old->Percentage, 25.0f);
    auto* Current = NewObject<UQuestConditionHealthType>(Node);
    Current->AbsoluteValue = 25.0f;
    Current->Percentage = 0.0f;
    Current->PostLoad();
    EXPECT_EQ(Current->Percentage, 0.0f);
}

// The condition tests itself on each announcement and wakes the node only if it passes. A death is
// such an announcement with the value 0, so it wakes "at most 50" but not "above 50".
TEST_F(QuestCharacterStateConditionTest, HealthWakesOnChangesThatPassAndADeathWakesAStillTrueTestOnly)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter(80.0f, 100.0f);
    auto* Condition = NewObject<UQuestConditionHealthType>(Node);
    Condition->ActorRef = RefTo(Character);
    Condition->Condition = EConditionCheckType::EVCT_LessEqual;
    Condition->AbsoluteValue = 50.0f;
    Condition->BeginEvaluation(Context, nullptr);
    // The character announces its own health changes.
    SetHealth(*Character, 70.0f, 100.0f);
    EXPECT_THAT(Wakes(), IsEmpty()) << "70 is not at most 50";
    // This writes two attributes but may add only one wake: the maximum stays at 100, and the
    // health going from 70 to 40 is the one change.
    SetHealth(*Character, 40.0f, 100.0f);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Condition->EndEvaluation(Context);
    // A health of 40 and a death would both meet "at most 50", so if no wake is added, the reason
    // can only be that the bindings are gone.
    Character->OnHealthChanged.Broadcast(40.0f, 40.0f);
    Character->OnDied.Broadcast();
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "unbound at the end of the wait";

    // "Above 50" is not met by dying.
    auto* Above = NewObject<UQuestConditionHealthType>(Node);
    Above->ActorRef = RefTo(Character);
    Above->Condition = EConditionCheckType::EVCT_Greater;
    Above->AbsoluteValue = 50.0f;
    // Raised before the wait begins, so this change cannot wake the node and the death is the only
    // event the condition sees. Afterwards the value counts as 0, which is not above 50, although
    // 90 was.
    SetHealth(*Character, 90.0f, 100.0f);
    Above->BeginEvaluation(Context, nullptr);
    Character->OnDied.Broadcast();
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    EXPECT_FALSE(Above->EvaluateCondition());
    Above->EndEvaluation(Context);
    // The noted death lasts no longer than the wait, so a later wait on the same condition does
    // not start with a dead character.
    EXPECT_FALSE(Above->HasDied());
}

// For a player with the vampire tag, the value is the blood and the maximum is the length of the
// blood bar. Two segments make 200, so 50 blood is 25 % and 150 is 75 %.
TEST_F(QuestCharacterStateConditionTest, TheVampirePlayersBloodCountsAsHealthAgainstTheBloodBarsLength)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* Bar = Cast<UBloodBarComponent>(Player->AddComponentByClass(UBloodBarComponent::StaticClass()));
    Bar->BloodBarSegments = {FBloodBarSegment(), FBloodBarSegment()}; // 200 blood
    UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    // The attribute set has to be part of the ability system before the blood is written to it.
    // The link back to the bar, set next, gives the attribute set access to the bar whose length
    // is the maximum.
    Abilities->AddAttributeSetSubobject(Bar->VampireAttributeSet);
    Bar->VampireAttributeSet->BloodBarComponent = Bar;
    Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodAttribute(), 50.0f);
    // Full health on purpose: 100 % would fail the 25 % limit, so a pass can only come from the
    // blood.
    SetHealth(*Player, 100.0f, 100.0f);
    Abilities->AddLooseGameplayTag(FGameplayTag::RequestGameplayTag(FName("Player.IsVampire")));

    auto* Condition = NewObject<UQuestConditionHealthType>(Node);
    Condition->ActorRef = RefTo(Player);
    Condition->TestType = EConditionTestType::ECCT_Percentage;
    // No comparison is set, so the default applies. It accepts 25 against 25 and refuses 75 and
    // 100, which makes it "at most".
    Condition->Percentage = 25.0f;
    EXPECT_TRUE(Condition->EvaluateCondition()) << "50 of 200 blood is 25 %, whatever the health";
    Condition->BeginEvaluation(Context, nullptr);
    // Only the announcement is sent; the blood attribute stays at 50, so the test still passes
    // when the condition looks.
    Player->GetEvents().OnBloodChanged.Broadcast(50.0f, 60.0f);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "the player's blood changes wake the node";
    Condition->EndEvaluation(Context);
    Abilities->SetNumericAttributeBase(UVampireAttributeSet::GetBloodAttribute(), 150.0f);
    EXPECT_FALSE(Condition->EvaluateCondition()) << "75 % of the bar";

    // Only the player's blood counts: another character with the tag and a blood bar is tested on its health.
    AQuillstoneCharacterBase* Other = SpawnCharacter(100.0f, 100.0f);
    auto* OtherBar = Cast<UBloodBarComponent>(Other->AddComponentByClass(UBloodBarComponent::StaticClass()));
    OtherBar->BloodBarSegments = {FBloodBarSegment(), FBloodBarSegment()};
    Other->AbilitySystemComponent->AddAttributeSetSubobject(OtherBar->VampireAttributeSet);
    OtherBar->VampireAttributeSet->BloodBarComponent = OtherBar;
    // The same 50 of 200 blood that passed for the player. If the blood were read here as well,
    // the condition would hold, so the false answer shows that the health was used.
    Other->AbilitySystemComponent->SetNumericAttributeBase(UVampireAttributeSet::GetBloodAttribute(), 50.0f);
    Other->AbilitySystemComponent->AddLooseGameplayTag(FGameplayTag::RequestGameplayTag(FName("Player.IsVampire")));
    Condition->ActorRef = RefTo(Other);
    EXPECT_FALSE(Condition->EvaluateCondition()) << "its health is 100 %";
}

// Health and stamina share the same failure path: first the missing ability system, then the
// missing attribute set, and the answer is false. The reports are not limited to the first time,
// so each evaluation writes both again.
TEST_F(QuestCharacterStateConditionTest, ACharacterWithoutAbilitySystemIsReportedTwiceInOrderOnEveryTest)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter(10.0f, 100.0f);
    // Cleared only after the spawn, because SpawnCharacter writes the health through this
    // component.
    Character->AbilitySystemComponent = nullptr;
    auto* Health = NewObject<UQuestConditionHealthType>(Node);
    Health->ActorRef = RefTo(Character);
    auto* Stamina = NewObject<UQuestConditionStaminaType>(Node);
    Stamina->ActorRef = RefTo(Character);
    const FString Name = Character->GetName();
    // The node's failure report adds the node's details after each text.
    const std::vector<FString> Expected = {"Actor " + Name + " found but has no ability system component! --- node: " + Node->GetName() + ", GUID: 0, asset: /",
                                           "Actor " + Name + " has no UCharacterBaseAttributeSet! Does it inherit the correct character base class? --- node: " +
                                               Node->GetName() + ", GUID: 0, asset: /"};
    // The casts give both entries the same pointer type, which the braced list needs to be
    // deduced.
    for (const UQuestConditionType* Condition : {static_cast<UQuestConditionType*>(Health), static_cast<UQuestConditionType*>(Stamina)})
    {
        for (int32 Test = 0; Test < 2; ++Test)
        {
            // A new capture for each round, so the lines of the first evaluation cannot stand in
            // for those of the second.
            FLogCapture Capture;
            EXPECT_FALSE(Condition->EvaluateCondition());
            EXPECT_EQ(Messages(Capture, Name), Expected) << Condition->GetClass()->GetName() << " test " << Test;
        }
    }
}

// While the character carries the focus tag, a passing change is only remembered, and the
// subsystem's finish event turns it into a single wake. With bAllowedDuringFocusAbility set, the
// wake comes at once.
TEST_F(QuestCharacterStateConditionTest, ATargetOfAPlayingFocusAbilityWakesTheNodeOnlyOnceTheAbilityFinished)
{
    auto* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_NE(Focus, nullptr);
    AQuillstoneCharacterBase* Character = SpawnCharacter(10.0f, 100.0f);
    Character->AbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_TargetedByFocusAbility);
    auto* Condition = NewObject<UQuestConditionHealthType>(Node);
    Condition->ActorRef = RefTo(Character);
    Condition->AbsoluteValue = 20.0f;
    Condition->BeginEvaluation(Context, nullptr);
    // The health is 10 against a limit of 20, so both announcements belong to a passing test and
    // are held back only by the tag.
    Character->OnHealthChanged.Broadcast(10.0f, 30.0f);
    Character->OnHealthChanged.Broadcast(10.0f, 10.0f);
    EXPECT_THAT(Wakes(), IsEmpty());
    // The tag is still on the character here, so it is the finish event that releases the wake and
    // not the tag's removal. The event carries no ability, and the wake comes all the same.
    Focus->OnFocusAbilityFinished.Broadcast(nullptr);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "one wake, however many changes waited";

    // Allowed during the ability: at once.
    Condition->EndEvaluation(Context);
    // Sent while no wait is running. A binding or a remembered change left over from the first
    // wait would add a wake here and break the count of two below.
    Focus->OnFocusAbilityFinished.Broadcast(nullptr);
    Condition->bAllowedDuringFocusAbility = true;
    Condition->BeginEvaluation(Context, nullptr);
    Character->OnHealthChanged.Broadcast(10.0f, 30.0f);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1));
    Condition->EndEvaluation(Context);
}

// A community reference may have no actor when the wait begins, so the condition follows spawn
// events. The first spawned NPC becomes the observed one and stays so until the wait ends; later
// spawns wake the node but do not replace it.
TEST_F(QuestCharacterStateConditionTest, HealthOfCommunityNpcsObservesTheFirstSpawnedNpcOneAtATime)
{
    auto* Guards = NewObject<UDataTable>(World(), nullptr, FName("DT_Guards"));
    World()->GetSubsystem<UTestCommunity>()->Communities[Guards] = 2;
    FCommunityEntry Entry;
    Entry.Table = Guards;
    Entry.RowName = FName("Gate");
    // Registers a guard in the order a listener needs: the stub and its pawn, the population's
    // tables, the community row, and the spawn event last. If the event came earlier, the
    // condition would look for a guard that cannot be found yet.
    const auto AddGuard = [&](uint32 Id) {
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->Id = Id;
        // Every stub points at the one Entry of the test body, so Entry has to outlive the stubs.
        Stub->EntryRecord = &Entry;
        AQuillstoneCharacterBase* Pawn = SpawnCharacter(10.0f, 100.0f);
        Stub->Pawn = Pawn;
        World()->GetSubsystem<UTestPopulation>()->RegisteredStubs[Id] = Stub;
        World()->GetSubsystem<UTestPopulation>()->SpawnedActors[Id] = Pawn;
        World()->GetSubsystem<UTestCommunity>()->Rows[{Guards, FName("Gate")}].Stubs.push_back(Stub);
        World()->GetSubsystem<UTestPopulation>()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, Id);
        return Pawn;
    };
    auto* Reference = NewObject<UCommunityStubReferenceType>(World());
    Reference->CommunityStubDefinition.DataTable = Guards;
    Reference->CommunityStubDefinition.RowName = FName("Gate");
    auto* Condition = NewObject<UQuestConditionHealthType>(Node);
    Condition->ActorRef = FActorReference{Reference};
    Condition->AbsoluteValue = 20.0f;
    Condition->BeginEvaluation(Context, nullptr);
    EXPECT_FALSE(Condition->ObservedCharacter.IsValid()) << "none spawned yet";

    AQuillstoneCharacterBase* First = AddGuard(3);
    EXPECT_EQ(Condition->ObservedCharacter.Get(), First);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "a spawn wakes the node to evaluate";
    AQuillstoneCharacterBase* Second = AddGuard(5);
    EXPECT_EQ(Condition->ObservedCharacter.Get(), First) << "one at a time";
    // The second guard's health of 10 would pass the limit of 20, so the missing wake shows that
    // its announcements are not listened to.
    Second->OnHealthChanged.Broadcast(10.0f, 30.0f);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1)) << "only the second spawn's wake; the second NPC is not observed";
    First->OnHealthChanged.Broadcast(10.0f, 30.0f);
    EXPECT_THAT(Wakes(), ElementsAre(-1, -1, -1));
    Condition->EndEvaluation(Context);
    EXPECT_FALSE(Condition->ObservedCharacter.IsValid());
}

TEST_F(QuestCharacterStateConditionTest, StaminaComparesTheCharactersStaminaAndWakesOnAPassingChange)
{
    AQuillstoneCharacterBase* Character = SpawnCharacter(100.0f, 100.0f);
    // A maximum of 200 keeps the share apart from the value: 50 stamina is 25 %, so reading the
    // wrong threshold or skipping the division would show.
    Character->AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 200.0f);
    Character->AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 50.0f);
    auto* Condition = NewObject<UQuestConditionStaminaType>(Node);
    Condition->ActorRef = RefTo(Character);
    Condition->TestType = EConditionTestType::ECCT_Percentage;
    Condition->Condition = EConditionCheckType::EVCT_GreaterEqual;
    Condition->Percentage = 25.0f;
    EXPECT_TRUE(Condition->EvaluateCondition()) << "50 of 200";
    // 26 % of 200 is 52, so 50 falls just short, while the 60 written later is 30 % and passes.
    Condition->Percentage = 26.0f;
    EXPECT_FALSE(Condition->EvaluateCondition());
    Condition->BeginEvaluation(Context, nullptr);
    // An announcement alone is not enough: the stamina is still 50, and the test behind it fails.
    Character->OnStaminaChanged.Broadcast(50.0f, 40.0f);
    EXPECT_THAT(Wakes(), IsEmpty());
    Character->AbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 60.0f);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "the character's own announcement of 60";
    Condition->EndEvaluation(Context);
    // The stamina is still 60 and would pass, so the silence comes from the unbinding.
    Character->OnStaminaChanged.Broadcast(60.0f, 50.0f);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
}

// Both comparisons are strict, so a distance equal to the limit fails either way: 100 against 100
// compares 10000 with 10000, while 99 gives 9801 and counts as less. The value 2 is neither of the
// two ways and gives false, although 50 is less than 100.
TEST_F(QuestCharacterStateConditionTest, TheDistanceTestComparesSquaresInTheEnumerationsTwoWaysOnly)
{
    using enum EBasicConditionCheckType;
    const struct
    {
        EBasicConditionCheckType Check;
        float TestValue;
        float Apart;
        bool bHolds;
    } Cases[] = {{EVCT_Less, 0.0f, 0.0f, false},        {EVCT_Less, 100.0f, 99.0f, true},         {EVCT_Less, 100.0f, 100.0f, false},
                 {EVCT_Greater, 1500.0f, 1501.0f, true}, {EVCT_Greater, 1500.0f, 1500.0f, false}, {EBasicConditionCheckType(2), 100.0f, 50.0f, false}};
    for (const auto& Case : Cases)
    {
        auto* Condition = NewObject<UQuestConditionDistanceType>(Node);
        Condition->Condition = Case.Check;
        Condition->TestValue = Case.TestValue;
        // The points differ along one axis only, so their distance is exactly Apart.
        EXPECT_EQ(Condition->TestDistance(FVector(10, 20, 30), FVector(10, 20 + Case.Apart, 30)), Case.bHolds)
            << Case.Apart << " apart against " << Case.TestValue << " by " << int(Case.Check);
    }
    // The default matters to conditions that set no comparison, as in the test of the outermost
    // distance below.
    EXPECT_EQ(int(NewObject<UQuestConditionDistanceType>(Node)->Condition), int(EVCT_Less));
}

// On each beat the controller first needs its two actors, then the distance, then the outermost
// condition around it. Only when both hold does the node wake, so an AND with an unmet sibling
// keeps it asleep.
TEST_F(QuestCharacterStateConditionTest, DistanceWakesOnAQuestTickWhereItAndItsOutermostConditionHold)
{
    AActor* Near = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(0, 0, 0)));
    AActor* Far = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(2000, 0, 0)));
    auto* Logical = NewObject<UQuestConditionLogicalType>(Node);
    // The sibling and the distance are created inside the logical condition and not directly under
    // the node, which makes the logical one the outermost.
    auto* Sibling = NewObject<UFixedAnswerCondition>(Logical);
    auto* Condition = NewObject<UQuestConditionDistanceType>(Logical);
    Logical->Conditions = {Condition, Sibling};
    Condition->ActorRef1 = RefTo(Near);
    Condition->ActorRef2 = RefTo(Far);
    Condition->Condition = EBasicConditionCheckType::EVCT_Greater;
    Condition->TestValue = 1500.0f;
    EXPECT_TRUE(Condition->EvaluateCondition()) << "without a wait, the references resolve at once";

    auto* Controller = Watch<UQuestConditionDistanceType_Controller>(Condition);
    Ticks()->Beat();
    EXPECT_EQ(Controller->ObservedActorRef1.Get(), Near);
    EXPECT_EQ(Controller->ObservedActorRef2.Get(), Far);
    EXPECT_THAT(Wakes(), IsEmpty()) << "the first tick caches the actors";
    Ticks()->Beat();
    EXPECT_THAT(Wakes(), IsEmpty()) << "the distance holds, the AND around it does not";
    // Changing the sibling wakes nothing by itself; the next beat notices it.
    Sibling->bAnswer = true;
    Ticks()->Beat();
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    // The positions are read again on each beat although the actors are cached: 1000 is no longer
    // greater than 1500.
    Far->SetActorLocation(FVector(1000, 0, 0));
    Ticks()->Beat();
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "nearer than 1500 now";

    // Moved back beyond 1500 before Stop, so the next beat would wake the node if the controller
    // were still listening.
    Far->SetActorLocation(FVector(3000, 0, 0));
    Controller->Stop(Context);
    Ticks()->Beat();
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "no tick after Stop";
    EXPECT_FALSE(Ticks()->Listeners.IsBound());
}

TEST_F(QuestCharacterStateConditionTest, AnOutermostDistanceWakesOnItsOwnAnswer)
{
    AActor* A = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(0, 0, 0)));
    AActor* B = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(50, 0, 0)));
    auto* Condition = NewObject<UQuestConditionDistanceType>(Node);
    Condition->ActorRef1 = RefTo(A);
    Condition->ActorRef2 = RefTo(B);
    Condition->TestValue = 100.0f;
    Watch<UQuestConditionDistanceType_Controller>(Condition);
    Ticks()->Beat();
    // The first beat caches the actors and the second one tests them. With 50 apart against 100
    // and the default "less", the distance holds, and no other condition has to agree.
    Ticks()->Beat();
    EXPECT_THAT(Wakes(), ElementsAre(-1));
}

// The condition asks for every resolved character to match, which an empty set would satisfy by
// itself, so having no actor is handled separately: reported and false.
TEST_F(QuestCharacterStateConditionTest, MovementModeWalkingTestsEveryResolvedCharacterAndANoActorAnswerIsFalse)
{
    auto* Condition = NewObject<UQuestConditionCharacterMovementModeWalkingType>(Node);
    {
        FLogCapture Capture;
        Condition->ActorRef = RefTo(nullptr);
        EXPECT_FALSE(Condition->EvaluateCondition()) << "nothing resolved is no pass";
        EXPECT_EQ(Capture.Count("No Actor found!"), 1);
    }
    AQuillstoneCharacterBase* Character = SpawnCharacter(100.0f, 100.0f);
    Condition->ActorRef = RefTo(Character);
    const struct
    {
        EMovementMode Mode;
        EMovementModeWalkingTestExpectedResult Expected;
        bool bHolds;
    } Cases[] = {{EMovementMode::MOVE_Walking, EMovementModeWalkingTestExpectedResult::OnTheGround, true},
                 {EMovementMode::MOVE_Falling, EMovementModeWalkingTestExpectedResult::OnTheGround, false},
                 {EMovementMode::MOVE_Falling, EMovementModeWalkingTestExpectedResult::OffTheGround, true},
                 {EMovementMode::MOVE_Walking, EMovementModeWalkingTestExpectedResult::OffTheGround, false}};
    // Without a controller, the movement mode is read at each evaluation, so one condition and one
    // character can serve all rows.
    for (const auto& Case : Cases)
    {
        Character->GetCharacterMovement()->SetMovementMode(Case.Mode);
        Condition->ExpectedResult = Case.Expected;
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bHolds) << int(Case.Mode) << " expecting " << int(Case.Expected);
    }

    // The controller listens to the character's mode changes and wakes when the test holds.
    Character->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Walking);
    Condition->ExpectedResult = EMovementModeWalkingTestExpectedResult::OffTheGround;
    // The character is walking, so "off the ground" does not hold yet and starting the controller
    // adds no wake.
    auto* Controller = Watch<UQuestConditionCharacterMovementModeWalkingType_Controller>(Condition);
    EXPECT_EQ(Controller->GetBoundCharacterCount(), 1u);
    Character->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Falling);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Character->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Walking);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "back on the ground: the test fails";
    Controller->Stop(Context);
    // Falling is the mode that woke the node before, so the unchanged count shows that Stop
    // removed the binding.
    Character->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Falling);
    EXPECT_THAT(Wakes(), ElementsAre(-1));

    // An actor that is not a character is reported by name.
    AActor* Prop = World()->SpawnActor<AActor>();
    Condition->ActorRef = RefTo(Prop);
    FLogCapture Capture;
    EXPECT_EQ(Watch<UQuestConditionCharacterMovementModeWalkingType_Controller>(Condition)->GetBoundCharacterCount(), 0u);
    EXPECT_TRUE(Capture.Contains("Actor " + Prop->GetName() + " is not a Character."));
}

// The wake is tied to the tag's count going from zero to one, and the answer to the tag being
// present. Removing the tag changes the answer but does not wake the node.
TEST_F(QuestCharacterStateConditionTest, TagAddedHoldsWithTheTagAndWakesWhenItsCountRisesAboveZero)
{
    const FGameplayTag Tag = TAG_Character_State_TargetedByFocusAbility;
    AQuillstoneCharacterBase* Character = SpawnCharacter(100.0f, 100.0f);
    auto* Condition = NewObject<UQuestConditionTagAddedType>(Node);
    Condition->ActorRef = RefTo(Character);
    Condition->Tag = Tag;
    EXPECT_FALSE(Condition->EvaluateCondition());
    auto* Controller = Watch<UQuestConditionTagAddedType_Controller>(Condition);
    EXPECT_EQ(Controller->ObservedActor.Get(), Character);
    Character->AbilitySystemComponent->AddLooseGameplayTag(Tag);
    EXPECT_TRUE(Condition->EvaluateCondition());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    Character->AbilitySystemComponent->RemoveLooseGameplayTag(Tag);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "a removal does not wake";
    Controller->Stop(Context);
    // The count rises from zero again, which would wake a controller that was still bound.
    Character->AbilitySystemComponent->AddLooseGameplayTag(Tag);
    EXPECT_THAT(Wakes(), ElementsAre(-1));

    // Missing actor, missing ability system: reported, false.
    const struct
    {
        AActor* Actor;
        const char* Text;
    } Missing[] = {{nullptr, "No Actor found!"}, {World()->SpawnActor<AActor>(), "No Ability System Component found on Actor!"}};
    for (const auto& Case : Missing)
    {
        FLogCapture Capture;
        Condition->ActorRef = RefTo(Case.Actor);
        EXPECT_FALSE(Condition->EvaluateCondition());
        // Starting the controller meets the same missing piece as the evaluation above and reports
        // it again, which makes two lines for each case.
        Watch<UQuestConditionTagAddedType_Controller>(Condition);
        EXPECT_EQ(Capture.Count(Case.Text), 2) << Case.Text;
    }
}

// Some kinds are events that the controller latches when they happen, others are states computed
// from the development subsystem on each evaluation. IsFinal tells them apart, being true for
// SkillBought and false for AbilityEquipped.
TEST_F(QuestCharacterStateConditionTest, CharacterDevelopmentLatchesItsEventKindsAndComputesItsStateKinds)
{
    auto* Development = GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>();
    ASSERT_NE(Development, nullptr);
    auto* Trait = NewObject<UTraitAsset>(World());
    auto* OtherTrait = NewObject<UTraitAsset>(World());
    using enum ECharacterDevelopmentConditionType;
    // Sets the named trait and the vampire tree for each kind, so a case differs only in its kind
    // and in whether any trait will do.
    const auto Condition = [&](ECharacterDevelopmentConditionType Kind, bool bAnyTrait) {
        auto* Made = NewObject<UQuestConditionCharacterDevelopmentType>(Node);
        Made->PauseUntil = Kind;
        Made->bAnyTrait = bAnyTrait;
        Made->Trait = Trait;
        Made->SkillTree = ECharacterDevelopmentMode::Vampire;
        return Made;
    };

    // Event kinds: final, the latch; a trait of another kind counts only for any trait.
    auto* Bought = Condition(SkillBought, true);
    EXPECT_TRUE(Bought->IsFinal());
    auto* BoughtController = Watch<UQuestConditionCharacterDevelopmentType_Controller>(Bought);
    // The condition names Trait, but with bAnyTrait set the purchase of OtherTrait counts.
    Development->OnTraitBought.Broadcast(OtherTrait);
    EXPECT_TRUE(BoughtController->IsLatched());
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    BoughtController->Stop(Context);

    // Equipping: un-equipping never latches AbilityEquipped; a named trait needs that trait.
    Wakes().clear();
    auto* Equipped = Condition(AbilityEquipped, false);
    EXPECT_FALSE(Equipped->IsFinal()) << "a state kind";
    auto* EquippedController = Watch<UQuestConditionCharacterDevelopmentType_Controller>(Equipped);
    // Each of these two misses one requirement: the right trait is taken off, then the wrong one
    // is put on. Only the third broadcast meets both.
    Development->OnTraitEquippedChanged.Broadcast(Trait, false, 0);
    Development->OnTraitEquippedChanged.Broadcast(OtherTrait, true, 0);
    EXPECT_THAT(Wakes(), IsEmpty());
    Development->OnTraitEquippedChanged.Broadcast(Trait, true, 0);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    EquippedController->Stop(Context);

    // The skill tree: wakes without latching when the tree is opened, and the state is read.
    Wakes().clear();
    auto* Opened = Condition(SkillTreeIsOpened, true);
    auto* OpenedController = Watch<UQuestConditionCharacterDevelopmentType_Controller>(Opened);
    EXPECT_FALSE(Opened->EvaluateCondition());
    Development->SetOpenedSkillTree(ECharacterDevelopmentMode::Vampire);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    // Nothing is latched, so the true answer below comes from the tree that is open at that moment
    // and would change with it.
    EXPECT_FALSE(OpenedController->IsLatched());
    EXPECT_TRUE(Opened->EvaluateCondition());
    EXPECT_FALSE(Condition(SkillTreeIsClosed, true)->EvaluateCondition());
    OpenedController->Stop(Context);
    // Closes the tree again after Stop, so the part on points does not start with one open.
    Development->SetOpenedSkillTree(ECharacterDevelopmentMode::None);

    // Points: the state, and the event of at least one point.
    Wakes().clear();
    auto* Points = Condition(SkillPointsAvailable, true);
    EXPECT_FALSE(Points->EvaluateCondition());
    // Set before the controller starts, so this change adds no wake.
    Development->SetTraitPointsAmount(2);
    EXPECT_TRUE(Points->EvaluateCondition());
    auto* PointsController = Watch<UQuestConditionCharacterDevelopmentType_Controller>(Points);
    // The subsystem still holds 2 points, yet an announced 0 does not wake the node: the
    // controller goes by the number in the event, while the evaluation goes by the stored amount.
    Development->OnTraitPointsChanged.Broadcast(0);
    EXPECT_THAT(Wakes(), IsEmpty());
    Development->OnTraitPointsChanged.Broadcast(1);
    EXPECT_THAT(Wakes(), ElementsAre(-1));
    PointsController->Stop(Context);
    Development->OnTraitPointsChanged.Broadcast(1);
    EXPECT_THAT(Wakes(), ElementsAre(-1)) << "unbound at Stop";
}

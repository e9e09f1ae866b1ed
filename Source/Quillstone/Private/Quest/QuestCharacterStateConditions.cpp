// The character-state conditions: health and stamina thresholds, ground contact, the distance between two actors
// and a gameplay tag on an actor.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStub.h"
#include "BloodBarComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"
#include "Quest/Conditions/QuestConditionCharacterMovementModeWalkingType.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/Conditions/QuestConditionDistanceType.h"
#include "Quest/Conditions/QuestConditionHealthType.h"
#include "Quest/Conditions/QuestConditionStaminaType.h"
#include "Quest/Conditions/QuestConditionTagAddedType.h"
#include "QuestTickSystemInterface.h"
#include "VampireAttributeSet.h"
#include "VantrelCharacterTags.h"
#include "Framework/GameInstance.h"
#include "Core/StringUtils.h"

// Answers quest conditions about characters and, while a quest node waits on one, wakes that node
// once the answer may have become true. EvaluateCondition tests the present state, while the
// waiting side subscribes to a delegate, a tag event or the quest tick. Health and stamina keep
// their subscriptions on the condition itself between BeginEvaluation and EndEvaluation; walking,
// distance and tag hand them to a controller object with Start and Stop. Subscriptions are dropped
// when the wait ends and once more in the destructors.
QS_IMPLEMENT_CLASS(UQuestConditionHealthType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, TestType);
    QS_PROPERTY(C, AbsoluteValue);
    QS_PROPERTY(C, Percentage);
    QS_PROPERTY(C, bAllowedDuringFocusAbility);
    QS_PROPERTY(C, ObservedCharacter);
})
QS_IMPLEMENT_CLASS(UQuestConditionStaminaType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, TestType);
    QS_PROPERTY(C, AbsoluteValue);
    QS_PROPERTY(C, Percentage);
    QS_PROPERTY(C, ObservedCharacter);
})
QS_IMPLEMENT_CLASS(UQuestConditionCharacterMovementModeWalkingType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, ExpectedResult);
})
QS_IMPLEMENT_CLASS(UQuestConditionCharacterMovementModeWalkingType_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionDistanceType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef1);
    QS_PROPERTY(C, ActorRef2);
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, TestValue);
})
QS_IMPLEMENT_CLASS(UQuestConditionDistanceType_Controller, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ObservedActorRef1);
    QS_PROPERTY(C, ObservedActorRef2);
})
QS_IMPLEMENT_CLASS(UQuestConditionTagAddedType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, Tag);
})
QS_IMPLEMENT_CLASS(UQuestConditionTagAddedType_Controller, "Quillstone", [](auto& C) { QS_PROPERTY(C, ObservedActor); })

namespace
{
const FName PlayerIsVampireTag("Player.IsVampire");

// Errors surface on the quest node that owns the condition. A condition without a node drops the
// text, so a false answer can come without a message.
void ReportThroughNode(const UQuestConditionType& Condition, const FString& Text)
{
    if (UQuestNode* Node = Condition.GetQuestNode())
    {
        Node->ReportError(FText::FromString(Text));
    }
}

// Null gives the text "None", which keeps the messages printable when no actor was resolved.
FString ActorNameOf(const AActor* Actor) { return Actor ? Actor->GetName() : FString("None"); }

// Value over maximum; a maximum of 0 or less reads as empty rather than dividing by it.
float Fraction(float Value, float Max) { return Max > 0.0f ? Value / Max : 0.0f; }

// The designer's threshold in the value's units. The percentage is divided by 100 rather than multiplied by 0.01
// so that "30 %" meets a value of 30 out of 100 exactly (0.01 has no exact float).
bool ThresholdOf(EConditionTestType TestType, float AbsoluteValue, float Percentage, float& OutThreshold)
{
    // The threshold must be in the same unit as the value the callers compute. An absolute test
    // compares raw points; a percentage test compares fractions, so 30 becomes 0.3 and is held
    // against Fraction(30, 100). A test type outside the two cases ends in false, and the callers
    // then treat the condition as not met.
    switch (TestType)
    {
    case EConditionTestType::ECTT_AbsoluteValue: OutThreshold = AbsoluteValue; return true;
    case EConditionTestType::ECCT_Percentage: OutThreshold = Percentage / 100.0f; return true;
    }
    return false;
}

// The character's ability system, reporting its absence first (the set's report follows from the caller).
UAbilitySystemComponent* AbilitiesOrReport(const UQuestConditionType& Condition, const AQuillstoneCharacterBase* Character)
{
    // A null character gives null without a report; the message is meant for a character that was
    // found but lacks the component.
    UAbilitySystemComponent* Abilities = Character ? Character->GetAbilitySystemComponent() : nullptr;
    if (Character && !Abilities)
    {
        ReportThroughNode(Condition, QS::Printf("Actor %s found but has no ability system component!", Character->GetName().c_str()));
    }
    return Abilities;
}

void ReportMissingSet(const UQuestConditionType& Condition, const AQuillstoneCharacterBase* Character, const char* SetName)
{
    ReportThroughNode(Condition,
                      QS::Printf("Actor %s has no %s! Does it inherit the correct character base class?", ActorNameOf(Character).c_str(), SetName));
}

// Just the first actor of the reference counts. If it is some other kind of actor the cast gives
// null, the same result as for a reference that resolves to nothing, and later actors are not
// tried.
AQuillstoneCharacterBase* FirstCharacterOf(const UQuestConditionType& Condition, const FActorReference& Reference)
{
    return Cast<AQuillstoneCharacterBase>(FActorReferenceResolveContext(QuestConditionWorld(Condition), Reference).GetFirstActor());
}

// A stub reference can name characters whose pawns have not spawned yet, so the health condition
// has to watch for spawns instead of resolving an actor once.
bool IsCommunityStubReference(const FActorReference& Reference) { return Cast<UCommunityStubReferenceType>(Reference.ReferenceType) != nullptr; }

} // namespace

// --- health ---

UQuestConditionHealthType::~UQuestConditionHealthType() { StopObserving(); }

void UQuestConditionHealthType::PostLoad()
{
    Super::PostLoad();
    // A negative percentage marks one that was not set, and the absolute value stands in for it.
    // With Percentage -1 and AbsoluteValue 30 the percentage becomes 30, which ThresholdOf later
    // turns into 0.3.
    if (Percentage < 0.0f)
    {
        Percentage = AbsoluteValue;
    }
}

// Tests one character against the threshold, reading blood for a player in vampire form and health
// otherwise. The threshold is settled first because a death is compared without touching the
// character, which may be null by then. A missing attribute set is reported and answers false.
bool UQuestConditionHealthType::TestCharacter(const AQuillstoneCharacterBase* Character) const
{
    float Threshold = 0.0f;
    if (!ThresholdOf(TestType, AbsoluteValue, Percentage, Threshold))
    {
        return false;
    }
    // A death makes the value 0 and leaves the answer to the comparison, so "above X" does not hold at death.
    if (bDied)
    {
        return CompareConditionValue(Condition, 0.0f, Threshold);
    }
    if (!Character)
    {
        return false;
    }
    UAbilitySystemComponent* Abilities = AbilitiesOrReport(*this, Character);
    float Value = 0.0f;
    // Both parts are needed: the tag on an NPC does not switch it to blood, and a player without
    // the tag is measured by health.
    if (Cast<AQuillstonePlayerCharacter>(Character) && Abilities && Abilities->HasMatchingGameplayTag(FGameplayTag::RequestGameplayTag(PlayerIsVampireTag)))
    {
        const UVampireAttributeSet* Set = Abilities->GetSet<UVampireAttributeSet>();
        if (!Set)
        {
            ReportMissingSet(*this, Character, "UVampireAttributeSet");
            return false;
        }
        const UBloodBarComponent* Bar = Set->BloodBarComponent.Get();
        // For a percentage the maximum is the length of the blood bar: 60 blood on a bar of 200
        // gives 0.3. Without a bar component the maximum is taken as 0 and Fraction answers 0, so
        // the vampire reads as drained. An absolute test ignores the bar.
        Value = TestType == EConditionTestType::ECCT_Percentage ? Fraction(Set->GetBlood(), Bar ? Bar->GetBloodBarLength() : 0.0f) : Set->GetBlood();
    }
    else
    {
        const UCharacterBaseAttributeSet* Set = Abilities ? Abilities->GetSet<UCharacterBaseAttributeSet>() : nullptr;
        if (!Set)
        {
            ReportMissingSet(*this, Character, "UCharacterBaseAttributeSet");
            return false;
        }
        Value = TestType == EConditionTestType::ECCT_Percentage ? Fraction(Set->GetHealth(), Set->GetMaxHealth()) : Set->GetHealth();
    }
    return CompareConditionValue(Condition, Value, Threshold);
}

// Resolves the reference on each call instead of using ObservedCharacter, so it does not depend on
// a wait being under way. If bDied is set and the reference still resolves, TestCharacter counts
// that character as 0 as well.
bool UQuestConditionHealthType::EvaluateCondition() const
{
    const AQuillstoneCharacterBase* Character = FirstCharacterOf(*this, ActorRef);
    if (!Character && bDied)
    {
        // A dead NPC may be gone already; the one observed still counts with the value 0.
        return TestCharacter(nullptr);
    }
    return Character && TestCharacter(Character);
}

// Starts the wait. An ordinary reference is resolved once and observed. A stub reference gets a
// spawn observer that lives until EndEvaluation, plus a pass over the pawns that exist already. A
// second call during the same wait stops at NpcObserver, or in Observe while the character held
// there is valid.
void UQuestConditionHealthType::BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance*)
{
    if (!IsCommunityStubReference(ActorRef))
    {
        Observe(FirstCharacterOf(*this, ActorRef));
        return;
    }
    if (NpcObserver)
    {
        return;
    }
    NpcObserver = std::make_unique<FQuestStubSetObserver>(Context.World ? Context.World : QuestConditionWorld(*this));
    NpcObserver->AddEntries(ActorRef);
    // The callback holds a weak pointer, so a spawn reported after the condition is gone ends at
    // the validity check instead of reaching a dead object.
    const TWeakObjectPtr<UQuestConditionHealthType> Self(this);
    NpcObserver->Bind(
        [Self](uint32, APawn* Pawn) {
            // The reference may have lost its stub meanwhile, or the NPC died on spawning.
            auto* Character = Cast<AQuillstoneCharacterBase>(Pawn);
            if (!Self.IsValid() || !Character || !FActorReferenceResolveContext(QuestConditionWorld(*Self), Self->ActorRef).GetFirstStub())
            {
                return;
            }
            // Observe comes before the wake, so the delegates are bound by the time the owner
            // evaluates again. If another valid character is observed already, Observe changes
            // nothing, but the owner is still woken.
            Self->Observe(Character);
            WakeConditionOwner(*Self);
        },
        nullptr);
    const UWorld* World = Context.World ? Context.World : QuestConditionWorld(*this);
    const auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    // Pawns that have spawned already are picked up here. Observe keeps the first valid one, so
    // later ids in the list have no effect.
    for (const uint32 StubId : NpcObserver->GetSpawnedIds())
    {
        Observe(Population ? Cast<AQuillstoneCharacterBase>(Population->GetStubPawn(StubId)) : nullptr);
    }
}

// Takes one character at a time: a valid observed one is not replaced, while one whose object is
// gone makes room for the next.
void UQuestConditionHealthType::Observe(AQuillstoneCharacterBase* Character)
{
    if (!Character || ObservedCharacter.IsValid())
    {
        return;
    }
    // The weak pointer may be stale here while the handles still hold old values, so everything is
    // cleared before new bindings are stored. bDied is reset as well, or the death of the previous
    // character would make the new one count as 0.
    StopObserving();
    ObservedCharacter = Character;
    HealthHandle = Character->OnHealthChanged.AddUObject(this, &UQuestConditionHealthType::OnTargetHealthChanged);
    DiedHandle = Character->OnDied.AddUObject(this, &UQuestConditionHealthType::OnDied);
    bDied = false;
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(Character))
    {
        // Blood has its own event on the player. It is bound whatever form the player is in, so a
        // change of form during the wait needs no new binding.
        BloodHandle = Player->GetEvents().OnBloodChanged.AddUObject(this, &UQuestConditionHealthType::OnTargetHealthChanged);
    }
}

// Undoes what Observe and OnTargetHealthChanged bound. The targets are held weakly, so a character
// or subsystem that is already gone is skipped and just the handles are reset. A second call finds
// nothing left to remove.
void UQuestConditionHealthType::StopObserving()
{
    if (AQuillstoneCharacterBase* Character = ObservedCharacter.Get())
    {
        if (auto* Player = Cast<AQuillstonePlayerCharacter>(Character))
        {
            Player->GetEvents().OnBloodChanged.Remove(BloodHandle);
        }
        Character->OnHealthChanged.Remove(HealthHandle);
        Character->OnDied.Remove(DiedHandle);
    }
    if (UFocusAbilitiesSubsystem* Focus = FocusAbilities.Get())
    {
        Focus->OnFocusAbilityFinished.Remove(FocusFinishedHandle);
    }
    ObservedCharacter.Reset();
    FocusAbilities.Reset();
    HealthHandle.Reset();
    BloodHandle.Reset();
    DiedHandle.Reset();
    FocusFinishedHandle.Reset();
}

// bDied belongs to this wait alone. Left set, it would make the next evaluation answer with the
// value 0, even for a living character.
void UQuestConditionHealthType::EndEvaluation(FQuestRunContext&)
{
    bDied = false;
    StopObserving();
    NpcObserver.reset();
}

// bDied has to be set before the shared handler runs, because TestCharacter reads it there and
// compares 0. The handler ignores the two zeros passed here.
void UQuestConditionHealthType::OnDied()
{
    bDied = true;
    OnTargetHealthChanged(0.0f, 0.0f);
}

// Handles health, blood and death events alike. The event's arguments are unused; the value is
// read anew through TestCharacter, which picks the right pool itself. Nothing is woken while the
// test does not hold.
void UQuestConditionHealthType::OnTargetHealthChanged(float, float)
{
    AQuillstoneCharacterBase* Character = ObservedCharacter.Get();
    if (!TestCharacter(Character))
    {
        return;
    }
    // After a death the character may be gone although the test still passes. The null checks then
    // skip the focus ability check and lead straight to the wake.
    const UAbilitySystemComponent* Abilities = Character ? Character->GetAbilitySystemComponent() : nullptr;
    const UWorld* World = Character ? Character->GetWorld() : nullptr;
    UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    if (!bAllowedDuringFocusAbility && Abilities && Focus && Abilities->HasMatchingGameplayTag(TAG_Character_State_TargetedByFocusAbility))
    {
        // The node evaluates again once the ability has played out.
        if (!FocusFinishedHandle.IsValid())
        {
            // The subsystem is remembered so that StopObserving can unbind from it. Further hits
            // during the same ability find the handle valid and do not bind again.
            FocusAbilities = Focus;
            FocusFinishedHandle = Focus->OnFocusAbilityFinished.AddUObject(this, &UQuestConditionHealthType::OnFocusAbilityFinished);
        }
        return;
    }
    WakeConditionOwner(*this);
}

// No test is made here: the value may have changed since the hit, and the woken node asks the
// condition again.
void UQuestConditionHealthType::OnFocusAbilityFinished(UFocusAbilityBase*) { WakeConditionOwner(*this); }

// --- stamina ---

UQuestConditionStaminaType::~UQuestConditionStaminaType() { StopObserving(); }

// The same scheme as for health, without the blood and death cases, so a null character is simply
// not met. Stamina of 45 out of 150 counts as 0.3 in a percentage test and as 45 in an absolute
// one.
bool UQuestConditionStaminaType::TestCharacter(const AQuillstoneCharacterBase* Character) const
{
    float Threshold = 0.0f;
    if (!Character || !ThresholdOf(TestType, AbsoluteValue, Percentage, Threshold))
    {
        return false;
    }
    const UAbilitySystemComponent* Abilities = AbilitiesOrReport(*this, Character);
    const UCharacterBaseAttributeSet* Set = Abilities ? Abilities->GetSet<UCharacterBaseAttributeSet>() : nullptr;
    if (!Set)
    {
        ReportMissingSet(*this, Character, "UCharacterBaseAttributeSet");
        return false;
    }
    const float Value = TestType == EConditionTestType::ECCT_Percentage ? Fraction(Set->GetStamina(), Set->GetMaxStamina()) : Set->GetStamina();
    return CompareConditionValue(Condition, Value, Threshold);
}

bool UQuestConditionStaminaType::EvaluateCondition() const { return TestCharacter(FirstCharacterOf(*this, ActorRef)); }

// There is no watching for spawns as there is for health: the character has to exist when the wait
// starts in order to be observed. A valid one already held is kept, so a second call does not bind
// twice.
void UQuestConditionStaminaType::BeginEvaluation(FQuestRunContext&, UQuestGraphInstance*)
{
    AQuillstoneCharacterBase* Character = FirstCharacterOf(*this, ActorRef);
    if (!Character || ObservedCharacter.IsValid())
    {
        return;
    }
    ObservedCharacter = Character;
    StaminaHandle = Character->OnStaminaChanged.AddUObject(this, &UQuestConditionStaminaType::OnTargetStaminaChanged);
}

void UQuestConditionStaminaType::EndEvaluation(FQuestRunContext&) { StopObserving(); }

void UQuestConditionStaminaType::StopObserving()
{
    if (AQuillstoneCharacterBase* Character = ObservedCharacter.Get())
    {
        Character->OnStaminaChanged.Remove(StaminaHandle);
    }
    ObservedCharacter.Reset();
    StaminaHandle.Reset();
}

// The arguments are ignored and the current stamina is read through TestCharacter, so the event
// and EvaluateCondition judge by the same rule.
void UQuestConditionStaminaType::OnTargetStaminaChanged(float, float)
{
    if (TestCharacter(ObservedCharacter.Get()))
    {
        WakeConditionOwner(*this);
    }
}

// --- movement mode walking ---

bool UQuestConditionCharacterMovementModeWalkingType::EvaluateCondition() const
{
    bool bResolved = false;
    // Starts as true, so a walk that visits nobody would look like a pass; bResolved is what tells
    // that case apart.
    bool bHolds = true;
    const bool bExpectOnGround = ExpectedResult != EMovementModeWalkingTestExpectedResult::OffTheGround;
    FActorReferenceResolveContext(QuestConditionWorld(*this), ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
        bResolved = bResolved || Actor;
        const auto* Character = Cast<ACharacter>(Actor);
        const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
        // Comparing the two booleans serves both expectations: a falling character gives false for
        // the land mode, which matches the false of OffTheGround and passes. A mode other than the
        // character's default land mode counts as off the ground. An actor without a movement
        // component fails under either expectation.
        bHolds = Movement && (Movement->MovementMode == Movement->DefaultLandMovementMode) == bExpectOnGround;
        // The nonzero return ends the walk at the first failure. This matters because bHolds is
        // overwritten per actor, and a later actor that passes would hide the one that failed.
        return bHolds ? 0 : 1;
    });
    if (!bResolved)
    {
        // Nothing to test is no pass: answering true here would report a failure as success.
        ReportThroughNode(*this, "No Actor found!");
        return false;
    }
    return bHolds;
}

UClass* UQuestConditionCharacterMovementModeWalkingType::GetControllerClass() const
{
    return UQuestConditionCharacterMovementModeWalkingType_Controller::StaticClass();
}

UQuestConditionCharacterMovementModeWalkingType_Controller::~UQuestConditionCharacterMovementModeWalkingType_Controller() { UnbindAll(); }

// Binds to the characters behind the reference one by one, since the condition needs all of them
// to pass and a change of any one can complete it. Old bindings go first, so a restart does not
// leave a character bound twice.
void UQuestConditionCharacterMovementModeWalkingType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionCharacterMovementModeWalkingType>(GetOwner());
    if (!Condition)
    {
        return;
    }
    UnbindAll();
    FActorReferenceResolveContext(Context.World ? Context.World : QuestConditionWorld(*Condition), Condition->ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
        auto* Character = Cast<ACharacter>(Actor);
        if (!Character)
        {
            // The walk goes on past an actor that is no character, but EvaluateCondition keeps
            // failing as long as the reference yields it.
            ReportError(FText::FromString(QS::Printf("Actor %s is not a Character.", ActorNameOf(Actor).c_str())));
            return 0;
        }
        Bound.emplace_back(Character, Character->MovementModeChangedDelegate.AddUObject(this, &UQuestConditionCharacterMovementModeWalkingType_Controller::OnMovementModeChanged));
        return 0;
    });
}

void UQuestConditionCharacterMovementModeWalkingType_Controller::Stop(FQuestRunContext&) { UnbindAll(); }

void UQuestConditionCharacterMovementModeWalkingType_Controller::UnbindAll()
{
    for (auto& [Character, Handle] : Bound)
    {
        if (ACharacter* Found = Character.Get())
        {
            Found->MovementModeChangedDelegate.Remove(Handle);
        }
    }
    Bound.clear();
}

// One character's change does not answer for the whole group, so the condition is evaluated in
// full before the node is woken.
void UQuestConditionCharacterMovementModeWalkingType_Controller::OnMovementModeChanged(ACharacter*, EMovementMode, uint8)
{
    const auto* Condition = Cast<UQuestConditionType>(GetOwner());
    if (Condition && Condition->EvaluateCondition())
    {
        WakeUpQuestNode(FindOuterWaitingNode(this), -1);
    }
}

// --- distance ---

bool UQuestConditionDistanceType::TestDistance(EBasicConditionCheckType Check, float TestValue, const FVector& A, const FVector& B)
{
    // Squared lengths are compared, which spares the square root; differences and squares are
    // computed in double and rounded to float once. Points 3 and 4 apart on two axes give 25. With
    // a TestValue of 5 the limit is 25 too, and at this exact equality neither Greater nor Less
    // holds.
    const double DX = double(A.X) - double(B.X);
    const double DY = double(A.Y) - double(B.Y);
    const double DZ = double(A.Z) - double(B.Z);
    const float Squared = float(DX * DX + DY * DY + DZ * DZ);
    const float Limit = TestValue * TestValue;
    switch (Check)
    {
    case EBasicConditionCheckType::EVCT_Greater: return Squared > Limit;
    case EBasicConditionCheckType::EVCT_Less: return Squared < Limit;
    }
    return false;
}

bool UQuestConditionDistanceType::EvaluateCondition() const
{
    // When there is a wait controller it answers, because its cached actors spare resolving the
    // references again.
    if (auto* Controller = Cast<UQuestConditionDistanceType_Controller>(FindWaitController()))
    {
        return Controller->Evaluate();
    }
    // Without a wait there is no cache to keep: a reference found on the first call is read on a second.
    UWorld* World = QuestConditionWorld(*this);
    const auto Locate = [World](const FActorReference& Reference, FVector& OutLocation) {
        // GetActorReferenceLocation answers false on the call that fills the cache, so a fresh
        // cache needs the second call. If nothing resolved, Cached stays invalid and the second
        // call is skipped. A stub reference answers on the first call and leaves the cache empty.
        TWeakObjectPtr<AActor> Cached;
        return UQuestConditionDistanceType_Controller::GetActorReferenceLocation(World, Reference, Cached, OutLocation) ||
               (Cached.IsValid() && UQuestConditionDistanceType_Controller::GetActorReferenceLocation(World, Reference, Cached, OutLocation));
    };
    FVector A, B;
    return Locate(ActorRef1, A) && Locate(ActorRef2, B) && TestDistance(A, B);
}

UClass* UQuestConditionDistanceType::GetControllerClass() const { return UQuestConditionDistanceType_Controller::StaticClass(); }

UQuestConditionDistanceType_Controller::~UQuestConditionDistanceType_Controller() { StopListening(); }

// Copies the comparison and its value so that OnQuestTick can test two cached actors without
// reading the condition. A valid TickHandle means the listener is in place, and a second Start
// does nothing. Without a tick system no listener is added.
void UQuestConditionDistanceType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionDistanceType>(GetOwner());
    if (!Condition || TickHandle.IsValid())
    {
        return;
    }
    World = Context.World ? Context.World : QuestConditionWorld(*Condition);
    UGameInstance* GameInstance = Context.GameInstance ? Context.GameInstance : QuestConditionGameInstance(*Condition);
    auto* Ticks = GameInstance ? GameInstance->GetSubsystem<UQuestTickSystemInterface>() : nullptr;
    if (!Ticks)
    {
        return;
    }
    TickSystem = Ticks;
    Check = Condition->Condition;
    TestValue = Condition->TestValue;
    // Stub references do not fill the actor cache, so one of them is enough to send each tick
    // through Evaluate.
    bAnyStubReference = Cast<UCommunityStubReferenceType>(Condition->ActorRef1.ReferenceType) || Cast<UCommunityStubReferenceType>(Condition->ActorRef2.ReferenceType);
    TickHandle = Ticks->AddTickListener(TDelegate<void()>::CreateUObject(this, &UQuestConditionDistanceType_Controller::OnQuestTick));
}

void UQuestConditionDistanceType_Controller::Stop(FQuestRunContext&) { StopListening(); }

// The handle is reset even when the tick system is gone, since Start takes a valid handle as a
// sign that it is still listening.
void UQuestConditionDistanceType_Controller::StopListening()
{
    if (UQuestTickSystemInterface* Ticks = TickSystem.Get())
    {
        Ticks->RemoveTickListener(TickHandle);
    }
    TickSystem.Reset();
    TickHandle.Reset();
}

bool UQuestConditionDistanceType_Controller::Evaluate()
{
    const auto* Condition = Cast<UQuestConditionDistanceType>(GetOwner());
    if (!Condition)
    {
        return false;
    }
    UWorld* InWorld = World.Get();
    FVector A, B;
    // Both references are located (and cached) on every call, so neither waits a call for the other.
    const bool bFirst = GetActorReferenceLocation(InWorld, Condition->ActorRef1, ObservedActorRef1, A);
    const bool bSecond = GetActorReferenceLocation(InWorld, Condition->ActorRef2, ObservedActorRef2, B);
    // The call that fills a cache counts as not located. For actor references the first answer is
    // therefore false, and distances are compared from the next call on.
    return bFirst && bSecond && Condition->TestDistance(A, B);
}

void UQuestConditionDistanceType_Controller::OnQuestTick()
{
    // The short path needs both cached actors alive. The second is fetched only if the first is
    // there, so Second alone tells whether the path applies. A lost or not yet found actor leads
    // to Evaluate, which resolves it again.
    const AActor* First = bAnyStubReference ? nullptr : ObservedActorRef1.Get();
    const AActor* Second = First ? ObservedActorRef2.Get() : nullptr;
    if (Second)
    {
        const USceneComponent* FirstRoot = First->GetRootComponent();
        const USceneComponent* SecondRoot = Second->GetRootComponent();
        if (!UQuestConditionDistanceType::TestDistance(Check, TestValue, FirstRoot ? FirstRoot->GetComponentLocation() : FVector(),
                                                       SecondRoot ? SecondRoot->GetComponentLocation() : FVector()))
        {
            return;
        }
    }
    else if (!Evaluate())
    {
        return;
    }
    if (const auto* Condition = Cast<UQuestConditionType>(GetOwner()))
    {
        WakeConditionOwnerWhenOutermostHolds(*Condition);
    }
}

bool UQuestConditionDistanceType_Controller::GetActorReferenceLocation(UWorld* World, const FActorReference& Reference, TWeakObjectPtr<AActor>& CachedActor,
                                                                      FVector& OutLocation)
{
    // A stub is resolved on each call and gives its own location; CachedActor stays untouched.
    if (Cast<UCommunityStubReferenceType>(Reference.ReferenceType))
    {
        const UActorStub* Stub = FActorReferenceResolveContext(World, Reference).GetFirstStub();
        if (!Stub)
        {
            return false;
        }
        OutLocation = Stub->GetStubLocation();
        return true;
    }
    if (!CachedActor.IsValid())
    {
        // Finding the actor and reading it are split over two calls: this one fills the cache and
        // answers false even if the actor was found. A destroyed actor makes the weak pointer
        // invalid and so comes through here again.
        CachedActor = FActorReferenceResolveContext(World, Reference).GetFirstActor();
        return false;
    }
    const USceneComponent* Root = CachedActor->GetRootComponent();
    OutLocation = Root ? Root->GetComponentLocation() : FVector();
    return true;
}

// --- tag added ---

bool UQuestConditionTagAddedType::EvaluateCondition() const
{
    const AActor* Actor = FActorReferenceResolveContext(QuestConditionWorld(*this), ActorRef).GetFirstActor();
    if (!Actor)
    {
        ReportThroughNode(*this, "No Actor found!");
        return false;
    }
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor);
    if (!Abilities)
    {
        ReportThroughNode(*this, "No Ability System Component found on Actor!");
        return false;
    }
    return Abilities->GetTagCount(Tag) > 0;
}

UClass* UQuestConditionTagAddedType::GetControllerClass() const { return UQuestConditionTagAddedType_Controller::StaticClass(); }

UQuestConditionTagAddedType_Controller::~UQuestConditionTagAddedType_Controller() { Unregister(); }

// Registers for the tag on the first actor's ability system. An earlier registration is removed
// first, because Unregister needs the old component and tag that are overwritten below.
// ObservedActor is written even when nothing was found, which clears a former actor.
void UQuestConditionTagAddedType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionTagAddedType>(GetOwner());
    if (!Condition)
    {
        return;
    }
    Unregister();
    AActor* Actor = FActorReferenceResolveContext(Context.World ? Context.World : QuestConditionWorld(*Condition), Condition->ActorRef).GetFirstActor();
    ObservedActor = Actor;
    if (!Actor)
    {
        ReportError(FText::FromString("No Actor found!"));
        return;
    }
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor);
    if (!Abilities)
    {
        ReportError(FText::FromString("No Ability System Component found on Actor!"));
        return;
    }
    ObservedAbilities = Abilities;
    // Kept as a copy, since unregistering has to name the same tag as registering did, whatever
    // the condition's Tag holds by then.
    RegisteredTag = Condition->Tag;
    TagHandle = Abilities->RegisterGameplayTagEvent(RegisteredTag).AddUObject(this, &UQuestConditionTagAddedType_Controller::GameplayTagCallback);
}

void UQuestConditionTagAddedType_Controller::Stop(FQuestRunContext&) { Unregister(); }

void UQuestConditionTagAddedType_Controller::Unregister()
{
    if (UAbilitySystemComponent* Abilities = ObservedAbilities.Get(); Abilities && TagHandle.IsValid())
    {
        Abilities->UnregisterGameplayTagEvent(TagHandle, RegisteredTag);
    }
    ObservedAbilities.Reset();
    TagHandle.Reset();
}

// The event also comes when the tag goes away; a count of 0 wakes nobody. The condition is not
// evaluated again here, as a count above 0 is the very test EvaluateCondition makes.
void UQuestConditionTagAddedType_Controller::GameplayTagCallback(const FGameplayTag, int32 NewCount)
{
    if (NewCount > 0)
    {
        WakeUpQuestNode(FindOuterWaitingNode(this), -1);
    }
}

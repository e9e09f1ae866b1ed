/*
 * Builds the world in which the focus component's plans are run and keeps a record of what they do
 * to the player. SetUp possesses a pawn, fills its attributes and hooks recorders to its ability
 * system, all before AddFocusComponent creates the component under test. A test grants abilities,
 * adds the component, queues actions with Plan, executes them and closes each running ability with
 * End. Applied effects collect in Specs and focus events in Events, while the listener's log holds
 * announcements and events together, so that their order can be compared. Applied and AppliedCount
 * then read Specs back by effect class.
 */
#include "CombatFocusExecFixture.h"
#include "CharDevAttributeSet.h"
#include "Components/PlayerCombatComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "Settings/CombatConfig.h"
#include "VampireAttributeSet.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(AExecTestPlayer, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(AExecTestTarget, "VantrelCombatTests", [](auto& C) { C.template Interface<IFocusAbilityTargetable>(); C.template Interface<IFocusAbilityHpBarProvider>(); })
QS_IMPLEMENT_CLASS(UExecTestAbility, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecTestAbilityA, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecTestAbilityB, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecTestAbilityC, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecConsumeEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecRefundEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecSpellCostEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecSlotsSetEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecTestFocusComponent, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExecTestListener, "VantrelCombatTests")

void UExecTestListener::OnExecuted(UFocusAbilityBase* Ability)
{
    // A null ability is logged as "executed none", so the announcement still shows up in the log.
    Log.push_back("executed " + (Ability ? Ability->GetClass()->GetName() : FString("none")));
    // The targets are copied while the action is still the current one, because a finished plan
    // empties PlannedActions. An index at or past the end leaves the previous copy as it was.
    if (Component && Component->CurrentActionIndex < int32(Component->PlannedActions.size()))
    {
        ExecutedTargets = Component->PlannedActions[size_t(Component->CurrentActionIndex)].Targets;
    }
}

AExecTestPlayer::AExecTestPlayer()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AbilitySystem = CreateDefaultSubobject<UVantrelAbilitySystemComponent>("AbilitySystem");
    // The spell cost tests need these sets: the minimum health left after a cost comes from the
    // player set and blood from the vampire set.
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UPlayerAttributeSet>("Player"));
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UVampireAttributeSet>("Vampire"));
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDev"));
}

void CombatFocusExecTest::SetUp()
{
    // Needed because one test calls TearDown and SetUp again for each of its cases on the same
    // fixture object; records of the earlier case would otherwise be counted in the next.
    Specs.clear();
    Events.clear();
    CombatWorldTest::SetUp();
    Listener = NewObject<UExecTestListener>(World());
    Config = NewObject<UCombatConfig>(World());
    // Set before the component exists, since its begin play prepares the spell cost spec from this
    // class.
    Config->SpellCostEffectClass = UExecSpellCostEffect::StaticClass();
    Combat()->CombatConfig = Config;
    Pawn = World()->SpawnActor<AExecTestPlayer>();
    World()->GetFirstPlayerController()->Possess(Pawn);
    Pawn->AbilitySystem->InitAbilityActorInfo(Pawn, Pawn);
    Pawn->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 1000.0f);
    Pawn->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 100.0f);
    // Each spec is copied as it is applied, so its magnitudes can be read after the effect is
    // gone. Hooked up here, it also catches effects applied while the component is being added.
    Pawn->AbilitySystem->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
        [this](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) { Specs.push_back(Spec); });
    Pawn->AbilitySystem->GenericGameplayEventCallbacks(TAG_Player_Focus_Target).AddLambda([this](const FGameplayEventData* Payload) {
        if (Payload)
        {
            Events.push_back(*Payload);
            const AActor* Target = Payload->Target.Get();
            // Events go into the same log as the announcements, which is what lets a test check
            // which of the two came first.
            Listener->Log.push_back("event " + (Target ? Target->GetName() : FString("none")));
        }
    });
    PlayerCombat = Cast<UPlayerCombatComponent>(Pawn->AddComponentByClass(UPlayerCombatComponent::StaticClass()));
    PlayerCombat->Config = Config;
    PlayerCombat->CombatSubsystem = Combat();
    PlayerCombat->ParentAbilitySystemComponent = Pawn->AbilitySystem;
}

void CombatFocusExecTest::TearDown()
{
    Component = nullptr;
    Listener = nullptr;
    CombatWorldTest::TearDown();
}

// Every call makes a separate spec, so granting one class twice gives two instances with their own
// settings. The answer is null if the spec is not found or its instance is not a UExecTestAbility.
UExecTestAbility* CombatFocusExecTest::Grant(UClass* AbilityClass)
{
    const FGameplayAbilitySpecHandle Handle = Pawn->AbilitySystem->GiveAbility(FGameplayAbilitySpec(AbilityClass));
    FGameplayAbilitySpec* Spec = Pawn->AbilitySystem->FindAbilitySpecFromHandle(Handle);
    return Spec ? Cast<UExecTestAbility>(Spec->PrimaryInstance) : nullptr;
}

void CombatFocusExecTest::AddFocusComponent()
{
    Component = Cast<UCombatFocusComponent>(Pawn->AddComponentByClass(UExecTestFocusComponent::StaticClass()));
    Listener->Component = Component;
    // The listener is bound after the component has been added, so anything announced during begin
    // play is not recorded.
    Component->OnActionExecuted.Add(decltype(Component->OnActionExecuted)::FDelegate::Create(Listener, FName("OnExecuted"), &UExecTestListener::OnExecuted));
    Component->OnActionCostApplied.Add(decltype(Component->OnActionCostApplied)::FDelegate::Create(Listener, FName("OnCostApplied"), &UExecTestListener::OnCostApplied));
    Component->OnFocusTargetChanged.Add(decltype(Component->OnFocusTargetChanged)::FDelegate::Create(Listener, FName("OnTargetChanged"), &UExecTestListener::OnTargetChanged));
}

AExecTestTarget* CombatFocusExecTest::SpawnTarget(const FVector& Location)
{
    return World()->SpawnActor<AExecTestTarget>(nullptr, FTransform(FRotator(), Location));
}

// Writes straight into the plan and leaves PlannedHealthOrBloodCost alone; a test that wants a
// health cost charged sets that total itself.
void CombatFocusExecTest::Plan(UFocusAbilityBase* Ability, std::vector<AActor*> Targets)
{
    FPlannedAction Action;
    Action.Ability = Ability;
    Action.Targets = std::move(Targets);
    Component->PlannedActions.push_back(std::move(Action));
}

void CombatFocusExecTest::End(UExecTestAbility* Ability, bool bCancelled)
{
    // A failed assertion leaves only this helper. The calling test goes on with the ability not
    // ended.
    ASSERT_TRUE(Ability->IsActive()) << Ability->GetClass()->GetName();
    Ability->EndAbility(bCancelled);
}

std::vector<float> CombatFocusExecTest::Applied(UClass* EffectClass, FGameplayTag Tag) const
{
    std::vector<float> Magnitudes;
    for (const FGameplayEffectSpec& Spec : Specs)
    {
        // The class must match exactly; effects of a derived class are not counted.
        if (Spec.Def && Spec.Def->GetClass() == EffectClass)
        {
            // A spec without the tag yields -12345 rather than being left out, so a missing
            // magnitude shows as a wrong value and the list keeps one entry per effect.
            Magnitudes.push_back(Spec.GetSetByCallerMagnitude(Tag, false, -12345.0f));
        }
    }
    return Magnitudes;
}

int32 CombatFocusExecTest::AppliedCount(UClass* EffectClass) const
{
    int32 Count = 0;
    for (const FGameplayEffectSpec& Spec : Specs)
    {
        Count += Spec.Def && Spec.Def->GetClass() == EffectClass ? 1 : 0;
    }
    return Count;
}

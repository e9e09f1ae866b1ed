/*
 * Evaluates quest conditions on character development and wakes the waiting quest node when a
 * matching event arrives. PauseUntil selects the kind: state kinds are answered by querying the
 * development subsystem, while event kinds depend on a latch kept by the controller. The
 * controller's Start binds the one event that fits the kind, its handlers filter what arrives, and
 * Unbind releases the binding on Stop, on a restart and on destruction. IsStateKind draws the line
 * between the two ways of answering, so evaluation, forcing and IsFinal all go through it.
 */
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCharacterDevelopmentType.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Subsystems/CharacterDevelopmentQuickslotSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"

QS_IMPLEMENT_CLASS(UQuestConditionCharacterDevelopmentType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PauseUntil);
    QS_PROPERTY(C, SkillTree);
    QS_PROPERTY(C, bAnyTrait);
    QS_PROPERTY(C, Trait);
})
QS_IMPLEMENT_CLASS(UQuestConditionCharacterDevelopmentType_Controller, "Quillstone")

namespace
{
using enum ECharacterDevelopmentConditionType;

UCharacterDevelopmentSubsystem* DevelopmentOf(const UQuestConditionType& Condition)
{
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    return GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
}

// The names the bindings are made and removed under.
const FName TraitBoughtName("OnTraitBought");
const FName TraitLevelAvailableName("OnTraitLevelAvailable");
const FName TraitEquippedChangedName("OnTraitEquippedChanged");
const FName SkillTreeActiveChangedName("OnSkillTreeActiveChanged");
const FName SlotEquipmentActiveChangedName("OnSlotEquipmentActiveChanged");
const FName TraitPointsChangedName("OnTraitPointsChanged");
const FName MutationGainedName("OnMutationGained");
const FName QuickslotBoundName("OnQuickslotBound");
} // namespace

// A state can be read back from the game at any time; an event has to be remembered when it
// happens. Buying or unblocking counts as a state only for one specific trait, since the level
// queries need a trait to ask about. With bAnyTrait set or Trait empty, SkillBought becomes an
// event kind. Adding a kind that is a pure event means listing it here, because the default treats
// it as a state.
bool UQuestConditionCharacterDevelopmentType::IsStateKind() const
{
    switch (PauseUntil)
    {
    case SkillBought:
    case SkillUnblocked: return !bAnyTrait && Trait;
    case QuickslotBound:
    case SlotEquipmentStarted: return false;
    default: return true;
    }
}

bool UQuestConditionCharacterDevelopmentType::IsFinal() const { return !IsStateKind(); }

// An empty Trait accepts every candidate, just as bAnyTrait does; otherwise the candidate must be
// the very same asset.
bool UQuestConditionCharacterDevelopmentType::AcceptsTrait(const UTraitAsset* Candidate) const { return bAnyTrait || !Trait || Candidate == Trait; }

bool UQuestConditionCharacterDevelopmentType::EvaluateCondition() const
{
    if (!IsStateKind())
    {
        // Nothing in the subsystem is asked for event kinds; the answer is what the controller has
        // latched.
        return ControllerLatch<UQuestConditionCharacterDevelopmentType_Controller>(*this);
    }
    const UCharacterDevelopmentSubsystem* Development = DevelopmentOf(*this);
    if (!Development)
    {
        return false;
    }
    switch (PauseUntil)
    {
    case SkillBought: return Development->GetTraitLevel(Trait) > 0;
    case SkillTreeIsOpened: return Development->GetOpenedSkillTree() == SkillTree;
    // Closed means that the opened tree is not this one, so the condition also holds while a
    // different tree is open.
    case SkillTreeIsClosed: return Development->GetOpenedSkillTree() != SkillTree;
    // Asks about the next level, not the current one: with the trait at level 2, the check is
    // whether level 3 is blocked.
    case SkillUnblocked: return !Development->IsTraitLevelBlocked(Trait, Development->GetTraitLevel(Trait) + 1);
    case AbilityEquipped: return bAnyTrait ? Development->GetPersistentData().EquippedTraits.Num() > 0 : Development->IsTraitEquipped(Trait);
    // Either a level or some charge is enough, so level 0 with a charge of 0.5 already holds.
    case MutationGained: return Development->GetCurrentMutationLevel() > 0 || Development->GetCurrentMutationCharges() > 0.0f;
    case SkillPointsAvailable: return Development->GetTraitPointAmount() > 0;
    // QuickslotBound and SlotEquipmentStarted don't get this far, as they are event kinds and were
    // answered from the latch above.
    default: return false;
    }
}

// Forcing writes the latch, which only event kinds read. A state kind keeps reporting what the
// subsystem says, so the call leaves it unchanged.
void UQuestConditionCharacterDevelopmentType::ForceEvaluatingConditionToTrue()
{
    if (!IsStateKind())
    {
        SetControllerLatch<UQuestConditionCharacterDevelopmentType_Controller>(*this, true);
    }
}

void UQuestConditionCharacterDevelopmentType::ForceEvaluatingConditionToFalse()
{
    if (!IsStateKind())
    {
        SetControllerLatch<UQuestConditionCharacterDevelopmentType_Controller>(*this, false);
    }
}

UClass* UQuestConditionCharacterDevelopmentType::GetControllerClass() const { return UQuestConditionCharacterDevelopmentType_Controller::StaticClass(); }

// Covers a controller that is destroyed without a Stop.
UQuestConditionCharacterDevelopmentType_Controller::~UQuestConditionCharacterDevelopmentType_Controller() { Unbind(); }

const UQuestConditionCharacterDevelopmentType* UQuestConditionCharacterDevelopmentType_Controller::GetCondition() const
{
    return Cast<UQuestConditionCharacterDevelopmentType>(GetOwner());
}

void UQuestConditionCharacterDevelopmentType_Controller::Start(FQuestRunContext& Context)
{
    const UQuestConditionCharacterDevelopmentType* Condition = GetCondition();
    if (!Condition)
    {
        return;
    }
    // Drops the binding of an earlier Start first, so that a restart doesn't leave an old event
    // bound beside the new one.
    Unbind();
    // The game instance of the run context takes precedence; the one found through the condition
    // is the fallback.
    UGameInstance* GameInstance = Context.GameInstance ? Context.GameInstance : QuestConditionGameInstance(*Condition);
    if (!GameInstance)
    {
        return;
    }
    using ThisClass = UQuestConditionCharacterDevelopmentType_Controller;
    // This event comes from the quickslot subsystem, so the branch returns before the development
    // subsystem is looked up and Development stays empty.
    if (Condition->PauseUntil == QuickslotBound)
    {
        if (auto* Slots = GameInstance->GetSubsystem<UCharacterDevelopmentQuickslotSubsystem>())
        {
            Quickslots = Slots;
            Slots->GetOnQuickslotBound().AddUnique(TScriptDelegate<void()>::Create(this, QuickslotBoundName, &ThisClass::OnQuickslotBound));
        }
        return;
    }
    UCharacterDevelopmentSubsystem* Dev = GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>();
    if (!Dev)
    {
        return;
    }
    // Stored before binding because Unbind reaches the subsystem only through this pointer.
    Development = Dev;
    // Start binds without checking whether the condition already holds; that is left to
    // EvaluateCondition. Each binding is made under a name that Unbind must use as well, so a new
    // kind needs an entry in both places.
    switch (Condition->PauseUntil)
    {
    case SkillBought: Dev->OnTraitBought.AddUnique(TScriptDelegate<void(UTraitAsset*)>::Create(this, TraitBoughtName, &ThisClass::OnTraitBought)); break;
    case SkillTreeIsOpened:
    case SkillTreeIsClosed:
        Dev->OnSkillTreeActiveChanged.AddUnique(
            TScriptDelegate<void(ECharacterDevelopmentMode, bool)>::Create(this, SkillTreeActiveChangedName, &ThisClass::OnSkillTreeActiveChanged));
        break;
    case SkillUnblocked:
        Dev->OnTraitLevelAvailable.AddUnique(
            TScriptDelegate<void(UTraitAsset*, int32, bool, bool)>::Create(this, TraitLevelAvailableName, &ThisClass::OnTraitLevelAvailable));
        break;
    case AbilityEquipped:
        Dev->OnTraitEquippedChanged.AddUnique(
            TScriptDelegate<void(UTraitAsset*, bool, int32)>::Create(this, TraitEquippedChangedName, &ThisClass::OnTraitEquippedChanged));
        break;
    case SlotEquipmentStarted:
        Dev->OnSlotEquipmentActiveChanged.AddUnique(TScriptDelegate<void(bool)>::Create(this, SlotEquipmentActiveChangedName, &ThisClass::OnSlotEquipmentActiveChanged));
        break;
    case MutationGained: Dev->OnMutationGained.AddUnique(TScriptDelegate<void()>::Create(this, MutationGainedName, &ThisClass::OnMutationGained)); break;
    case SkillPointsAvailable:
        Dev->OnTraitPointsChanged.AddUnique(TScriptDelegate<void(int32)>::Create(this, TraitPointsChangedName, &ThisClass::OnTraitPointsChanged));
        break;
    default: break;
    }
}

void UQuestConditionCharacterDevelopmentType_Controller::Stop(FQuestRunContext&) { Unbind(); }

// Works from the weak pointers alone and needs no condition, so it may run at any time and more
// than once: after the resets, a further call finds both pointers empty.
void UQuestConditionCharacterDevelopmentType_Controller::Unbind()
{
    if (UCharacterDevelopmentSubsystem* Dev = Development.Get())
    {
        // Only the binding Start made is there; removing the others finds nothing.
        Dev->OnTraitBought.Remove(this, TraitBoughtName);
        Dev->OnSkillTreeActiveChanged.Remove(this, SkillTreeActiveChangedName);
        Dev->OnTraitLevelAvailable.Remove(this, TraitLevelAvailableName);
        Dev->OnTraitEquippedChanged.Remove(this, TraitEquippedChangedName);
        Dev->OnSlotEquipmentActiveChanged.Remove(this, SlotEquipmentActiveChangedName);
        Dev->OnMutationGained.Remove(this, MutationGainedName);
        Dev->OnTraitPointsChanged.Remove(this, TraitPointsChangedName);
    }
    if (UCharacterDevelopmentQuickslotSubsystem* Slots = Quickslots.Get())
    {
        Slots->GetOnQuickslotBound().Remove(this, QuickslotBoundName);
    }
    Development.Reset();
    Quickslots.Reset();
}

void UQuestConditionCharacterDevelopmentType_Controller::Wake() { WakeUpQuestNode(FindOuterWaitingNode(this), -1); }

void UQuestConditionCharacterDevelopmentType_Controller::OnTraitBought(UTraitAsset* BoughtTrait)
{
    // The event fires for whichever trait was bought, so purchases of other traits are dropped
    // here when the condition names one.
    if (const auto* Condition = GetCondition(); Condition && Condition->AcceptsTrait(BoughtTrait))
    {
        LatchAndWake();
    }
}

void UQuestConditionCharacterDevelopmentType_Controller::OnTraitLevelAvailable(UTraitAsset* AvailableTrait, int32, bool, bool)
{
    if (const auto* Condition = GetCondition(); Condition && Condition->AcceptsTrait(AvailableTrait))
    {
        LatchAndWake();
    }
}

void UQuestConditionCharacterDevelopmentType_Controller::OnTraitEquippedChanged(UTraitAsset* ChangedTrait, bool bEquipped, int32)
{
    const auto* Condition = GetCondition();
    // Taking an ability off can't fulfil AbilityEquipped, so that change is ignored.
    if (!Condition || (!bEquipped && Condition->PauseUntil == AbilityEquipped) || !Condition->AcceptsTrait(ChangedTrait))
    {
        return;
    }
    LatchAndWake();
}

void UQuestConditionCharacterDevelopmentType_Controller::OnSkillTreeActiveChanged(ECharacterDevelopmentMode Mode, bool bActive)
{
    const auto* Condition = GetCondition();
    // One comparison serves both kinds. For SkillTreeIsOpened the right side is true, so only
    // bActive true passes; for SkillTreeIsClosed it is false, so only bActive false passes.
    // Changes to other trees are ignored.
    if (Condition && Mode == Condition->SkillTree && bActive == (Condition->PauseUntil == SkillTreeIsOpened))
    {
        // Waking is enough here, because both tree kinds are state kinds and EvaluateCondition
        // reads the opened tree rather than the latch.
        Wake();
    }
}

void UQuestConditionCharacterDevelopmentType_Controller::OnSlotEquipmentActiveChanged(bool bActive)
{
    // Only the start of slot equipment counts; the change back to inactive neither latches nor
    // wakes.
    if (bActive)
    {
        LatchAndWake();
    }
}

void UQuestConditionCharacterDevelopmentType_Controller::OnTraitPointsChanged(int32 Points)
{
    // Same threshold as SkillPointsAvailable in EvaluateCondition: a change to 0 points is
    // ignored, a change to 1 wakes the node.
    if (Points >= 1)
    {
        LatchAndWake();
    }
}

void UQuestConditionCharacterDevelopmentType_Controller::OnMutationGained() { LatchAndWake(); }

void UQuestConditionCharacterDevelopmentType_Controller::OnQuickslotBound() { LatchAndWake(); }

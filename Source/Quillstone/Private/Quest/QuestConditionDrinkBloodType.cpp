/*
 * Lets a quest wait on blood drinking, either on whether a drink is under way, which can be read
 * from the subsystem at any time, or on a single notification, which is over once it fires and so
 * has to be latched. During a wait the controller's Start binds the one notification PauseUntil
 * selects; the handler tests the victim against the condition's filters, then latches and wakes.
 * EvaluateCondition tries the live state first where there is one and falls back on the
 * controller's latch. Stop and the destructor share Unbind, which restores the state Start needs
 * to bind again.
 */
#include "Quest/Conditions/QuestConditionDrinkBloodType.h"

#include "Conditions/QuestConditionFilters.h"
#include "DrinkBloodSubsystem.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCheck.h"

QS_IMPLEMENT_CLASS(UQuestConditionDrinkBloodType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Reference);
    QS_PROPERTY(C, bAnyTarget);
    QS_PROPERTY(C, TargetFilter);
    QS_PROPERTY(C, ReferenceFilter, EPropertyFlags::Instanced);
    QS_PROPERTY(C, PauseUntil);
})
QS_IMPLEMENT_CLASS(UQuestConditionDrinkBloodType_Controller, "Quillstone")

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionDrinkBloodType)

namespace
{
using FVictimDelegate = TMulticastDelegate<void(AActor*)>;

// The service's notification that PauseUntil waits for.
FVictimDelegate& NotificationFor(UDrinkBloodSubsystem& DrinkBlood, EDrinkBloodConditionType PauseUntil)
{
    switch (PauseUntil)
    {
    case EDrinkBloodConditionType::Initialized: return DrinkBlood.OnBloodDrinkingInitialized;
    case EDrinkBloodConditionType::Struggle: return DrinkBlood.OnStruggleStarted;
    case EDrinkBloodConditionType::Enter: return DrinkBlood.OnBloodDrinkingStarted;
    case EDrinkBloodConditionType::Exit: return DrinkBlood.OnBloodDrinkingStopped;
    case EDrinkBloodConditionType::CancelByPlayer: return DrinkBlood.OnBloodDrinkingCancelled;
    // Both progress kinds share the one change notification returned after the switch, so their
    // handler has to check which way the state went.
    case EDrinkBloodConditionType::InProgress:
    case EDrinkBloodConditionType::NotInProgress: break;
    }
    return DrinkBlood.OnBloodDrinkingInProgressChanged;
}

bool IsProgressKind(EDrinkBloodConditionType PauseUntil)
{
    return PauseUntil == EDrinkBloodConditionType::InProgress || PauseUntil == EDrinkBloodConditionType::NotInProgress;
}
} // namespace

void UQuestConditionDrinkBloodType::PostLoad()
{
    Super::PostLoad();
    // A set Reference replaces whatever TargetFilter held. Clearing it keeps a later PostLoad from
    // overwriting the filter again.
    if (Reference.ReferenceType)
    {
        FQuestConditionActorFilter_ActorReference Filter;
        Filter.ActorReference = Reference;
        TargetFilter = FInstancedStruct::Make(Filter);
        Reference = FActorReference();
    }
}

UDrinkBloodSubsystem* UQuestConditionDrinkBloodType::FindDrinkBlood() const
{
    UGameInstance* GameInstance = QuestConditionGameInstance(*this);
    return GameInstance ? GameInstance->GetSubsystem<UDrinkBloodSubsystem>() : nullptr;
}

// The first setting that applies decides: bAnyTarget accepts even a null victim, then
// ReferenceFilter is asked alone, and TargetFilter counts only without either. With none of them
// set, no victim is accepted.
bool UQuestConditionDrinkBloodType::AcceptsVictim(const AActor* Victim) const
{
    if (bAnyTarget)
    {
        return true;
    }
    if (ReferenceFilter)
    {
        return ReferenceFilter->Match(Victim) == EQuestConditionFilterResult::Accepted;
    }
    const auto* Filter = TargetFilter.GetPtr<FQuestConditionActorFilter>();
    return Filter && Filter->Match(Victim) == EQuestConditionFilterResult::Accepted;
}

bool UQuestConditionDrinkBloodType::EvaluateCondition() const
{
    if (IsProgressKind(PauseUntil))
    {
        const UDrinkBloodSubsystem* DrinkBlood = FindDrinkBlood();
        // A missing subsystem also gives a null victim, so NotInProgress asks for DrinkBlood as
        // well; otherwise it would hold with nothing there to ask.
        const AActor* Victim = DrinkBlood ? DrinkBlood->GetCurrentlyDrinkedVictim() : nullptr;
        // Only the object filter narrows the drink in progress; TargetFilter judges the victims of the events.
        const bool bHolds = PauseUntil == EDrinkBloodConditionType::InProgress
                                ? Victim && (bAnyTarget || !ReferenceFilter || ReferenceFilter->Match(Victim) == EQuestConditionFilterResult::Accepted)
                                : DrinkBlood && !Victim;
        if (bHolds)
        {
            return true;
        }
    }
    // Progress kinds reach this too when the live state fails. If InProgress was latched during a
    // drink that has since ended, Victim is null and bHolds false, but the latch still answers
    // true.
    return ControllerLatch<UQuestConditionDrinkBloodType_Controller>(*this);
}

UQuestConditionDrinkBloodType_Controller::~UQuestConditionDrinkBloodType_Controller() { Unbind(); }

void UQuestConditionDrinkBloodType_Controller::Start(FQuestRunContext&)
{
    const auto* Condition = Cast<UQuestConditionDrinkBloodType>(GetOwner());
    UDrinkBloodSubsystem* DrinkBlood = Condition ? Condition->FindDrinkBlood() : nullptr;
    // BoundDrinkBlood doubles as the mark of a running binding. A second Start would otherwise
    // overwrite Handle and leave the first binding out of Unbind's reach.
    if (!DrinkBlood || BoundDrinkBlood.IsValid())
    {
        return;
    }
    FVictimDelegate& Notification = NotificationFor(*DrinkBlood, Condition->PauseUntil);
    Handle = IsProgressKind(Condition->PauseUntil) ? Notification.AddUObject(this, &ThisClass::OnBloodDrinkingInProgressChanged)
                                                   : Notification.AddUObject(this, &ThisClass::OnConditionTriggered);
    BoundDrinkBlood = DrinkBlood;
}

void UQuestConditionDrinkBloodType_Controller::Stop(FQuestRunContext&) { Unbind(); }

void UQuestConditionDrinkBloodType_Controller::Unbind()
{
    // The handle names the one binding Start made, whichever notification PauseUntil chose then.
    if (UDrinkBloodSubsystem* DrinkBlood = BoundDrinkBlood.Get())
    {
        // Trying all six means the owner's PauseUntil isn't needed here, so a value changed since
        // Start does no harm.
        for (FVictimDelegate* Notification : {&DrinkBlood->OnBloodDrinkingInitialized, &DrinkBlood->OnStruggleStarted, &DrinkBlood->OnBloodDrinkingStarted,
                                              &DrinkBlood->OnBloodDrinkingStopped, &DrinkBlood->OnBloodDrinkingCancelled, &DrinkBlood->OnBloodDrinkingInProgressChanged})
        {
            Notification->Remove(Handle);
        }
    }
    // With the pointer cleared, the destructor's call after a Stop finds nothing to remove, and
    // Start may bind again.
    BoundDrinkBlood.Reset();
    Handle.Reset();
}

void UQuestConditionDrinkBloodType_Controller::OnConditionTriggered(AActor* Victim)
{
    const auto* Condition = Cast<UQuestConditionDrinkBloodType>(GetOwner());
    if (Condition && Condition->AcceptsVictim(Victim))
    {
        LatchAndWake();
    }
}

void UQuestConditionDrinkBloodType_Controller::OnBloodDrinkingInProgressChanged(AActor* Victim)
{
    const auto* Condition = Cast<UQuestConditionDrinkBloodType>(GetOwner());
    // The state is read from the subsystem, while the filters judge the victim passed with the
    // notification; both must agree before the latch is set.
    if (Condition && Condition->EvaluateCondition() && Condition->AcceptsVictim(Victim))
    {
        LatchAndWake();
    }
}

/*
 * Lets quest graphs act on the court, encounters, the game mode and activities, and lets them wait
 * on the court's alert. Each node looks up its service when it is activated and keeps no link to
 * it. Most nodes trigger their Out pin even when the service is missing, some before the call and
 * some after it. The alert condition has no latch: its controller only listens for changes, and
 * the condition reads the court afresh each time it is evaluated.
 */
#include "ActivitiesManager.h"
#include "Court/CourtSubsystem.h"
#include "Encounters/EncounterSubsystem.h"
#include "Encounters/EncounterTypes.h"
#include "FactsDBTypes.h"
#include "Framework/GameInstance.h"
#include "Framework/GameModeBase.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionAlertLevelType.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/QuestItemTransactionRewards.h"
#include "Quest/QuestNodeServices.h"
#include "Quest/QuestNodeActivities.h"
#include "Quest/QuestNodeAlertLevelBranch.h"
#include "Quest/QuestNodeChangeAlertLevel.h"
#include "Quest/QuestNodeMarkEncounterComplete.h"
#include "Quest/QuestNodeNotifyDovorEnacted.h"
#include "Quest/QuestNodeUpdateCourtActivityStatus.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"

#include <functional>

QS_IMPLEMENT_CLASS(UQuestNodeChangeAlertLevel, "Quillstone", [](auto& C) { QS_PROPERTY(C, Change); })
QS_IMPLEMENT_CLASS(UQuestNodeAlertLevelBranch, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeUpdateCourtActivityStatus, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActivityTag);
    QS_PROPERTY(C, Status);
    QS_PROPERTY(C, AlertRows);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UDovorTriggerReceiver, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeNotifyDovorEnacted, "Quillstone", [](auto& C) { QS_PROPERTY(C, TriggeredDovor); })
QS_IMPLEMENT_CLASS(UQuestNodeMarkEncounterComplete, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeStartActivity, "Quillstone", [](auto& C) { QS_PROPERTY(C, ActivityName); })
QS_IMPLEMENT_CLASS(UQuestNodeEndActivity, "Quillstone", [](auto& C) { QS_PROPERTY(C, ActivityName); })
QS_IMPLEMENT_CLASS(UQuestNodeResumeActivity, "Quillstone", [](auto& C) { QS_PROPERTY(C, ActivityName); })
QS_IMPLEMENT_CLASS(UQuestNodeResetAllActivities, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestConditionAlertLevelType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, AlertValue);
    QS_PROPERTY(C, AlertStage);
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, ConditionType);
})
QS_IMPLEMENT_CLASS(UQuestConditionAlertLevelType_Controller, "Quillstone")

namespace
{
UCourtSubsystem* CourtOf(const UQuestNode& Node) { return QuestNodeGameService<UCourtSubsystem>(Node); }

// Conditions reach the court through their game instance, where nodes use the node service helper.
// Null when there is no game instance.
UCourtSubsystem* CourtOf(const UQuestConditionType& Condition)
{
    UGameInstance* GameInstance = QuestConditionGameInstance(Condition);
    return GameInstance ? GameInstance->GetSubsystem<UCourtSubsystem>() : nullptr;
}
} // namespace

// Maps the designer's choice to the fact comparison. Current must stay the first value and
// Reference the second, since swapping them would turn Above into Below. A value outside the three
// choices compares as false.
bool CompareAlertValue(EAlertLevelCondition Condition, int32 Current, int32 Reference)
{
    switch (Condition)
    {
    case EAlertLevelCondition::Above: return CompareFactValue(EFactCompareSign::FC_FactIsBigger, Current, Reference);
    case EAlertLevelCondition::Below: return CompareFactValue(EFactCompareSign::FC_FactIsSmaller, Current, Reference);
    case EAlertLevelCondition::Equal: return CompareFactValue(EFactCompareSign::FC_FactIsEqual, Current, Reference);
    }
    return false;
}

UQuestNodeChangeAlertLevel::UQuestNodeChangeAlertLevel()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

void UQuestNodeChangeAlertLevel::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Triggered before the court is looked up, so the flow leaves through Out with or without a
    // court.
    Activation.TriggerOutput("Out");
    if (UCourtSubsystem* Court = CourtOf(*this))
    {
        Court->ChangeAlertLevel(Change);
    }
}

UQuestNodeAlertLevelBranch::UQuestNodeAlertLevelBranch()
{
    AddInputPin(FName("In"));
    // The pins take their names from the enum, and Activate builds the same string to choose one.
    // A new stage must be added to this list too, or its output would have no pin.
    for (const EAlertStage Stage : {EAlertStage::Low, EAlertStage::Medium, EAlertStage::High})
    {
        AddOutputPin(FName(StaticEnum<EAlertStage>()->GetNameStringByValue(int64(Stage))));
    }
}

void UQuestNodeAlertLevelBranch::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Low is also the answer without a court: the error is reported, yet the flow still leaves
    // through a pin that exists.
    EAlertStage Stage = EAlertStage::Low;
    if (const UCourtSubsystem* Court = CourtOf(*this))
    {
        Stage = Court->GetAlertStage();
    }
    else
    {
        ReportError(FText::FromString("CourtSystem not found"));
    }
    Activation.TriggerOutput(StaticEnum<EAlertStage>()->GetNameStringByValue(int64(Stage)));
}

// Adds up the alert change of the listed reward rows. Unusable handles are skipped, so one bad
// entry does not spoil the rest, and a row listed twice counts twice.
int32 UQuestNodeUpdateCourtActivityStatus::SumAlertRows(const UCourtSubsystem& Court)
{
    int64 Sum = 0;
    for (const FDataTableRowHandle& Handle : AlertRows)
    {
        const UScriptStruct* RowStruct = Handle.DataTable ? Handle.DataTable->GetRowStruct() : nullptr;
        // The struct is checked before the typed lookup below, which would otherwise read a
        // foreign row as a transaction row. These skips are silent.
        if (!RowStruct || !RowStruct->IsChildOf(FQuestItemTransactionRow::StaticStruct()) || Handle.RowName.IsNone())
        {
            continue;
        }
        const auto* Row = Handle.DataTable->FindRow<FQuestItemTransactionRow>(Handle.RowName, "UQuestNodeUpdateCourtActivityStatus", false);
        if (!Row)
        {
            continue;
        }
        // A row that exists but carries no alert change is a mistake in the data, so unlike an
        // empty handle it is reported.
        if (!Row->bChangeAlertLevel)
        {
            ReportError(FText::FromString("Invalid reward row - court activity supports quest rewards that ONLY have the court alert level"));
            continue;
        }
        Sum += Court.GetAlertChangeAmount(Row->AlertChange);
    }
    // The sum is kept in 64 bits and limited only here, so it cannot wrap on the way. A total of
    // 3,000,000,000, for example, becomes 2,147,483,647.
    return int32(std::clamp<int64>(Sum, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}

void UQuestNodeUpdateCourtActivityStatus::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UCourtSubsystem* Court = CourtOf(*this))
    {
        // Status and summed alert change go to the court in one call. Without a court the rows are
        // not read, and so bad ones are not reported either.
        Court->SetEntryStatusComplete(ActivityTag, Status, SumAlertRows(*Court));
    }
    Activation.TriggerOutput("Out");
}

void UQuestNodeNotifyDovorEnacted::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    Activation.TriggerOutput("Out");
    const UWorld* World = QuestNodeWorld(*this);
    // Only a game mode that implements the receiver interface is told. With another one, or with
    // no world, the node does nothing beyond triggering Out.
    if (auto* Receiver = World ? Cast<IDovorTriggerReceiver>(World->GetAuthGameMode()) : nullptr)
    {
        // The receiver counts from zero and the property from one: a TriggeredDovor of 1 arrives
        // as 0, and 3 as 2.
        Receiver->OnDovorTriggered(TriggeredDovor - 1);
    }
}

UQuestNodeMarkEncounterComplete::UQuestNodeMarkEncounterComplete() { AddInputPin(FName("Complete")); }

// Finds the encounter that this sketch belongs to and marks it complete. The tag comes from the
// owner record of a graph instance, not from a property of the node.
void UQuestNodeMarkEncounterComplete::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Only the first pin, Complete, does anything.
    if (Activation.InputIndex != 0)
    {
        return;
    }
    const UWorld* World = QuestNodeWorld(*this);
    UEncounterSubsystem* Encounters = World ? World->GetSubsystem<UEncounterSubsystem>() : nullptr;
    if (!Encounters)
    {
        ReportError(FText::FromString("Given world does not have Encounter Subsystem"));
        return;
    }
    // The encounter hands its owner record to the top-level sketch it starts; a sub-sketch runs under that one.
    const UQuestGraphInstance* GraphInstance = GetGraphInstance();
    const UQuestGraphInstance* Instance = GraphInstance;
    // Climbs until an instance has an owner record, or until a top-level or root instance ends the
    // search. From a sub-sketch two levels down without a record, it looks at the parent and then
    // at the parent's parent. A missing parent ends it with null.
    while (Instance && !Instance->OwnerInfo.IsValid() && !Instance->IsTopLevel() && !Instance->IsRoot())
    {
        Instance = Instance->GetParentInstance();
    }
    // The cast also fails for an owner record of another kind, so a sketch that something other
    // than an encounter started gets the error below.
    const auto* Owner = Instance ? Cast<UEncounterQuestOwnerInfo>(Instance->OwnerInfo.Get()) : nullptr;
    if (!Owner)
    {
        // Names the sketch that holds this node rather than the one where the climb ended, as that
        // is where a designer will look.
        ReportError(FText::FromString(QS::Printf("Could not get encounter tag for the parent sketch %s. Is it a valid encounter, and has been started by Encounter Subsystem?",
                                                 GraphInstance ? GraphInstance->GetName().c_str() : "None")));
    }
    else
    {
        Encounters->MarkEncounterComplete(Owner->EncounterTag);
    }
    Activation.SetResult(0, false);
}

namespace
{
// Calls the game instance's activities manager, when it has one, with the world's first player controller.
void WithActivitiesManager(const UQuestNode& Node, const std::function<void(UActivitiesManager&, APlayerController*)>& Call)
{
    // The call runs before this function returns, which is why the callers' lambdas may capture
    // their node as a plain pointer. The player controller can be null when there is no world.
    if (UActivitiesManager* Activities = QuestNodeGameService<UActivitiesManager>(Node))
    {
        const UWorld* World = Node.GetWorld();
        Call(*Activities, World ? World->GetFirstPlayerController() : nullptr);
    }
}
} // namespace

void UQuestNodeStartActivity::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // The activity is started before Out is triggered, so nodes behind it find the request already
    // made. The end, resume and reset nodes keep the same order.
    WithActivitiesManager(*this, [this](UActivitiesManager& Activities, APlayerController* Player) { Activities.StartActivity(Player, ActivityName); });
    Activation.TriggerOutput("Out");
}

void UQuestNodeEndActivity::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    WithActivitiesManager(*this, [this](UActivitiesManager& Activities, APlayerController* Player) { Activities.EndActivity(Player, ActivityName); });
    Activation.TriggerOutput("Out");
}

void UQuestNodeResumeActivity::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    WithActivitiesManager(*this, [this](UActivitiesManager& Activities, APlayerController* Player) { Activities.ResumeActivity(Player, ActivityName); });
    Activation.TriggerOutput("Out");
}

void UQuestNodeResetAllActivities::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    WithActivitiesManager(*this, [](UActivitiesManager& Activities, APlayerController* Player) { Activities.ResetAllActiveActivities(Player); });
    Activation.TriggerOutput("Out");
}

// This condition names its controller class by hand instead of using the latch macro, because its
// answer comes from the court and not from a latch.
UClass* UQuestConditionAlertLevelType::GetControllerClass() const { return UQuestConditionAlertLevelType_Controller::StaticClass(); }

bool UQuestConditionAlertLevelType::EvaluateCondition() const
{
    const UCourtSubsystem* Court = CourtOf(*this);
    if (!Court)
    {
        return false;
    }
    // AlertValue is used for Level and Bars, and AlertStage only for Stage. Stages are compared as
    // numbers, so Above and Below follow the numeric order of the enumerators.
    switch (ConditionType)
    {
    case EAlertConditionType::Level: return CompareAlertValue(Condition, Court->GetAlertLevel(), AlertValue);
    case EAlertConditionType::Bars: return CompareAlertValue(Condition, Court->GetCurrentAlertThresholdLevel(), AlertValue);
    case EAlertConditionType::Stage: return CompareAlertValue(Condition, int32(Court->GetAlertStage()), int32(AlertStage));
    }
    return false;
}

void UQuestConditionAlertLevelType::OnAlertLevelChanged(const FAlertLevelChangeInfo&)
{
    // Wakes the owner only if the new level fulfils the condition. Nothing is remembered, so if
    // the level moves back before the next evaluation, the condition is unmet again.
    if (EvaluateCondition())
    {
        WakeConditionOwner(*this);
    }
}

UQuestConditionAlertLevelType_Controller::~UQuestConditionAlertLevelType_Controller()
{
    // Covers a controller destroyed without Stop. After Stop the link is empty and nothing is left
    // to remove.
    if (UCourtSubsystem* Court = BoundCourt.Get())
    {
        Court->OnAlertLevelChanged.RemoveAll(this);
    }
}

void UQuestConditionAlertLevelType_Controller::Start(FQuestRunContext&)
{
    auto* Condition = Cast<UQuestConditionAlertLevelType>(GetOwner());
    UCourtSubsystem* Court = Condition ? CourtOf(*Condition) : nullptr;
    if (!Court)
    {
        return;
    }
    // Kept so that Stop and the destructor remove the binding from the same court that received
    // it, without looking it up again.
    BoundCourt = Court;
    // Tying the lambda to this controller is what lets RemoveAll(this) find it. The condition is
    // fetched from the owner at each change instead of being captured, so no old pointer is used.
    Court->OnAlertLevelChanged.AddWeakLambda(this, [this](const FAlertLevelChangeInfo& Change) {
        if (auto* Watched = Cast<UQuestConditionAlertLevelType>(GetOwner()))
        {
            Watched->OnAlertLevelChanged(Change);
        }
    });
}

void UQuestConditionAlertLevelType_Controller::Stop(FQuestRunContext&)
{
    if (UCourtSubsystem* Court = BoundCourt.Get())
    {
        Court->OnAlertLevelChanged.RemoveAll(this);
    }
    BoundCourt.Reset();
}

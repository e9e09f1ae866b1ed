/*
 * Implements the debug tab for community files, entries and phases, and the tree nodes it shows.
 * Nodes format their own lines, compare themselves by their keys and pass requests for actor stubs
 * along the tree. Activating a phase goes through the community subsystem and sets the tab's
 * refresh flag, which the next Tick turns into a single Refresh. Services are looked up anew at
 * each call, and where one is missing the call changes nothing or returns a default.
 */
#include "CommunityDebugNodes.h"
#include "Activators/Community_SinleEntry_SinglePhase_PhaseActivator.h"
#include "CommunitySystemInterface.h"
#include "DebugCombatStarter.h"
#include "DebugTabWidget.h"
#include "Framework/WorldContextSubsystem.h"
#include "PopulationSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDebugTabWidget, "VantrelDebug", [](auto& C) { QS_PROPERTY(C, TabName); })
QS_IMPLEMENT_CLASS(UCommunityDebugTabWidget, "VantrelDebug", [](auto& C) {
    QS_PROPERTY(C, StubDebugMode);
    QS_PROPERTY(C, bPanelShown);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UCommunityBaseDebug, "VantrelDebug")
QS_IMPLEMENT_CLASS(UCommunityFileDebug, "VantrelDebug")
QS_IMPLEMENT_CLASS(UCommunityEntryDebug, "VantrelDebug")
QS_IMPLEMENT_CLASS(UCommunityPhaseDebug, "VantrelDebug")
QS_IMPLEMENT_CLASS(ADebugCombatStarter, "VantrelDebug", [](auto& C) { C.Config("Engine"); })

UCommunityDebugTabWidget::UCommunityDebugTabWidget() { TabName = FText::FromString("Community System"); }

// The cast yields null for a null object and for one that is no node, so both give an empty list.
// The list is a copy; changing it leaves the tree alone.
std::vector<UCommunityBaseDebug*> UCommunityDebugTabWidget::GetAllChildren(const UObject* Object)
{
    const auto* Node = Cast<UCommunityBaseDebug>(Object);
    return Node ? Node->Children : std::vector<UCommunityBaseDebug*>();
}

namespace
{
UTimeSystemInterface* TimeSystem(const UObject* Context)
{
    return GetSubsystem<UTimeSystemInterface>(Context);
}
} // namespace

FDayTime UCommunityDebugTabWidget::GetTimeOfDay() const
{
    const UTimeSystemInterface* Time = TimeSystem(this);
    // ToDayTime drops the day count: one day plus 8:30:05 is shown as 8:30:05.
    return Time ? GameTime::ToDayTime(Time->GetCurrentTime()) : FDayTime();
}

void UCommunityDebugTabWidget::SetTimeOfDay(FDayTime Time)
{
    if (UTimeSystemInterface* Service = TimeSystem(this))
    {
        Service->SetTime(Time.Hour, Time.Minute, Time.Second, false);
    }
}

void UCommunityDebugTabWidget::UpdateStubDebug()
{
    if (!GetOwningPlayer())
    {
        return;
    }
    // Always draws even while the panel is hidden, and Off draws in neither case, because both
    // halves of the condition are then false.
    const bool bShow = (StubDebugMode == EStubDebugMode::WhenThePanelIsShown && bPanelShown) || StubDebugMode == EStubDebugMode::Always;
    UWorld* World = GetWorld();
    auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    if (!Population)
    {
        return;
    }
    if (bShow)
    {
        // Adding and removing use the same constant name, so the removal finds the request. Tabs
        // of this class therefore share one request.
        Population->AddActorStubDebugDrawRequester(StubDebugRequester, FActorStubDebugDrawOptions());
    }
    else
    {
        Population->RemoveActorStubDebugDrawRequester(StubDebugRequester);
    }
}

void UCommunityDebugTabWidget::Tick(float)
{
    if (bRefreshScheduled)
    {
        // Cleared before the call, so a refresh scheduled from inside Refresh is kept for the next
        // tick.
        bRefreshScheduled = false;
        Refresh();
    }
}

std::vector<UActorStub*> UCommunityBaseDebug::GetAllActorStubs() const
{
    std::vector<UActorStub*> Stubs;
    CollectActorStubs(Stubs);
    return Stubs;
}

FString UCommunityBaseDebug::Status(FName ActivatedBy)
{
    // A name of None and a name with empty text are treated alike: both read as inactive.
    const FString Name = ActivatedBy.IsNone() ? FString() : ActivatedBy.ToString();
    return Name.empty() ? FString("inactive") : QS::Printf("activated by: %s", Name.c_str());
}

FString UCommunityFileDebug::GetDebugString() const { return Expander() + FileName; }

// Compares class and file number; the file name has no say. The class check keeps a node of a
// derived class from matching one of its parent class.
bool UCommunityFileDebug::IsSameNode(const UCommunityBaseDebug* Other) const
{
    const auto* File = Cast<UCommunityFileDebug>(Other);
    return File && File->GetClass() == GetClass() && File->FileNumber == FileNumber;
}

void UCommunityFileDebug::CollectActorStubs(std::vector<UActorStub*>& OutStubs) const
{
    for (const UCommunityBaseDebug* Child : Children)
    {
        // Children of other kinds are passed over. The call is virtual and the native entry adds
        // nothing, so stubs come from entry classes that override it.
        if (const auto* Entry = Cast<UCommunityEntryDebug>(Child))
        {
            Entry->CollectActorStubs(OutStubs);
        }
    }
}

FString UCommunityEntryDebug::GetDebugString() const
{
    // The expander text ends in a blank of its own, so two blanks stand before "Entry".
    return QS::Printf("    %s Entry: %s, stubs: %u, SP tag: %s, %s", Expander(), EntryName.ToString().c_str(), NumStubs, SpawnPointTag.c_str(),
                      Status(ActivatedBy).c_str());
}

bool UCommunityEntryDebug::IsSameNode(const UCommunityBaseDebug* Other) const
{
    const auto* Entry = Cast<UCommunityEntryDebug>(Other);
    // Display data such as the stub count or the activator may differ between two nodes that count
    // as the same.
    return Entry && Entry->GetClass() == GetClass() && Entry->EntryName == EntryName && Entry->EntryNumber == EntryNumber &&
           Entry->SpawnPointReference == SpawnPointReference;
}

FString UCommunityPhaseDebug::GetDebugString() const
{
    return QS::Printf("        Phase %ld: %s (killed: %u), AP tag: %s (%s)", long(PhaseNumber), PhaseName.c_str(), NumKilled, ActionPointTag.c_str(),
                      Status(ActivatedBy).c_str());
}

bool UCommunityPhaseDebug::IsSameNode(const UCommunityBaseDebug* Other) const
{
    const auto* Phase = Cast<UCommunityPhaseDebug>(Other);
    // The entry key is part of the comparison, so phases with equal names and numbers under
    // different entries stay apart.
    return Phase && Phase->GetClass() == GetClass() && Phase->PhaseName == PhaseName && Phase->PhaseNumber == PhaseNumber && Phase->EntryKey == EntryKey;
}

// A phase has no stubs of its own. It reports those of its whole entry, and none without a parent
// entry.
void UCommunityPhaseDebug::CollectActorStubs(std::vector<UActorStub*>& OutStubs) const
{
    if (ParentEntryDebug)
    {
        ParentEntryDebug->CollectActorStubs(OutStubs);
    }
}

void UCommunityPhaseDebug::Activate(EPhaseActivationMode Mode)
{
    auto* Tab = Cast<UCommunityDebugTabWidget>(OwnerTab);
    UWorld* World = Tab ? Tab->GetWorld() : nullptr;
    auto* Community = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    // Without a community tab as owner, a world or the subsystem nothing runs, and no refresh is
    // scheduled either.
    if (!Community)
    {
        return;
    }
    // Created on first use and then kept, so its Mode carries over from one activation to the
    // next.
    if (!Activator)
    {
        Activator = NewObject<UCommunity_SinleEntry_SinglePhase_PhaseActivator>(this);
    }
    // A mode other than these two leaves the operation as it was: after a teleporting activation,
    // OnLoadGame teleports again.
    if (Mode == EPhaseActivationMode::LeaveExistingStubsWhereTheyAre)
    {
        Activator->Mode = ECommunityEntryOperation::Activate;
    }
    else if (Mode == EPhaseActivationMode::TeleportExistingStubs)
    {
        Activator->Mode = ECommunityEntryOperation::ActivateWithTeleport;
    }
    // Names are written at each run, so changes to the node's fields since the last activation are
    // picked up.
    Activator->EntryName = EntryKey;
    Activator->PhaseName = FName(PhaseName);
    Community->RunActivator(Activator, EntryKey, PhaseNumber, "Debug");
    Tab->bRefreshScheduled = true;
}

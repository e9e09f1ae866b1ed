#include "OstraAISubsystem.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIBoard.h"
#include "OstraAICombatStateInterface.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIControllers.h"
#include "OstraAIEquipmentProxy.h"
#include "OstraAIGenericTrees.h"
#include "OstraAIStub.h"
#include "Content/AssetRegistry.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAISubsystem, "OstraAI")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIBoard, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAICombatStateInterface, "OstraAI")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIEquipmentProxy, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAICombatController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIAggressionController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIFactionsController, "OstraAI")

void UOstraAIBoard::SetCombatTarget(UOstraAIStub* Target)
{
    UOstraAIStub* OldTarget = TargetStub.Get();
    if (OldTarget == Target)
    {
        return;
    }
    TargetStub = Target;
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->OnStubTargetChanged(Cast<UOstraAIStub>(GetOuter()), OldTarget);
    }
}

// The faction rules come with the AI; until then an attitude set here has no reader.
void UOstraAIFactionsController::SetAttitudeTowardsPlayer(UOstraAIStub*, EOstraAIAttitude) {}

namespace
{
TWeakObjectPtr<UOstraAISubsystem>& RunningSubsystem()
{
    static TWeakObjectPtr<UOstraAISubsystem> Subsystem;
    return Subsystem;
}
} // namespace

UOstraAISubsystem* UOstraAISubsystem::Get() { return RunningSubsystem().Get(); }

void UOstraAISubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    RunningSubsystem() = this;
    CombatController = NewObject<UOstraAICombatController>(this);
    AggressionController = NewObject<UOstraAIAggressionController>(this);
    FactionsController = NewObject<UOstraAIFactionsController>(this);
    Super::Initialize(Collection);
    OstraAIGenericTrees::ScanGenericTrees(*this);
}

void UOstraAISubsystem::Deinitialize()
{
    // A service on its way out is no longer the running one, even before its memory goes.
    if (RunningSubsystem().Get() == this)
    {
        RunningSubsystem().Reset();
    }
    if (GenericTreeScanHandle.IsValid())
    {
        FAssetRegistry::Get().OnFilesLoaded().Remove(GenericTreeScanHandle);
        GenericTreeScanHandle.Reset();
    }
    Super::Deinitialize();
}

bool UOstraAISubsystem::BP_IsNewAIEnabledForPawn(const APawn* Pawn)
{
    return Pawn && IsAIStubActive(UOstraAIBlueprintFunctionLibrary::GetAIStub(Pawn));
}

bool UOstraAISubsystem::IsAIStubActive(const UOstraAIStub* Stub)
{
    return Stub && CVarOstraAISubsystem.GetValueOnGameThread() > 0 && Stub->HasAIDefinition();
}


void UOstraAISubsystem::AddCombatAgainstPlayerBlocker(UObject* Blocker)
{
    if (Blocker && std::find(CombatAgainstPlayerBlockers.begin(), CombatAgainstPlayerBlockers.end(), TWeakObjectPtr<UObject>(Blocker)) ==
                       CombatAgainstPlayerBlockers.end())
    {
        CombatAgainstPlayerBlockers.emplace_back(Blocker);
    }
}

void UOstraAISubsystem::RemoveCombatAgainstPlayerBlocker(UObject* Blocker)
{
    std::erase_if(CombatAgainstPlayerBlockers, [Blocker](const TWeakObjectPtr<UObject>& Entry) { return !Entry.IsValid() || Entry.Get() == Blocker; });
}

bool UOstraAISubsystem::IsCombatAgainstPlayerBlocked() const
{
    return std::any_of(CombatAgainstPlayerBlockers.begin(), CombatAgainstPlayerBlockers.end(), [](const auto& Entry) { return Entry.IsValid(); });
}

void UOstraAISubsystem::SetSimulatedViolenceWithPlayer(UOstraAIStub* PlayerStub, UOstraAIStub* NpcStub)
{
    UOstraAIStub* Previous = GetSimulatedViolenceWithPlayer(PlayerStub);
    std::erase_if(SimulatedViolence, [PlayerStub](const auto& Entry) { return !Entry.first.IsValid() || Entry.first.Get() == PlayerStub; });
    if (PlayerStub && NpcStub)
    {
        SimulatedViolence.emplace_back(PlayerStub, NpcStub);
    }
    ReevaluateRelation(PlayerStub, NpcStub ? NpcStub : Previous);
}

UOstraAIStub* UOstraAISubsystem::GetSimulatedViolenceWithPlayer(const UOstraAIStub* PlayerStub) const
{
    for (const auto& [Player, Npc] : SimulatedViolence)
    {
        if (PlayerStub && Player.Get() == PlayerStub)
        {
            return Npc.Get();
        }
    }
    return nullptr;
}

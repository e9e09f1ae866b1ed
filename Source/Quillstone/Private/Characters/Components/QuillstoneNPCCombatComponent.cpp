#include "Characters/Components/QuillstoneNPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

QS_IMPLEMENT_CLASS(UQuillstoneNPCCombatComponent, "Quillstone", [](auto& C) { C.template Interface<IOstraAICombatStateInterface>(); })

UOstraAIBoard* UQuillstoneNPCCombatComponent::GetActiveBoard() const
{
    const UOstraAIStub* Stub = GetAIStub();
    return Stub && UOstraAISubsystem::IsAIStubActive(Stub) ? Stub->GetAIBoard() : nullptr;
}

void UQuillstoneNPCCombatComponent::SetAICombatState(bool bInCombat)
{
    bAICombatState = bInCombat;
    if (UOstraAIBoard* Board = GetActiveBoard())
    {
        Board->SetInCombat(bInCombat);
    }
}

void UQuillstoneNPCCombatComponent::SetAICombatTarget(const FOstraAICombatTarget& Target)
{
    AICombatTarget = Target;
    if (UOstraAIBoard* Board = GetActiveBoard())
    {
        Board->SetCombatTarget(Target.Stub.Get());
    }
}

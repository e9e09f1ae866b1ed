/*
 * Connects a character to its combat component: Attach applies the current action difficulty once,
 * then subscribes the character to combat notifications. The caller keeps the returned handle for
 * Detach.
 */
#include "Characters/NPCCombatHookup.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Subsystems/CombatSubsystem.h"

namespace NPCCombatHookup
{
FDelegateHandle Attach(AQuillstoneCharacterBase& Character, UNPCCombatComponent& Combat)
{
    UWorld* World = Character.GetWorld();
    if (const UCombatSubsystem* CombatService = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        Combat.ApplyActionDifficultyToCharacter(CombatService->GetActionDifficultySettings());
    }
    return Combat.OnNPCCombatNotification.AddUObject(&Character, &AQuillstoneCharacterBase::OnNPCCombatNotification);
}

// The handle is reset even when the component is gone, so a second call does nothing.
void Detach(UNPCCombatComponent* Combat, FDelegateHandle& Handle)
{
    if (Combat && Handle.IsValid())
    {
        Combat->OnNPCCombatNotification.Remove(Handle);
    }
    Handle.Reset();
}
} // namespace NPCCombatHookup

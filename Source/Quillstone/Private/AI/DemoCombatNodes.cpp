// Demo content: the designers' blueprint nodes that the bundled demo NPCs' logic tree names (blueprint-based nodes
// naming these classes), played by small native classes. Only content names them, so they have no header.
//  - the "Reaction_EngageInCombat" task (its "Params" an engage-in-combat record): starts the agent's combat
//    behaviours and ends at once, successful when the fight started;
//  - the first step of the combat phase: draws the agent's weapon through its own draw (the game agent's unarmed
//    fallback, then the draw sequence, which performs the draw action), successful when it holds one;
//  - the filter of the health-changed trigger: passes once the living agent's health has run out, so that the tree
//    plays its death;
//  - the branch of the hit-me trigger: performs an additive damaged reaction whose related event is the agent's most
//    recent hit, so that the asset tree's damage effect takes that hit's damage, and ends at once, successful when
//    the reaction started;
//  - the catch step of the "Reaction_ChaseAndCatch" task (its "Params" a chase-and-catch record): the agent's pawn
//    has caught the player, so it calls the police system's reflected "TriggerCaughtDialogue" with itself as the
//    catcher, as the designer's blueprint does, and ends at once, successful when the call ran (the chase before it
//    is the designer's to author).
#include "CharacterBaseAttributeSet.h"
#include "LogicTree/Nodes/OstraAILogicNode_BlueprintBased.h"
#include "OstraAIBoard.h"
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Police/PoliceSystem.h"
#include "Object/ClassRegistration.h"

class UDemoEngageInCombatTask : public UOstraAILogicNode_Task_BlueprintBase
{
    QS_CLASS(UDemoEngageInCombatTask, UOstraAILogicNode_Task_BlueprintBase)
public:
    void OnBeginExecute() override
    {
        const bool bStarted = UOstraAICombatBlueprintFunctionLibrary::StartCombatBehaviors(Links.Stub);
        FinishExecute(bStarted ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Failed);
    }
    FString GetLabel() const override { return "Engage In Combat"; }
};

class UDemoDrawWeaponTask : public UOstraAILogicNode_Task_BlueprintBase
{
    QS_CLASS(UDemoDrawWeaponTask, UOstraAILogicNode_Task_BlueprintBase)
public:
    void OnBeginExecute() override
    {
        const bool bDrawn = Links.Stub && Links.Stub->StowOrDrawWeapon(true);
        FinishExecute(bDrawn ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Failed);
    }
    FString GetLabel() const override { return "Draw Weapon"; }
};

class UDemoHealthRanOutFilter : public UOstraAILogicNode_Filter_BlueprintBase
{
    QS_CLASS(UDemoHealthRanOutFilter, UOstraAILogicNode_Filter_BlueprintBase)
public:
    bool MeetsCriteria() override
    {
        const UOstraAIStub* Stub = Links.Stub;
        const UAbilitySystemComponent* Abilities = Stub && Stub->IsAlive() ? Stub->GetAbilitySystemComponent() : nullptr;
        return Abilities && Abilities->HasAttributeSetForAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) &&
               Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) < 1.0f;
    }
    FString GetLabel() const override { return "Health Ran Out"; }
};

class UDemoDamagedReactionTask : public UOstraAILogicNode_Task_BlueprintBase
{
    QS_CLASS(UDemoDamagedReactionTask, UOstraAILogicNode_Task_BlueprintBase)
public:
    void OnBeginExecute() override
    {
        UOstraAIStub* Stub = Links.Stub;
        const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
        const FOstraAIEvent* Hit = Board ? &Board->GetRecentEvents().AttackHitMe : nullptr;
        // Additive, so that the reaction plays beside the agent's own attack instead of cutting it short.
        FGameplayTagContainer Tags(TAG_OstraAI_Action_Reaction_Damaged);
        Tags.AddTag(TAG_OstraAI_Action_Attribute_Additive);
        const bool bStarted = Hit && Hit->EventTag.IsValid() && Stub->PerformDynamicActionWithEvent(Tags, *Hit, false);
        FinishExecute(bStarted ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Failed);
    }
    FString GetLabel() const override { return "Damaged Reaction"; }
};

class UDemoCatchPlayerTask : public UOstraAILogicNode_Task_BlueprintBase
{
    QS_CLASS(UDemoCatchPlayerTask, UOstraAILogicNode_Task_BlueprintBase)
public:
    void OnBeginExecute() override
    {
        APawn* Catcher = Links.Stub ? Links.Stub->GetPawn() : nullptr;
        UWorld* World = Catcher ? Catcher->GetWorld() : nullptr;
        UPoliceSystem* Police = World ? World->GetSubsystem<UPoliceSystem>() : nullptr;
        const bool bCaught = Police && Police->CallObjectProcedureByName(FName("TriggerCaughtDialogue"), Catcher);
        FinishExecute(bCaught ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Failed);
    }
    FString GetLabel() const override { return "Catch Player"; }
};

QS_IMPLEMENT_CLASS(UDemoEngageInCombatTask, "Quillstone")
QS_IMPLEMENT_CLASS(UDemoCatchPlayerTask, "Quillstone")
QS_IMPLEMENT_CLASS(UDemoDamagedReactionTask, "Quillstone")
QS_IMPLEMENT_CLASS(UDemoDrawWeaponTask, "Quillstone")
QS_IMPLEMENT_CLASS(UDemoHealthRanOutFilter, "Quillstone")

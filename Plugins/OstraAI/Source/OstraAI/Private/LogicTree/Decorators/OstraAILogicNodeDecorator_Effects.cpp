/*
 * Applies a temporary effect to an agent around the run of a logic tree node: the pre hook sets it
 * and the post hook undoes it, except for ticket release, which is a single action at one end. The
 * hooks are const and reach the agent through the execution context, so a value that must survive
 * from pre to post, such as a handle or a saved input size, lives in the decorator's instance data
 * for that node. Missing stubs, boards, components or data turn the affected step into a no-op.
 * The descriptions only build text from the configured fields.
 */
#include "LogicTree/Decorators/OstraAILogicNodeDecorator_Effects.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "Core/Math.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

// Each decorator is registered with the fields it lists through QS_PROPERTY. The _InstanceData
// structs are registered on their own because they hold what one run writes, a Handle or a
// SavedValue, while the decorator structs hold configuration that the hooks only read.
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_ReleaseTickets, "OstraAI", [](auto& S) { QS_PROPERTY(S, Mode); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_DisableTickets, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_Untargetable, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_Tags, "OstraAI", [](auto& S) { QS_PROPERTY(S, ASCLooseTags); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_LookAtTarget, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_LockRotationDuringRootMotion, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_MovementProfile_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Handle); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_MovementProfile, "OstraAI", [](auto& S) { QS_PROPERTY(S, MovementProfile); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_OverrideMoveInput_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, SavedValue); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_OverrideMoveInput, "OstraAI", [](auto& S) { QS_PROPERTY(S, CustomInputValue); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_IndicatorIconOverride_InstanceData, "OstraAI", [](auto& S) { QS_PROPERTY(S, Handle); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_IndicatorIconOverride, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, IconType);
    QS_PROPERTY(S, Priority);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_Mockup, "OstraAI", [](auto& S) { QS_PROPERTY(S, Text); })

namespace
{
// This and the next two helpers fold the null stub case into a null result, so a hook needs one
// check on what it gets back instead of two.
UOstraAIBoard* DecoratedBoard(const FOstraAILogicTree_ExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    return Stub ? Stub->GetAIBoard() : nullptr;
}

UOstraCharacterMovement* DecoratedMovement(const FOstraAILogicTree_ExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    return Stub ? Stub->GetCharacterMovement() : nullptr;
}

UAbilitySystemComponent* DecoratedAbilities(const FOstraAILogicTree_ExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    return Stub ? Stub->GetAbilitySystemComponent() : nullptr;
}

void ReleaseAgentTickets(UOstraAIStub* Stub)
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // The conditional inside the initializer keeps the controller null when there is no subsystem,
    // so tickets are left as they are if either one is absent.
    if (UOstraAITicketsController* Tickets = AI ? AI->GetTicketsController() : nullptr)
    {
        Tickets->RestoreAllTickets(Stub);
    }
}

// Gives the tickets back unless the target has one attacker at most: that attacker keeps its ticket.
void ReleaseTicketsIfShared(FOstraAILogicTree_ExecutionContext& Context)
{
    // Follows agent, board, target and target's board, and any gap in that chain means no release.
    // The count is taken on the target's side: with one attacker listed 1 > 1 is false and the
    // ticket stays, with two it is true and this agent gives its tickets back.
    UOstraAIStub* Stub = Context.GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    const UOstraAIStub* Target = Board ? Board->GetTarget() : nullptr;
    const UOstraAIBoard* TargetBoard = Target ? Target->GetAIBoard() : nullptr;
    if (TargetBoard && TargetBoard->GetAttackers().size() > 1)
    {
        ReleaseAgentTickets(Stub);
    }
}

// Looks up the data by decorator and node together, so the pre and post hooks of one decorator on
// one node meet at the same entry. T has to be the instance data struct that belongs to the
// calling decorator. Callers must expect null.
template <typename T>
T* DecoratorData(const FOstraAILogicNodeDecorator& Decorator, const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context)
{
    FInstancedStruct* Data = Context.GetDecoratorInstanceData(Decorator, Node);
    return Data ? Data->GetMutablePtr<T>() : nullptr;
}
} // namespace

FString FOstraAILogicNodeDecorator_ReleaseTickets::GetDescription() const
{
    switch (Mode)
    {
    case EOstraAILogicNodeDecorator_ReleaseTicket_Mode::OnPreBeginExecuteNode:
        return "Release Tickets: OnPreBeginExecute";
    case EOstraAILogicNodeDecorator_ReleaseTicket_Mode::OnPostEndExecuteNode:
        return "Release Tickets: OnPostEndExecute";
    }
    return "Release Tickets";
}

void FOstraAILogicNodeDecorator_ReleaseTickets::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    // Both hooks test Mode, so a configured decorator acts at one end of the node only and the
    // other hook does nothing.
    if (Mode == EOstraAILogicNodeDecorator_ReleaseTicket_Mode::OnPreBeginExecuteNode)
    {
        ReleaseTicketsIfShared(Context);
    }
}

void FOstraAILogicNodeDecorator_ReleaseTickets::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (Mode == EOstraAILogicNodeDecorator_ReleaseTicket_Mode::OnPostEndExecuteNode)
    {
        ReleaseTicketsIfShared(Context);
    }
}

void FOstraAILogicNodeDecorator_DisableTickets::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UOstraAIBoard* Board = DecoratedBoard(Context))
    {
        // The flag goes up before the tickets go back, so the agent already counts as disabled
        // while the controller handles the return. Unlike the release decorator, this gives them
        // back even when the agent is the target's only attacker.
        Board->TicketUser.bTicketsDisabled = true;
        ReleaseAgentTickets(Context.GetAIStub());
    }
}

void FOstraAILogicNodeDecorator_DisableTickets::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UOstraAIBoard* Board = DecoratedBoard(Context))
    {
        // Only lifts the ban. Tickets given back by the pre hook are not requested again here.
        Board->TicketUser.bTicketsDisabled = false;
    }
}

void FOstraAILogicNodeDecorator_Untargetable::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UOstraAIBoard* Board = DecoratedBoard(Context))
    {
        Board->AddTag(TAG_OstraAI_CharacterState_Untargetable);
    }
    // The state is kept in two places, the board's tags and the ability system's loose tags. Each
    // is set independently, so an agent without an ability system still gets the board tag.
    if (UAbilitySystemComponent* Abilities = DecoratedAbilities(Context))
    {
        Abilities->AddLooseGameplayTag(TAG_OstraAI_CharacterState_Untargetable);
    }
}

void FOstraAILogicNodeDecorator_Untargetable::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UOstraAIBoard* Board = DecoratedBoard(Context))
    {
        Board->RemoveTag(TAG_OstraAI_CharacterState_Untargetable);
    }
    UAbilitySystemComponent* Abilities = DecoratedAbilities(Context);
    // Loose tags are counted, so one removal cancels the one add of the pre hook and a count
    // raised elsewhere as well stays above zero. The check skips the removal when the count is
    // already zero, for example when the ability system was not there at the start.
    if (Abilities && Abilities->GetTagCount(TAG_OstraAI_CharacterState_Untargetable) > 0)
    {
        Abilities->RemoveLooseGameplayTag(TAG_OstraAI_CharacterState_Untargetable);
    }
}

FString FOstraAILogicNodeDecorator_Tags::GetDescription() const
{
    FString List = ASCLooseTags.ToStringSimple();
    // Shortens every tag in the list by cutting the 8 characters of "OstraAI.". The search resumes
    // at the same index because the erase moves the remaining text there: "OstraAI.Combat.Melee"
    // becomes "Combat.Melee" and the scan goes on from its first letter.
    for (size_t At = List.find("OstraAI."); At != FString::npos; At = List.find("OstraAI.", At))
    {
        List.erase(At, 8);
    }
    return "Tags: " + List;
}

void FOstraAILogicNodeDecorator_Tags::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UAbilitySystemComponent* Abilities = DecoratedAbilities(Context))
    {
        // Raises each tag by one, which the post hook lowers by one. Both loops read the same
        // ASCLooseTags, so the list must not change while the node runs or the counts would no
        // longer match.
        for (const FGameplayTag& Tag : ASCLooseTags)
        {
            Abilities->AddLooseGameplayTag(Tag);
        }
    }
}

void FOstraAILogicNodeDecorator_Tags::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UAbilitySystemComponent* Abilities = DecoratedAbilities(Context))
    {
        for (const FGameplayTag& Tag : ASCLooseTags)
        {
            // A count the pre hook never raised stays at zero.
            if (Abilities->GetTagCount(Tag) > 0)
            {
                Abilities->RemoveLooseGameplayTag(Tag);
            }
        }
    }
}

void FOstraAILogicNodeDecorator_LookAtTarget::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UOstraAIBoard* Board = DecoratedBoard(Context))
    {
        Board->Combat.bUseLookAtTarget = true;
        // The target is read once, when this hook runs. A target chosen later during the node is
        // not passed on from here.
        Board->AddLookAtTarget(Board->GetTarget());
    }
}

void FOstraAILogicNodeDecorator_LookAtTarget::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UOstraAIBoard* Board = DecoratedBoard(Context))
    {
        // Drops the flag and hands over null in place of the target, whatever was being looked at
        // before the node began. No earlier look-at state is saved by the pre hook.
        Board->Combat.bUseLookAtTarget = false;
        Board->AddLookAtTarget(nullptr);
    }
}

void FOstraAILogicNodeDecorator_LockRotationDuringRootMotion::OnPreBeginExecuteNode(const FOstraAILogicNode& Node,
                                                                                   FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UOstraCharacterMovement* Movement = DecoratedMovement(Context))
    {
        // The lock is held by the movement component and has no handle, so the post hook has to
        // make the matching unlock call on that component.
        Movement->LockRotationDuringRootMotion();
    }
}

void FOstraAILogicNodeDecorator_LockRotationDuringRootMotion::OnPostEndExecuteNode(const FOstraAILogicNode& Node,
                                                                                  FOstraAILogicTree_ExecutionContext& Context) const
{
    if (UOstraCharacterMovement* Movement = DecoratedMovement(Context))
    {
        Movement->UnlockRotationDuringRootMotion();
    }
}

FString FOstraAILogicNodeDecorator_MovementProfile::GetDescription() const
{
    if (!MovementProfile)
    {
        return "Movement: None";
    }
    FString Name = MovementProfile->GetName();
    // Strips the asset naming from both ends, each only if present: "DA_Walk_MovementProfile"
    // loses 3 characters in front, then the 16 of the suffix, and shows as "Movement: Walk". A
    // name with neither part is shown in full.
    if (Name.starts_with("DA_"))
    {
        Name.erase(0, 3);
    }
    static constexpr std::string_view Suffix = "_MovementProfile";
    if (Name.ends_with(Suffix))
    {
        Name.erase(Name.size() - Suffix.size());
    }
    return "Movement: " + Name;
}

void FOstraAILogicNodeDecorator_MovementProfile::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraCharacterMovement* Movement = DecoratedMovement(Context);
    auto* Data = DecoratorData<FOstraAILogicNodeDecorator_MovementProfile_InstanceData>(*this, Node, Context);
    if (Movement && Data && MovementProfile)
    {
        // The handle is the only way back to this pushed entry, so it goes into the instance data
        // for the post hook to pop exactly that one, even if other profiles were pushed since.
        Data->Handle = Movement->PushMovementProfile(MovementProfile);
    }
}

void FOstraAILogicNodeDecorator_MovementProfile::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraCharacterMovement* Movement = DecoratedMovement(Context);
    auto* Data = DecoratorData<FOstraAILogicNodeDecorator_MovementProfile_InstanceData>(*this, Node, Context);
    // A handle of -1 means nothing is pushed. Resetting it after the pop keeps a second call from
    // popping the same handle again.
    if (Movement && Data && MovementProfile && Data->Handle != -1)
    {
        Movement->PopMovementProfile(Data->Handle);
        Data->Handle = -1;
    }
}

FString FOstraAILogicNodeDecorator_OverrideMoveInput::GetDescription() const { return QS::Printf("Movement Input: %.2f", CustomInputValue); }

void FOstraAILogicNodeDecorator_OverrideMoveInput::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraCharacterMovement* Movement = DecoratedMovement(Context);
    auto* Data = DecoratorData<FOstraAILogicNodeDecorator_OverrideMoveInput_InstanceData>(*this, Node, Context);
    if (Movement && Data)
    {
        // The old size must be read before the new one is set, otherwise the post hook would
        // restore this decorator's own value. The new one is clamped, so a CustomInputValue of 1.5
        // is applied as 1.0, while the description prints the configured 1.50.
        Data->SavedValue = Movement->GetOverrideInputSize();
        Movement->SetOverrideInputSize(FMath::Clamp(CustomInputValue, 0.0f, 1.0f));
    }
}

void FOstraAILogicNodeDecorator_OverrideMoveInput::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraCharacterMovement* Movement = DecoratedMovement(Context);
    const auto* Data = DecoratorData<FOstraAILogicNodeDecorator_OverrideMoveInput_InstanceData>(*this, Node, Context);
    if (!Movement || !Data)
    {
        return;
    }
    // A negative saved size stands for no override before the node, so it is reset rather than
    // clamped, which would turn it into an override of 0. A saved 0.4 is set again as 0.4, so an
    // outer override comes back when an inner one ends.
    if (Data->SavedValue < 0.0f)
    {
        Movement->ResetOverrideInputSize();
    }
    else
    {
        Movement->SetOverrideInputSize(FMath::Clamp(Data->SavedValue, 0.0f, 1.0f));
    }
}

FString FOstraAILogicNodeDecorator_IndicatorIconOverride::GetDescription() const
{
    return "Indicator: " + StaticEnum<EOstraIndicatorIconType>()->GetNameStringByValue(int64(IconType));
}

void FOstraAILogicNodeDecorator_IndicatorIconOverride::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraAIBoard* Board = DecoratedBoard(Context);
    auto* Data = DecoratorData<FOstraAILogicNodeDecorator_IndicatorIconOverride_InstanceData>(*this, Node, Context);
    if (Board && Data)
    {
        FOstraIndicatorState State;
        State.IconType = IconType;
        // The state is added under Priority, and its handle is kept so that the post hook takes
        // away this entry and leaves other indicator states alone.
        Data->Handle = Board->AddIndicatorState(Priority, State, false);
    }
}

void FOstraAILogicNodeDecorator_IndicatorIconOverride::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraAIBoard* Board = DecoratedBoard(Context);
    auto* Data = DecoratorData<FOstraAILogicNodeDecorator_IndicatorIconOverride_InstanceData>(*this, Node, Context);
    // Here any negative handle counts as no entry. Setting it to -1 after the removal makes a
    // repeated call harmless to the board's other states.
    if (Board && Data && Data->Handle >= 0)
    {
        Board->RemoveIndicatorState(Data->Handle);
        Data->Handle = -1;
    }
}

/*
 * Lets logic tree nodes start cooldowns, change counters and test both. The decorators act before
 * a node begins or after it ends, depending on their apply mode; the filters read the stored state
 * to decide whether their criteria are met; the tasks set a counter outright. The state lives in
 * the cooldown and counter controllers reached through the AI subsystem and is addressed by AI
 * stub and identifier, so a setter and a filter must resolve to the same identifier to work
 * together. UpgradeData gives older data an explicit apply mode.
 */
#include "LogicTree/Decorators/OstraAILogicNodeDecorator_Cooldowns.h"

#include "LogicTree/Nodes/OstraAILogicNode_Filter_Cooldowns.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_Counters.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeRandom.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "OstraAIBoard.h"
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAITags.h"
#include "OstraAIControllers.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_SetCooldown, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CooldownIdentificationMode);
    QS_PROPERTY(S, CooldownName);
    QS_PROPERTY(S, CooldownTag);
    QS_PROPERTY(S, CooldownDuration);
    QS_PROPERTY(S, CooldownDeflection);
    QS_PROPERTY(S, CooldownApplyMode);
    QS_PROPERTY(S, bPostActivation);
    QS_PROPERTY(S, bGlobal);
    QS_PROPERTY(S, bAddToExisting);
    QS_PROPERTY(S, bAddAdditionalCooldownPerDifficulty);
    QS_PROPERTY(S, AdditionalAIvsAIDuration);
})
QS_IMPLEMENT_STRUCT(FTemp_OstraAILogicNodeDecorator_SetTicketCooldown, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CooldownType);
    QS_PROPERTY(S, bUseConfigOfTargetsAttacker);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeDecorator_Counter, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CounterIdentificationMode);
    QS_PROPERTY(S, CounterName);
    QS_PROPERTY(S, CounterTag);
    QS_PROPERTY(S, AddedValue);
    QS_PROPERTY(S, CounterApplyMode);
    QS_PROPERTY(S, bGlobal);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_Cooldown, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CooldownIdentificationMode);
    QS_PROPERTY(S, CooldownName);
    QS_PROPERTY(S, bNot);
    QS_PROPERTY(S, CooldownTag);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_Counter, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CounterIdentificationMode);
    QS_PROPERTY(S, CounterName);
    QS_PROPERTY(S, CounterTag);
    QS_PROPERTY(S, Comparison);
    QS_PROPERTY(S, ValueToCompare);
    QS_PROPERTY(S, bRandomCompareValue);
    QS_PROPERTY(S, ValueToCompareMin);
    QS_PROPERTY(S, ValueToCompareMax);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_InitCounter, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CounterIdentificationMode);
    QS_PROPERTY(S, CounterName);
    QS_PROPERTY(S, CounterTag);
    QS_PROPERTY(S, InitValue);
    QS_PROPERTY(S, bUseRandomRangeForInitValue);
    QS_PROPERTY(S, InclusiveRandomRange);
    QS_PROPERTY(S, bGlobal);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Task_SetCounterToCurrentEffectLevel, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, CounterIdentificationMode);
    QS_PROPERTY(S, CounterName);
    QS_PROPERTY(S, CounterTag);
    QS_PROPERTY(S, bGlobal);
    QS_PROPERTY(S, EffectTags);
})

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// A context without a service counts as not stopping, so its post-end hooks still act.
bool ServiceStopping(const FOstraAILogicTree_ExecutionContext& Context)
{
    const FOstraAIService_LogicTree* Service = Context.GetService();
    return Service && Service->bStopping;
}

// Relies on the ended frame still being on top of the stack, with its final status set, when the
// post-end hook runs. A null top frame counts as not succeeded.
bool PoppedFrameSucceeded(const FOstraAILogicTree_ExecutionContext& Context)
{
    const auto& Top = Context.GetTopFrame();
    return Top && Top->Status == EStatus::Succeeded;
}

// Whether a post-end hook of this mode acts on the frame being popped.
template <typename TMode>
bool ActsAtEnd(TMode Mode, const FOstraAILogicTree_ExecutionContext& Context)
{
    // This comes before the mode test so that frames unwound while the service stops leave no new
    // cooldowns or counter changes behind.
    if (ServiceStopping(Context))
    {
        return false;
    }
    // Any other mode, such as None or the pre-begin one, ends up as false. The frame status
    // matters only for the IfSucceeded mode; the plain post-end mode also acts after a failed or
    // stopped node.
    return Mode == TMode::OnPostEndExecuteNode || (Mode == TMode::OnPostEndExecuteNode_IfSucceeded && PoppedFrameSucceeded(Context));
}

FString IdentifierText(FName Identifier) { return Identifier.ToString(); }

// Checks only the field that Mode selects and returns an empty string when it is set, so callers
// can append the result without testing it. Auto mode produces no message.
FString IdentifierErrors(const char* Kind, EOstraAIIdentificationMode Mode, FName Name, const FGameplayTag& Tag)
{
    if (Mode == EOstraAIIdentificationMode::Name && Name.IsNone())
    {
        return QS::Printf("%s is using name mode and has no name set\n", Kind);
    }
    if (Mode == EOstraAIIdentificationMode::GameplayTag && !Tag.IsValid())
    {
        return QS::Printf("%s is using gameplay tag mode and has no tag set\n", Kind);
    }
    return FString();
}
} // namespace

namespace OstraAILogicTree
{
// Only the field chosen by Mode counts; a value left in the other one has no effect. Auto has no
// source here and gives NAME_None, which callers detect with IsNone.
FName GetIdentifier(EOstraAIIdentificationMode Mode, FName Name, const FGameplayTag& Tag)
{
    switch (Mode)
    {
    case EOstraAIIdentificationMode::Name:
        return Name;
    case EOstraAIIdentificationMode::GameplayTag:
        return Tag.GetTagName();
    case EOstraAIIdentificationMode::Auto:
        break;
    }
    return NAME_None;
}

// Value is the left operand: Compare(3, 5, LessThan) is true and Compare(5, 3, LessThan) is false.
// An operation outside the listed ones gives false.
bool Compare(int32 Value, int32 Reference, EOstraAICompareOperation Operation)
{
    switch (Operation)
    {
    case EOstraAICompareOperation::Equal:
        return Value == Reference;
    case EOstraAICompareOperation::GreaterThan:
        return Value > Reference;
    case EOstraAICompareOperation::LessThan:
        return Value < Reference;
    case EOstraAICompareOperation::LessOrEqual:
        return Value <= Reference;
    case EOstraAICompareOperation::GreaterOrEqual:
        return Value >= Reference;
    case EOstraAICompareOperation::NotEqual:
        return Value != Reference;
    }
    return false;
}

const char* ApplyModeWord(uint8 Mode)
{
    // Indexed by the raw value of an apply mode, so the words must stay in the order of the
    // enumerators. A value of 4 or more gives an empty string instead of reading past the table.
    static const char* const Words[] = {"None", "Pre", "Post", "Post Succeeded"};
    return Mode < 4 ? Words[Mode] : "";
}

// Looked up anew for each use, since the subsystem may be absent. Callers must handle null.
UOstraAICooldownController* GetCooldownController()
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    return AI ? AI->GetCooldownController() : nullptr;
}

UOstraAICounterController* GetCounterController()
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    return AI ? AI->GetCounterController() : nullptr;
}
} // namespace OstraAILogicTree

// --- set cooldown -------------------------------------------------------------------------------------------------

FString FOstraAILogicNodeDecorator_SetCooldown::GetDescription() const
{
    const FString Id = IdentifierText(GetIdentifier());
    const char* Word = OstraAILogicTree::ApplyModeWord(uint8(CooldownApplyMode));
    // The spread appears only when there is one: a duration of 10 with deflection 2 reads "[10.0
    // +/- 2.0] s", with deflection 0 just "[10.0] s".
    if (CooldownDeflection != 0.0f)
    {
        return QS::Printf("Set Cooldown: %s [%.1f +/- %.1f] s [%s]", Id.c_str(), CooldownDuration, CooldownDeflection, Word);
    }
    return QS::Printf("Set Cooldown: %s [%.1f] s [%s]", Id.c_str(), CooldownDuration, Word);
}

bool FOstraAILogicNodeDecorator_SetCooldown::UpgradeData(int32 DataVersion)
{
    // A mode that is already set is kept whatever the version, so running the upgrade a second
    // time does not override it.
    if (CooldownApplyMode != EApplyMode::None)
    {
        return false;
    }
    if (DataVersion <= 1)
    {
        // For data up to version 1, the old bPostActivation flag decides the mode: true becomes
        // the unconditional post-end mode, false the pre-begin mode.
        CooldownApplyMode = bPostActivation ? EApplyMode::OnPostEndExecuteNode : EApplyMode::OnPreBeginExecuteNode;
        return true;
    }
    if (DataVersion == 2)
    {
        CooldownApplyMode = EApplyMode::OnPreBeginExecuteNode;
    }
    return false;
}

FString FOstraAILogicNodeDecorator_SetCooldown::GetValidationErrors() const
{
    if (CooldownApplyMode != EApplyMode::None)
    {
        return FString();
    }
    return QS::Printf("[Decorator: %s] Detected cooldown '%s' with invalid mode: None. It will be not activated.\n",
                      FOstraAILogicNodeDecorator_SetCooldown::StaticStruct()->GetName().c_str(), IdentifierText(GetIdentifier()).c_str());
}

void FOstraAILogicNodeDecorator_SetCooldown::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    // None matches neither hook, so the cooldown would silently never start. It is reported in
    // this hook only, which keeps the post-end hook from repeating the message for the same run of
    // the node.
    if (CooldownApplyMode == EApplyMode::None)
    {
        OstraAILogicTree::ReportMessagef("[%s] [Name = %s] Detected cooldown '%s' with invalid mode: None. It will be not activated.",
                                         "FOstraAILogicNodeDecorator_SetCooldown::OnPreBeginExecuteNode", Context.Name.ToString().c_str(),
                                         IdentifierText(GetIdentifier()).c_str());
    }
    else if (CooldownApplyMode == EApplyMode::OnPreBeginExecuteNode)
    {
        ActivateCooldown(Context);
    }
}

void FOstraAILogicNodeDecorator_SetCooldown::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (ActsAtEnd(CooldownApplyMode, Context))
    {
        ActivateCooldown(Context);
    }
}

// Builds the duration in stages: random deflection, then the optional difficulty amount, then the
// extra for fighting another AI. The controller receives only the final value. Without a stub or a
// controller nothing is set.
void FOstraAILogicNodeDecorator_SetCooldown::ActivateCooldown(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FName Id = GetIdentifier();
    if (Id.IsNone())
    {
        OstraAILogicTree::ReportMessagef("%s: Invalid cooldown identifier: %s", "FOstraAILogicNodeDecorator_SetCooldown::ActivateCooldown", IdentifierText(Id).c_str());
    }
    const UOstraAIStub* Stub = Context.GetAIStub();
    UOstraAICooldownController* Cooldowns = OstraAILogicTree::GetCooldownController();
    if (!Stub || !Cooldowns)
    {
        return;
    }
    const int32 Raw = FMath::Rand() & 0x7FFF;
    // Raw runs from 0 to 32767 and is mapped linearly onto -CooldownDeflection to
    // +CooldownDeflection. With a duration of 10 and a deflection of 2, Raw 0 gives 8 and Raw
    // 32767 gives 12. The max matters when the deflection exceeds the duration: 1 with deflection
    // 3 could otherwise reach -2.
    float Duration = std::max(CooldownDuration + (float(Raw) * 2.0f * CooldownDeflection / 32767.0f - CooldownDeflection), 0.0f);
    const UOstraAIDef* Definition = Stub->GetAIDefinition();
    // A stub without a definition or config still gets its cooldown; only the difficulty amount is
    // left out.
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    if (bAddAdditionalCooldownPerDifficulty && Config)
    {
        // Clamped a second time because a negative difficulty amount could take the sum below
        // zero.
        Duration = std::max(Duration + Config->GetCooldownBasedOnCurrentDifficulty(const_cast<UOstraAIStub*>(Stub)), 0.0f);
    }
    const UOstraAIBoard* Board = Stub->GetAIBoard();
    const UOstraAIStub* Target = Board ? Board->GetTarget() : nullptr;
    // A missing board or target counts as not fighting another AI. The extra time also needs the
    // combat flag, so a target alone is not enough.
    if (Board && Board->Combat.bInCombat && Target && !Target->IsPlayer())
    {
        Duration += AdditionalAIvsAIDuration;
    }
    Cooldowns->SetCooldown(Stub, Id, Duration, bGlobal, bAddToExisting);
}

// --- ticket cooldown ----------------------------------------------------------------------------------------------

FString FTemp_OstraAILogicNodeDecorator_SetTicketCooldown::GetDescription() const
{
    return QS::Printf("[TEMP] Set Ticket Cooldown: %s [%s] s [%s]", IdentifierText(GetIdentifier()).c_str(),
                      StaticEnum<FTemp_ETicketCooldown>()->GetNameStringByValue(int64(CooldownType)).c_str(),
                      OstraAILogicTree::ApplyModeWord(uint8(CooldownApplyMode)));
}

// Takes the duration from the config of whoever holds the standard ticket, but sets the cooldown
// on the stub that runs this node. The two stubs can differ, so keep Holder and Stub apart when
// changing this.
void FTemp_OstraAILogicNodeDecorator_SetTicketCooldown::ActivateCooldown(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FName Id = GetIdentifier();
    if (Id.IsNone())
    {
        OstraAILogicTree::ReportMessagef("%s: Invalid cooldown identifier: %s", "FTemp_OstraAILogicNodeDecorator_SetTicketCooldown::ActivateCooldown",
                                         IdentifierText(Id).c_str());
    }
    UOstraAIStub* Stub = Context.GetAIStub();
    const UOstraAIBoard* StubBoard = Stub ? Stub->GetAIBoard() : nullptr;
    // Base decides whose board is searched for the ticket holder: the stub's current target when
    // the flag is set, otherwise the stub itself.
    UOstraAIStub* Base = bUseConfigOfTargetsAttacker ? (StubBoard ? StubBoard->GetTarget() : nullptr) : Stub;
    const UOstraAIBoard* BaseBoard = Base ? Base->GetAIBoard() : nullptr;
    // Each step of this chain passes null on, so a missing board, holder, definition or config
    // ends in a null Config and needs just one check.
    UOstraAIStub* Holder = BaseBoard ? UOstraAITicketsController::FirstHolderOf(*BaseBoard, TAG_OstraAI_Ticket_Standard) : nullptr;
    const UOstraAIDef* Definition = Holder ? Holder->GetAIDefinition() : nullptr;
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    UOstraAICooldownController* Cooldowns = OstraAILogicTree::GetCooldownController();
    // A non-null Config also proves that Stub and Holder are non-null, since the chain starts at
    // Stub and passes through Holder. The code below relies on that.
    if (!Config || !Cooldowns)
    {
        return;
    }
    // Stays zero for a CooldownType that no case handles, so a new type needs its own case.
    float Duration = 0.0f;
    switch (CooldownType)
    {
    case FTemp_ETicketCooldown::BlockTicketWhenAttackedWithoutTicketTime:
        Duration = Config->BlockTicketWhenAttackedWithoutTicketTime;
        break;
    case FTemp_ETicketCooldown::HelperTicketCooldown:
        // The holder is passed along with its own config, so the helper values are worked out for
        // the ticket holder and not for the stub receiving the cooldown.
        Duration = Config->GetHelperTicketCooldown(Holder);
        break;
    case FTemp_ETicketCooldown::HelperTicketCooldownWhenHealthIsLow:
        Duration = Config->GetHelperTicketCooldownWhenHealthIsLow(Holder);
        break;
    case FTemp_ETicketCooldown::HelperRangedAttackCooldown:
        Duration = Config->GetHelperRangedAttackCooldown(Holder);
        break;
    }
    Cooldowns->SetCooldown(Stub, Id, Duration, bGlobal, bAddToExisting);
}

// --- counter ------------------------------------------------------------------------------------------------------

FString FOstraAILogicNodeDecorator_Counter::GetDescription() const
{
    // The plus sign is added by hand because %d prints only a minus: 3 reads "+3" and -2 reads
    // "-2". Zero reads "+0".
    return QS::Printf("Counter: %s %s%d [%s]", IdentifierText(GetIdentifier()).c_str(), AddedValue >= 0 ? "+" : "", AddedValue,
                      OstraAILogicTree::ApplyModeWord(uint8(CounterApplyMode)));
}

bool FOstraAILogicNodeDecorator_Counter::UpgradeData(int32 DataVersion)
{
    if (DataVersion <= 0)
    {
        // At version 0 or below the stored mode is overwritten even if it is not None. The
        // comparison must come before the assignment, so that true is returned only for a real
        // change.
        const bool bChanged = CounterApplyMode != EApplyMode::OnPreBeginExecuteNode;
        CounterApplyMode = EApplyMode::OnPreBeginExecuteNode;
        return bChanged;
    }
    // For versions 1 and 2 only an unset mode is filled in; an explicit choice is kept.
    if (DataVersion <= 2 && CounterApplyMode == EApplyMode::None)
    {
        CounterApplyMode = EApplyMode::OnPreBeginExecuteNode;
    }
    return false;
}

FString FOstraAILogicNodeDecorator_Counter::GetValidationErrors() const { return IdentifierErrors("Counter", CounterIdentificationMode, CounterName, CounterTag); }

void FOstraAILogicNodeDecorator_Counter::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (CounterApplyMode == EApplyMode::OnPreBeginExecuteNode)
    {
        ActivateCounter(Context);
    }
}

void FOstraAILogicNodeDecorator_Counter::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (ActsAtEnd(CounterApplyMode, Context))
    {
        ActivateCounter(Context);
    }
}

void FOstraAILogicNodeDecorator_Counter::ActivateCounter(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FName Id = GetIdentifier();
    if (Id.IsNone())
    {
        OstraAILogicTree::ReportMessagef("%s: Invalid counter identifier: %s", "FOstraAILogicNodeDecorator_Counter::ActivateCounter", IdentifierText(Id).c_str());
    }
    const UOstraAIStub* Stub = Context.GetAIStub();
    // The controller is fetched only when there is a stub, so a missing stub and a missing
    // controller both end here with the counter unchanged.
    if (UOstraAICounterController* Counters = Stub ? OstraAILogicTree::GetCounterController() : nullptr)
    {
        Counters->AddToCounter(Stub, Id, bGlobal, AddedValue);
    }
}

// --- filters ------------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Filter_Cooldown::GetLabel() const { return FString(bNot ? "[NOT] " : "") + "Cooldown: " + IdentifierText(GetIdentifier()); }

// Adds this node's findings to the errors passed in and hands the combined text to the base check,
// so nothing collected earlier is lost.
FString FOstraAILogicNode_Filter_Cooldown::ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const
{
    Errors += IdentifierErrors("Cooldown", CooldownIdentificationMode, CooldownName, CooldownTag);
    return FOstraAILogicNode::ValidateNode(Tree, bLog, std::move(Errors));
}

bool FOstraAILogicNode_Filter_Cooldown::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FName Id = GetIdentifier();
    if (Id.IsNone())
    {
        OstraAILogicTree::ReportMessagef("%s: Invalid cooldown identifier: %s", "FOstraAILogicNode_Filter_Cooldown::MeetsCriteria", IdentifierText(Id).c_str());
    }
    const UOstraAICooldownController* Cooldowns = OstraAILogicTree::GetCooldownController();
    const bool bActive = Cooldowns && Cooldowns->IsCooldownActive(Context.GetAIStub(), Id);
    // The filter normally passes while the cooldown is not running, and bNot turns that round.
    // Without a controller the cooldown counts as inactive, so the plain filter passes and the
    // negated one does not.
    return bNot ? bActive : !bActive;
}

FString FOstraAILogicNode_Filter_Counter::GetLabel() const
{
    const FString Value = bRandomCompareValue ? QS::Printf("%d-%d", ValueToCompareMin, ValueToCompareMax) : QS::Printf("%d", ValueToCompare);
    return "Counter " + IdentifierText(GetIdentifier()) + " " + StaticEnum<EOstraAICompareOperation>()->GetNameStringByValue(int64(Comparison)) + " " + Value;
}

FString FOstraAILogicNode_Filter_Counter::ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const
{
    Errors += IdentifierErrors("Counter", CounterIdentificationMode, CounterName, CounterTag);
    return FOstraAILogicNode::ValidateNode(Tree, bLog, std::move(Errors));
}

// Compares the stored counter with a fixed value or with a randomly drawn target. The random
// branch writes to the controller, so evaluating the filter is not free of side effects: a second
// evaluation after a pass already faces a new target.
bool FOstraAILogicNode_Filter_Counter::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FName Id = GetIdentifier();
    if (Id.IsNone())
    {
        OstraAILogicTree::ReportMessagef("%s: Invalid counter identifier: %s", "FOstraAILogicNode_Filter_Counter::MeetsCriteria", IdentifierText(Id).c_str());
    }
    UOstraAICounterController* Counters = OstraAILogicTree::GetCounterController();
    const UOstraAIStub* Stub = Context.GetAIStub();
    // Without a controller the counter reads as 0, and a fixed comparison still runs on that
    // value.
    const int32 Value = Counters ? Counters->GetCounterValue(Stub, Id) : 0;
    if (!bRandomCompareValue)
    {
        return OstraAILogicTree::Compare(Value, ValueToCompare, Comparison);
    }
    // A drawn target has to be stored between evaluations, so without a controller the random
    // comparison cannot pass.
    if (!Counters)
    {
        return false;
    }
    // A drawn target is kept until the filter passes; whether one was drawn is recorded beside it, so a drawn 0 holds.
    const FOstraAICounter* Entry = Counters->FindCounter(Stub, Id);
    int32 Target = Entry ? Entry->DrawnCounterValue : 0;
    // The target is stored under stub and identifier, with nothing that names this node, so random
    // filters on the same counter share one target, even if their ranges differ.
    if (!Entry || !Entry->bDrawn)
    {
        Target = OstraAILogicTree::DrawRange(ValueToCompareMin, ValueToCompareMax);
        Counters->SetRandomCompareValue(Stub, Id, Target);
    }
    const bool bResult = OstraAILogicTree::Compare(Value, Target, Comparison);
    if (bResult)
    {
        // A pass uses up the target and draws the next one at once. With range 2-4, a drawn 3 and
        // GreaterOrEqual, values 1 and 2 fail, 3 passes, and later checks use the new draw.
        Counters->SetRandomCompareValue(Stub, Id, OstraAILogicTree::DrawRange(ValueToCompareMin, ValueToCompareMax));
    }
    return bResult;
}

// --- counter tasks --------------------------------------------------------------------------------------------------

FOstraAILogicNode_Task_InitCounter::FOstraAILogicNode_Task_InitCounter()
{
    // Both bounds start as inclusive zeros, so the range has defined values to read even before
    // anyone edits it.
    InclusiveRandomRange.LowerBound = FInt32RangeBound::Inclusive(0);
    InclusiveRandomRange.UpperBound = FInt32RangeBound::Inclusive(0);
}

FString FOstraAILogicNode_Task_InitCounter::GetLabel() const
{
    const FString Id = IdentifierText(GetIdentifier());
    if (bUseRandomRangeForInitValue)
    {
        return QS::Printf("Initialize Counter [%s] with random %d-%d", Id.c_str(), InclusiveRandomRange.LowerBound.Value, InclusiveRandomRange.UpperBound.Value);
    }
    return QS::Printf("Initialize Counter [%s] with value %d", Id.c_str(), InitValue);
}

FString FOstraAILogicNode_Task_InitCounter::ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const
{
    Errors += IdentifierErrors("Counter", CounterIdentificationMode, CounterName, CounterTag);
    return FOstraAILogicNode::ValidateNode(Tree, bLog, std::move(Errors));
}

// Reads only the bound values and not their bound types, so both ends are expected to be
// inclusive.
int32 FOstraAILogicNode_Task_InitCounter::DrawInitValue() const
{
    if (!bUseRandomRangeForInitValue)
    {
        return InitValue;
    }
    const int32 Lower = InclusiveRandomRange.LowerBound.Value;
    const int32 Upper = InclusiveRandomRange.UpperBound.Value;
    // A reversed range is not drawn from; 5 to 2 simply gives 5.
    return Upper < Lower ? Lower : OstraAILogicTree::DrawRange(Lower, Upper);
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_InitCounter::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FName Id = GetIdentifier();
    // Fails before drawing a value or touching the controller, so a node without an identifier
    // leaves all counters alone.
    if (Id.IsNone())
    {
        OstraAILogicTree::ReportMessagef("%s: Invalid cooldown identifier: %s", "FOstraAILogicNode_Task_InitCounter::OnBeginExecute", IdentifierText(Id).c_str());
        return EStatus::Failed;
    }
    const int32 Value = DrawInitValue();
    if (UOstraAICounterController* Counters = OstraAILogicTree::GetCounterController())
    {
        Counters->SetCounter(Context.GetAIStub(), Id, bGlobal, Value);
    }
    return EStatus::Succeeded;
}

FString FOstraAILogicNode_Task_SetCounterToCurrentEffectLevel::GetLabel() const
{
    return "Set Counter [" + IdentifierText(GetIdentifier()) + "] to current " + EffectTags.ToStringSimple() + " Level";
}

// Copies the level of the most recently started effect that matches any of EffectTags into the
// counter. It fails, leaving the counter as it was, when there is no identifier, ability system or
// matching effect.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Task_SetCounterToCurrentEffectLevel::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FName Id = GetIdentifier();
    if (Id.IsNone())
    {
        OstraAILogicTree::ReportMessagef("%s: Invalid cooldown identifier: %s", "FOstraAILogicNode_Task_SetCounterToCurrentEffectLevel::OnBeginExecute",
                                         IdentifierText(Id).c_str());
        return EStatus::Failed;
    }
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UAbilitySystemComponent* Abilities = Stub ? Stub->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return EStatus::Failed;
    }
    const FActiveGameplayEffect* Latest = nullptr;
    for (const FActiveGameplayEffectHandle& Handle : Abilities->GetActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(EffectTags)))
    {
        const FActiveGameplayEffect* Effect = Abilities->GetActiveGameplayEffect(Handle);
        // A handle may no longer resolve to an effect, hence the null test. The strict comparison
        // keeps the first effect found when two started at the same time.
        if (Effect && (!Latest || Effect->StartWorldTime > Latest->StartWorldTime))
        {
            Latest = Effect;
        }
    }
    if (!Latest)
    {
        return EStatus::Failed;
    }
    if (UOstraAICounterController* Counters = OstraAILogicTree::GetCounterController())
    {
        // The cast drops any fraction of the level, since counters hold whole numbers.
        Counters->SetCounter(Stub, Id, bGlobal, int32(Latest->Spec.GetLevel()));
    }
    return EStatus::Succeeded;
}

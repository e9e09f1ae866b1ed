/*
 * Decides which branches of a logic tree are open, by testing query tags, chance, tickets,
 * attackers, leader or follower mode and preferred range. Each filter answers through
 * MeetsCriteria, which reads the state it needs from the execution context: the running query, the
 * AI's board, the service or the node's instance data. Many filters first work out a plain yes or
 * no, in which a missing object counts as no, and then flip it with bNot. Smart random is the one
 * that keeps state between evaluations, so asking it changes its later answers. When run as nodes,
 * filters execute their children, or simply succeed if they have none.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Filters.h"

#include "LogicTree/Nodes/OstraAILogicNode_PreferredRange.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIBoard.h"
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Core/Math.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_Tag, "OstraAI", [](auto& S) { QS_PROPERTY(S, Tag); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_ComplexTag, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tags);
    QS_PROPERTY(S, bExactMatch);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_SmartRandom_InstanceData, "OstraAI", [](auto& S) {
    // Only the tuning values are listed. CurrentThreshold and LastUpdateTime are run-time state
    // set by OnInitializeInstanceData, and LastRoll is written by Roll.
    QS_PROPERTY(S, BaseThreshold);
    QS_PROPERTY(S, IncreaseOnFailure);
    QS_PROPERTY(S, DecreaseOnSuccess);
    QS_PROPERTY(S, GradualReturn);
    QS_PROPERTY(S, bDebugLogChance);
    QS_PROPERTY(S, bOverrideBasedOnLevel);
    QS_PROPERTY(S, LevelOverrideTag);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_SmartRandom, "OstraAI", [](auto& S) { QS_PROPERTY(S, InstanceDataScope); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_LastTaskStatus, "OstraAI", [](auto& S) { QS_PROPERTY(S, bSucceeded); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_SomeoneIsHoldingTheTicket, "OstraAI", [](auto& S) { QS_PROPERTY(S, TicketTypeTag); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_CanGiveTicket, "OstraAI", [](auto& S) { QS_PROPERTY(S, TicketTypeTag); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_ThereIsAnAttackerWithAlwaysKeepStandardTicketFlag, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_ExitVatsMontageExist, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Test_Filter_ReentrantQuery, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bRunNestedQuery);
    QS_PROPERTY(S, bAlwaysPassAfterNestedQuery);
    QS_PROPERTY(S, NestedQueryTypeTag);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_IsLeader, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_IsFollower, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_HasCustomIdleBehaviorLogicTask, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Filter_OutOfRangeOfPreferredRangeNodes, "OstraAI", [](auto& S) { QS_PROPERTY(S, NodeTypes); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Test_Filter_ConstBool, "OstraAI", [](auto& S) { QS_PROPERTY(S, bValue); })

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// Returns null if the context has no stub, so callers test the board alone.
UOstraAIBoard* FilterBoard(const FOstraAILogicTree_ExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    return Stub ? Stub->GetAIBoard() : nullptr;
}

// The tags the running query filters by; null outside a query that sets them.
const FGameplayTagContainer* QueryFilterTags(const FOstraAILogicTree_ExecutionContext& Context)
{
    const FOstraAITreeQueryCriteria* Criteria = Context.GetQueryCriteria();
    // The pointer leads into the query's own criteria, so it must not be kept beyond the
    // evaluation.
    return Criteria && Criteria->FilterTags ? &*Criteria->FilterTags : nullptr;
}

// Removes each text wherever it occurs, in the order given, so longer prefixes have to come first.
// "OstraAI.Action.Move" becomes "Move", but with "OstraAI." in front of the list it would stop at
// "Action.Move".
FString StripPrefixes(FString Text, std::initializer_list<std::string_view> Prefixes)
{
    for (const std::string_view Prefix : Prefixes)
    {
        Text = QS::ReplaceAll(Text, Prefix, "");
    }
    return Text;
}

// Falls back to 0 without a stub or a world.
float WorldSeconds(const FOstraAILogicTree_ExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UWorld* World = Stub ? Stub->GetWorld() : nullptr;
    return World ? float(World->GetTimeSeconds()) : 0.0f;
}
} // namespace

// --- the bases ----------------------------------------------------------------------------------------------------

std::vector<std::pair<FString, FColor>> FOstraAILogicNode_Filter::GetBadges() const
{
    std::vector<std::pair<FString, FColor>> Badges;
    if (bAlwaysPass)
    {
        Badges.emplace_back("ALWAYS", FColor{0x32, 0xCD, 0x32, 0xFF});
    }
    if (bNot)
    {
        Badges.emplace_back("NOT", FColor{255, 255, 255, 255});
    }
    return Badges;
}

// A filter without children is a leaf whose execution has nothing to do, so it succeeds at once.
// The criteria are not tested here. OnTick and OnEndExecute make the same split, so a leaf filter
// gives the same answer in all three steps.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_FilterBase::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    return CountChildren(&Context) > 0 ? Execute(Context) : EStatus::Succeeded;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_FilterBase::OnTick(float DeltaSeconds, FOstraAILogicTree_ExecutionContext& Context) const
{
    return CountChildren(&Context) > 0 ? Execute(Context) : EStatus::Succeeded;
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_FilterBase::OnEndExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    return CountChildren(&Context) > 0 ? FOstraAILogicNode::OnEndExecute(Context) : EStatus::Succeeded;
}

// The first segment found in the tag wins, so the order of the table matters: a tag with both
// ".Move" and ".Dodge" gets the Movement icon. The leading dot keeps ".Reaction" from matching
// inside ".InstigatorReaction", but nothing marks the end, so ".Attack" also matches a longer word
// that starts with it.
FName OstraAILogicTree::GetIconNameForTag(const FGameplayTag& Tag)
{
    static const std::pair<const char*, const char*> Segments[] = {
        {".Group", "Folder"},         {".Move", "Movement"},        {".Attack", "Attack"},   {".Behavior", "Strategy"},
        {".LogicTask", "Task"},       {".Dodge", "Dodge"},          {".Parry", "Parry"},     {".Taunt", "Animation"},
        {".Defense", "Defense"},      {".Rule", "Rules"},           {".Weapon", "Weapon"},   {".Strength", "Strength"},
        {".Direction", "Direction"},  {".CharacterState", "Character"}, {".Reaction", "Reaction"}, {".InstigatorReaction", "Reaction"},
        {".TargetReaction", "Reaction"}, {".Attribute", "Task"},    {".Generic", "AI"}};
    const FString Name = Tag.ToString();
    for (const auto& [Segment, Word] : Segments)
    {
        if (Name.find(Segment) != FString::npos)
        {
            return FName(FString("OstraGenericTree.Icon.") + Word);
        }
    }
    return FName("OstraGenericTree.Icon.QuestionMark");
}

// --- tag filters --------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Filter_Tag::GetLabel() const { return StripPrefixes(Tag.ToString(), {"OstraAI.Group.", "OstraAI.Action.", "OstraAI."}); }

// White stands for a filter whose tag has not been set.
FColor FOstraAILogicNode_Filter_Tag::GetBackgroundColor() const
{
    return Tag.IsValid() ? OstraAILogicTree::GetDebugColorForTag(Tag) : FColor{255, 255, 255, 255};
}

FString FOstraAILogicNode_Filter_Tag::ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const
{
    if (!Tag.IsValid())
    {
        Errors += "No tag is set\n";
    }
    return FOstraAILogicNode::ValidateNode(Tree, bLog, std::move(Errors));
}

bool FOstraAILogicNode_Filter_Tag::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FGameplayTagContainer* Filter = QueryFilterTags(Context);
    // Outside a query that filters by tags there is nothing to compare with, so the filter lets
    // everything through, whatever bNot says.
    if (!Filter)
    {
        return true;
    }
    const bool bFound = Filter->HasTag(Tag);
    // The direct parent shows whether the query concerns this tag's family at all, even when it
    // asks for a sibling.
    const FGameplayTag Parent = Tag.RequestDirectParent();
    const bool bParentFound = Parent.IsValid() && Filter->HasTag(Parent);
    // Take Tag A.B.C. A query for A.B.C passes, and a query for A.B.D fails, because only the
    // parent A.B is found; bNot swaps these two results. A query for X finds neither tag and
    // passes in both cases, so the filter only judges queries about its own family.
    return bFound || bParentFound ? bFound != bNot : true;
}

FString FOstraAILogicNode_Filter_ComplexTag::GetLabel() const
{
    std::vector<FString> Containers;
    for (const FGameplayTagContainer& Container : Tags)
    {
        std::vector<FString> Names;
        for (const FGameplayTag& Tag : Container)
        {
            Names.push_back(StripPrefixes(Tag.ToString(), {"OstraAI.Action.", "OstraAI."}));
        }
        Containers.push_back(QS::Join(Names, ", "));
    }
    // The label mirrors the test in MeetsCriteria: commas join tags that must all be present, and
    // the bars separate alternatives.
    return QS::Join(Containers, " || ");
}

FColor FOstraAILogicNode_Filter_ComplexTag::GetBackgroundColor() const
{
    const FGameplayTag First = FirstTag();
    return First.IsValid() ? OstraAILogicTree::GetDebugColorForTag(First) : FColor{255, 255, 255, 255};
}

FString FOstraAILogicNode_Filter_ComplexTag::ValidateNode(const UOstraGenericTree* Tree, bool bLog, FString Errors) const
{
    if (Tags.empty())
    {
        Errors += "No tags are set\n";
    }
    return FOstraAILogicNode::ValidateNode(Tree, bLog, std::move(Errors));
}

bool FOstraAILogicNode_Filter_ComplexTag::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FGameplayTagContainer* Filter = QueryFilterTags(Context);
    if (!Filter)
    {
        return true;
    }
    // One container whose tags are all in the query is enough. With bExactMatch a child tag in the
    // query does not stand in for its parent. An empty Tags list matches nothing, so it passes
    // only with bNot.
    const bool bMatch = std::any_of(Tags.begin(), Tags.end(), [&](const FGameplayTagContainer& Container) {
        return bExactMatch ? Filter->HasAllExact(Container) : Filter->HasAll(Container);
    });
    // Unlike the single tag filter, this one has no exemption for unrelated queries: they count as
    // no match.
    return bMatch != bNot;
}

// --- smart random -------------------------------------------------------------------------------------------------

void FOstraAILogicNode_Filter_SmartRandom::OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = InstanceData.GetMutablePtr<FOstraAILogicNode_Filter_SmartRandom_InstanceData>())
    {
        // Starting at the base with the current time means that the first roll sees no drift from
        // before the node existed.
        Data->CurrentThreshold = Data->BaseThreshold;
        Data->LastUpdateTime = WorldSeconds(Context);
    }
}

// Draws against a threshold that remembers earlier results: a pass lowers it, a failure raises it,
// and time pulls it back to the base. With base 30, threshold 50, return 5 and 2 seconds elapsed,
// it first drifts to 40. A raw draw of 8192 gives a roll of about 25, which passes, and a decrease
// of 20 with multiplier 1 leaves 20 for the next call.
bool FOstraAILogicNode_Filter_SmartRandom::Roll(FOstraAILogicNode_Filter_SmartRandom_InstanceData& Data, float Now, int32 RawDraw, float FailureMultiplier,
                                                float SuccessMultiplier, const FSmartRandomOverride* Override)
{
    // An override replaces all four tuning values together, while the threshold, time and last
    // roll stay in Data.
    const float Base = Override ? Override->BaseThreshold : Data.BaseThreshold;
    const float Increase = Override ? Override->IncreaseOnFailure : Data.IncreaseOnFailure;
    const float Decrease = Override ? Override->DecreaseOnSuccess : Data.DecreaseOnSuccess;
    const float Return = Override ? Override->GradualReturn : Data.GradualReturn;
    const float Elapsed = Now - Data.LastUpdateTime;
    // Stored before the drift is applied, so each stretch of time is counted once.
    Data.LastUpdateTime = Now;
    if (Data.CurrentThreshold < Base)
    {
        // The return rate is per second, and min stops the drift at the base however long the gap
        // was; the branch below does the same from above with max.
        Data.CurrentThreshold = std::min(Data.CurrentThreshold + Return * Elapsed, Base);
    }
    else if (Data.CurrentThreshold > Base)
    {
        Data.CurrentThreshold = std::max(Data.CurrentThreshold - Return * Elapsed, Base);
    }
    // A base outside 0 to 100 could have pulled the threshold out of range, so it is clamped
    // before the comparison.
    Data.CurrentThreshold = FMath::Clamp(Data.CurrentThreshold, 0.0f, 100.0f);
    // Only the low 15 bits are used, which maps 0 to 0 and 32767 to exactly 100.
    Data.LastRoll = float(RawDraw & 0x7FFF) * 100.0f / 32767.0f;
    // The comparison is strict, so a threshold of 0 never passes, while one of 100 fails only on a
    // roll of exactly 100.
    const bool bPass = Data.LastRoll < Data.CurrentThreshold;
    // The change comes after the comparison and so affects the next roll, not this one.
    Data.CurrentThreshold += bPass ? -SuccessMultiplier * Decrease : FailureMultiplier * Increase;
    Data.CurrentThreshold = FMath::Clamp(Data.CurrentThreshold, 0.0f, 100.0f);
    return bPass;
}

// Each call that finds instance data makes a new draw and moves the threshold, so evaluating the
// filter twice is not the same as evaluating it once. Without instance data it fails.
bool FOstraAILogicNode_Filter_SmartRandom::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Filter_SmartRandom_InstanceData>(*this);
    if (!Data)
    {
        return false;
    }
    std::optional<FSmartRandomOverride> Override;
    if (Data->bOverrideBasedOnLevel)
    {
        UOstraAIStub* Stub = Context.GetAIStub();
        const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
        const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
        // If the config is missing or has no entry, Override stays empty and Roll uses the node's
        // own values.
        Override = Config ? Config->GetSmartRandomOverride(Stub, Data->LevelOverrideTag) : std::nullopt;
    }
    return Roll(*Data, WorldSeconds(Context), FMath::Rand(), GetFailureMultiplier(Context), GetSuccessMultiplier(Context), Override ? &*Override : nullptr);
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Filter_SmartRandom::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Filter_SmartRandom_InstanceData>(*this))
    {
        // Only the child position is reset. The threshold and its time stay, so the effect of
        // earlier rolls carries over into the next run.
        Data->CurrentChildIndex = FOstraAILogicNode_InstanceData::BeforeFirst;
        Data->LastSubNodeIndex = FOstraAILogicNode_InstanceData::BeforeFirst;
    }
    return FOstraAILogicNode_FilterBase::OnBeginExecute(Context);
}

FString FOstraAILogicNode_Filter_SmartRandom::GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const
{
    // The cast is needed because the instance data is fetched through a non-const context; the
    // data is only read here.
    auto* Mutable = const_cast<FOstraAILogicTree_ExecutionContext*>(Context);
    const auto* Data = Mutable ? Mutable->GetNodeInstanceData<FOstraAILogicNode_Filter_SmartRandom_InstanceData>(*this) : nullptr;
    if (!Data)
    {
        return GetLabel();
    }
    if (bRunTimeDetail)
    {
        // The brackets show the last roll and then the threshold as adjusted after it. A roll of
        // 25 that passed at 40 and cost 20 therefore reads 25.0/20.0.
        return QS::Printf("%s: %.1f (%.1f/%.1f) [+%.1f/-%.1f/%.1f]", GetLabel().c_str(), Data->BaseThreshold, Data->LastRoll, Data->CurrentThreshold,
                          Data->IncreaseOnFailure, Data->DecreaseOnSuccess, Data->GradualReturn);
    }
    return QS::Printf("%s: %.1f [+%.1f/-%.1f/%.1f]", GetLabel().c_str(), Data->BaseThreshold, Data->IncreaseOnFailure, Data->DecreaseOnSuccess,
                      Data->GradualReturn);
}

// --- state filters ------------------------------------------------------------------------------------------------

bool FOstraAILogicNode_Filter_LastTaskStatus::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    // Anything but Succeeded counts as not succeeded, so with bSucceeded off the filter passes for
    // every other status as well.
    return bSucceeded == (Context.LastTaskStatus == EStatus::Succeeded);
}

FOstraAILogicNode_Filter_SomeoneIsHoldingTheTicket::FOstraAILogicNode_Filter_SomeoneIsHoldingTheTicket() : TicketTypeTag(TAG_OstraAI_Ticket_Standard) {}

bool FOstraAILogicNode_Filter_SomeoneIsHoldingTheTicket::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIBoard* Board = FilterBoard(Context);
    // Without a board nobody counts as holding a ticket, so the filter then passes only with bNot.
    return (Board && Board->IsSomeoneHoldingTicket(TicketTypeTag)) != bNot;
}

FOstraAILogicNode_Filter_CanGiveTicket::FOstraAILogicNode_Filter_CanGiveTicket() : TicketTypeTag(TAG_OstraAI_Ticket_Standard) {}

bool FOstraAILogicNode_Filter_CanGiveTicket::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIBoard* Board = FilterBoard(Context);
    bool bCan = false;
    if (Board)
    {
        // An attacker whose tickets are not disabled may take one.
        const std::vector<UOstraAIStub*> Attackers = Board->GetAttackers();
        const bool bCandidate = std::any_of(Attackers.begin(), Attackers.end(), [](const UOstraAIStub* Attacker) {
            const UOstraAIBoard* AttackerBoard = Attacker ? Attacker->GetAIBoard() : nullptr;
            return AttackerBoard && !AttackerBoard->TicketUser.bTicketsDisabled;
        });
        // Both sides are needed: an attacker able to take a ticket, judged by that attacker's own
        // board, and a ticket of this type left on this AI's board. With no attackers the answer
        // is no, even if tickets are free.
        bCan = bCandidate && Board->HasTicketToGive(TicketTypeTag);
    }
    return bCan != bNot;
}

bool FOstraAILogicNode_Filter_ThereIsAnAttackerWithAlwaysKeepStandardTicketFlag::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIBoard* Board = FilterBoard(Context);
    const std::vector<UOstraAIStub*> Attackers = Board ? Board->GetAttackers() : std::vector<UOstraAIStub*>();
    // One attacker with the flag is enough; an attacker without a definition or config counts as
    // not having it.
    const bool bFound = std::any_of(Attackers.begin(), Attackers.end(), [](const UOstraAIStub* Attacker) {
        const UOstraAIDef* Definition = Attacker ? Attacker->GetAIDefinition() : nullptr;
        const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
        return Config && Config->bAlwaysKeepStandardTicket;
    });
    return bFound != bNot;
}

bool FOstraAILogicNode_Filter_ExitVatsMontageExist::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIBoard* Board = FilterBoard(Context);
    // The pointer is null unless the stored payload is of this type, so an empty event fails the
    // filter.
    const auto* Exit = Board ? Board->GetRecentEvents().ExitedVats.Payload.GetPtr<FOstraAI_ExitedVats_Payload>() : nullptr;
    return Exit && Exit->ExitMontage.Get() != nullptr;
}

FString FOstraAILogicNode_Test_Filter_ReentrantQuery::GetLabel() const
{
    return QS::Printf("[Test] Reentrant Query [%s | %s | %s]", bRunNestedQuery ? "NestedQuery" : "NoNestedQuery", bAlwaysPassAfterNestedQuery ? "Pass" : "Fail",
                      NestedQueryTypeTag.IsValid() ? NestedQueryTypeTag.GetTagName().ToString().c_str() : "<None>");
}

bool FOstraAILogicNode_Test_Filter_ReentrantQuery::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    // Counts nested queries per thread and is shared by all nodes of this type. If the nested
    // query reaches such a filter again, that one sees a depth of 1 and skips its own query, which
    // stops the recursion after one level.
    thread_local int32 NestedDepth = 0;
    FOstraAIService_LogicTree* Service = Context.GetService();
    if (bRunNestedQuery && NestedDepth == 0 && Service)
    {
        ++NestedDepth;
        const FOstraAILogicNode* Start = GetChild(0, &Context);
        std::map<const FOstraAILogicNode*, float> Found;
        // Starts at the first child, or at this node if it has none, and looks for sequences when
        // no tag is set. What it finds is discarded: the result depends only on
        // bAlwaysPassAfterNestedQuery.
        Service->QueryNodes(Found, Start ? Start : this, FGameplayTagContainer(NestedQueryTypeTag.IsValid() ? NestedQueryTypeTag : TAG_OstraAI_Action_Sequence.GetTag()));
        --NestedDepth;
    }
    return bAlwaysPassAfterNestedQuery;
}

bool FOstraAILogicNode_Filter_IsLeader::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    // A stub that is not ready is treated as having no board, so it counts as no leader and passes
    // only with bNot.
    const UOstraAIBoard* Board = Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr;
    return (Board && Board->Leader.bLeaderModeEnabled) != bNot;
}

bool FOstraAILogicNode_Filter_IsFollower::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UOstraAIBoard* Board = Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr;
    // A follower with bReturnToAP set does not count as following, even while follower mode is
    // enabled.
    return (Board && Board->Follower.bFollowerModeEnabled && !Board->Follower.bReturnToAP) != bNot;
}

bool FOstraAILogicNode_Filter_HasCustomIdleBehaviorLogicTask::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIBoard* Board = FilterBoard(Context);
    return (Board && Board->CustomIdleBehaviorLogicTask.IsValid()) != bNot;
}

bool FOstraAILogicNode_Filter_OutOfRangeOfPreferredRangeNodes::MeetsCriteria(FOstraAILogicTree_ExecutionContext& Context) const
{
    UOstraAIBoard* Board = FilterBoard(Context);
    FOstraAIService_LogicTree* Service = Context.GetService();
    // The order of the tests matters: the board and service are dereferenced in the call, which
    // runs only when both exist.
    const bool bFound = Board && Service && OstraAILogicTree::ChooseBestPreferredRangeNode(*Board, *Service, Board->GetTarget(), NodeTypes);
    // The negation binds first: finding no node is the yes of this filter. A missing board or
    // service therefore counts as out of range and passes unless bNot is set.
    return !bFound != bNot;
}

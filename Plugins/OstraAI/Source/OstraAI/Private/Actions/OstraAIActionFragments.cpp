/*
 * Decides which fragments of an action tree apply to an action, then carries out the ones that do
 * work over time. During collection, filters compare tags to let a branch through or block it,
 * while working fragments register themselves with the execution context. Running then goes from
 * Start through ticks, events or engine callbacks to End, and delays and event waits ask the
 * context to run the fragments below them. The methods are const, so what changes during a run is
 * kept in instance data or in the context. Each static_cast on instance data relies on
 * InitInstanceData having created the matching type.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayEffect.h"
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Actions/Fragments/OstraAIActionFragment_Filter.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "AI/AIController.h"
#include "AI/AITypes.h"
#include "AI/PathFollowingComponent.h"
#include "Core/StringUtils.h"
#include "LogicTree/OstraAILogicNode.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"
#include "OstraAISettings.h"
#include "OstraAIStub.h"
#include "OstraGenericTree.h"
#include "Params/OstraAIParams.h"

QS_IMPLEMENT_STRUCT(FOstraAIActionFragmentInstanceData, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragmentInstanceData_Delay, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragmentInstanceData_MoveTo, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment, "OstraAI", [](auto& S) {
    // Only the fields listed here are registered as properties. Parent and IncludedNodeType, which
    // the tree schema writes, are not among them.
    QS_PROPERTY(S, Children);
    QS_PROPERTY(S, Hook);
    QS_PROPERTY(S, Id);
    QS_PROPERTY(S, bEnabled);
    QS_PROPERTY(S, bExpanded);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Filter, "OstraAI", [](auto& S) { QS_PROPERTY(S, bExclude); })
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Filter_Tag, "OstraAI", [](auto& S) { QS_PROPERTY(S, Tag); })
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Filter_Tag_GAS, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Filter_Complex, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Operator);
    QS_PROPERTY(S, Tags);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Filter_EffectTag, "OstraAI", [](auto& S) { QS_PROPERTY(S, Tag); })
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Delay, "OstraAI", [](auto& S) { QS_PROPERTY(S, Delay); })
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_WaitForEvent, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, EventTag);
    QS_PROPERTY(S, bAllowExecutingMultipleTimes);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_MoveTo, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Include_Data, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tree);
    QS_PROPERTY(S, bDoNotFinalize);
    QS_PROPERTY(S, RootNodes);
    QS_PROPERTY(S, HookedNodes);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Include, "OstraAI", [](auto& S) { QS_PROPERTY(S, IncludeTree); })
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_FinalizedInclude, "OstraAI", [](auto& S) { QS_PROPERTY(S, Tree); })
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Mockup, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Description);
    QS_PROPERTY(S, Color);
    QS_PROPERTY(S, IconName);
})

// --- base ---

FString FOstraAIActionFragment::GetNodeLabel() const { return GetScriptStruct()->GetName(); }

// Scales each 8-bit channel straight to the 0 to 1 range with no gamma conversion, so 255 becomes
// 1.0 and 128 becomes about 0.502.
FLinearColor FOstraAIActionFragment::GetNodeLinearColor() const
{
    const FColor Color = GetNodeColor();
    return FLinearColor(Color.R / 255.0f, Color.G / 255.0f, Color.B / 255.0f, Color.A / 255.0f);
}

FColor FOstraAIActionFragment::GetTextColor() const { return OstraAILogicTree::TextColorFor(GetNodeColor()); }

// Wraps error text gathered by the caller in a header naming the node guid and tree version. It
// finds no errors itself: an empty Errors, or validation being switched off, gives an empty
// string. A null Tree is reported as version 0.
FString FOstraAIActionFragment::ValidateNode(const UOstraGenericTree* Tree, const FString& Errors) const
{
    if (!OstraAILogicTree::IsNodeValidationActive() || Errors.empty())
    {
        return FString();
    }
    return QS::Printf("[%s]\n[Node Guid: %s][Tree Version: %i]\nErrors in node:\n", "FOstraAIActionFragment::ValidateNode", Id.Guid.ToString().c_str(),
                      Tree ? Tree->AssetVersion : 0) +
           Errors + "\n";
}

// Searches depth first, testing this node before its children, and returns the first match or
// null. The pointer refers to the node inside the tree, so it is good only as long as that node's
// storage is.
const FOstraAIActionFragment* FOstraAIActionFragment::FindNodeByGuid(const FGuid& Guid) const
{
    // An invalid guid selects the node the search began at, so callers can use it to mean the root
    // of this subtree.
    if (!Guid.IsValid() || Guid == Id.Guid)
    {
        return this;
    }
    for (const FInstancedStruct& Child : Children)
    {
        // A child whose struct is empty or not a fragment is skipped along with anything it holds.
        if (const FOstraAIActionFragment* Node = Child.GetPtr<FOstraAIActionFragment>())
        {
            if (const FOstraAIActionFragment* Found = Node->FindNodeByGuid(Guid))
            {
                return Found;
            }
        }
    }
    return nullptr;
}

// --- filters ---

namespace
{
FString ShortTagName(const FGameplayTag& Tag)
{
    FString Name = Tag.ToString();
    // The longer prefix has to come first. OstraAI.Action.Attack becomes Attack; with the order
    // reversed the shorter prefix would match and leave Action.Attack.
    for (std::string_view Prefix : {"OstraAI.Action.", "OstraAI."})
    {
        if (Name.starts_with(Prefix))
        {
            return Name.substr(Prefix.size());
        }
    }
    return Name;
}

// In QueryOnly mode a tag or complex filter passes once the path matched as many filters as the action has tags.
bool QueryHasMatchedEveryTag(UOstraAIActionExecutionContext& Context)
{
    // Counts matched filters against tags rather than comparing them one by one. With two tags the
    // second recorded match satisfies it, and an action with no tags satisfies it at once because
    // 0 >= 0.
    return Context.IsQueryOnly() && int32(Context.GetMatchedFilters().size()) >= Context.GetTags().Num();
}
} // namespace

// Gives a tag its share of a branch's selection weight. A configured weight is used if one
// matches; otherwise deeper tags score slightly higher, so a more specific filter beats a general
// one.
float OstraAIActions::GetTagSelectionWeight(const FGameplayTag& Tag)
{
    float Weight = 1.0f;
    for (const auto& [Key, Value] : GetDefault<UOstraAISettings>()->TagSelectionWeights)
    {
        // MatchesTag also accepts children of the key, and the first hit ends the search. When
        // both a parent and its child are configured, iteration order decides which weight is
        // used.
        if (Tag.MatchesTag(Key))
        {
            Weight = Value;
            break;
        }
    }
    if (Weight == 1.0f)
    {
        // Adds 0.005 per ancestor. An unconfigured A.B.C has the parents A.B and A, so it weighs
        // 1.01, while A.B weighs 1.005 and A stays at 1.0.
        for (FGameplayTag Parent = Tag.RequestDirectParent(); Parent.IsValid(); Parent = Parent.RequestDirectParent())
        {
            Weight += 0.005f;
        }
    }
    return Weight;
}

// The inequality inverts the test for excluding filters: a match passes when bExclude is false and
// blocks when it is true. PassesFilter overrides therefore report the plain match and leave
// bExclude alone.
bool FOstraAIActionFragment_Filter::Collect(UOstraAIActionExecutionContext& Context) const { return PassesFilter(Context) != bExclude; }

bool FOstraAIActionFragment_Filter_Tag::Collect(UOstraAIActionExecutionContext& Context) const
{
    if (Context.IsQueryOnly())
    {
        // Once enough filters have matched, deeper tag filters no longer narrow the query. This
        // returns before bExclude is looked at, so an excluding filter passes here as well.
        if (QueryHasMatchedEveryTag(Context))
        {
            return true;
        }
        // Only an exact match is recorded as progress. For an action tagged A.B, a filter on A
        // still passes through the ordinary test below, since HasTag accepts parents, but it does
        // not count towards the matched total.
        if (Context.GetTags().HasTagExact(Tag))
        {
            Context.GetMatchedFilters().push_back(this);
            return !bExclude;
        }
    }
    return FOstraAIActionFragment_Filter::Collect(Context);
}

bool FOstraAIActionFragment_Filter_Tag::PassesFilter(UOstraAIActionExecutionContext& Context) const
{
    // This kind tests the action's own tags, read in place; a kind that tests other tags makes them.
    static const UScriptStruct* const PlainKind = StaticStruct();
    // GetTagsToTest returns a container by value, so the plain kind skips that call to avoid a
    // copy on each test. The comparison is on the exact struct, which means a derived kind takes
    // the virtual route even if it does not override GetTagsToTest.
    return GetScriptStruct() == PlainKind ? Context.GetTags().HasTag(Tag) : GetTagsToTest(Context).HasTag(Tag);
}

FGameplayTagContainer FOstraAIActionFragment_Filter_Tag::GetTagsToTest(UOstraAIActionExecutionContext& Context) const { return Context.GetTags(); }

float FOstraAIActionFragment_Filter_Tag::GetSelectionWeight() const { return OstraAIActions::GetTagSelectionWeight(Tag); }

FString FOstraAIActionFragment_Filter_Tag::GetNodeLabel() const { return (bExclude ? "[EXCLUDE] " : "") + ShortTagName(Tag); }

FColor FOstraAIActionFragment_Filter_Tag::GetNodeColor() const { return OstraAILogicTree::GetDebugColorForTag(Tag); }

FGameplayTagContainer FOstraAIActionFragment_Filter_Tag_GAS::GetTagsToTest(UOstraAIActionExecutionContext& Context) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UAbilitySystemComponent* Abilities = Stub ? Stub->GetAbilitySystemComponent() : nullptr;
    // Without a stub or ability system component the test falls back to the action's own tags,
    // making this filter behave like the plain tag filter.
    return Abilities ? Abilities->GetOwnedGameplayTags() : Context.GetTags();
}

bool FOstraAIActionFragment_Filter_Complex::Collect(UOstraAIActionExecutionContext& Context) const
{
    // Unlike the single tag filter, this one never adds itself to the matched filters. It benefits
    // from the count reached by others but does not advance it.
    return QueryHasMatchedEveryTag(Context) || FOstraAIActionFragment_Filter::Collect(Context);
}

bool FOstraAIActionFragment_Filter_Complex::PassesFilter(UOstraAIActionExecutionContext& Context) const
{
    const FGameplayTagContainer& ActionTags = Context.GetTags();
    const auto Has = [&ActionTags](const FGameplayTag& Tag) { return ActionTags.HasTag(Tag); };
    // An empty tag list passes under AND, because all_of is true for an empty range, and fails
    // under any other operator, because any_of is false. bExclude then flips either result in
    // Collect.
    return Operator == EActionFragment_FilterOperator::AND ? std::all_of(Tags.begin(), Tags.end(), Has) : std::any_of(Tags.begin(), Tags.end(), Has);
}

float FOstraAIActionFragment_Filter_Complex::GetSelectionWeight() const
{
    float Weight = 0.0f;
    for (const FGameplayTag& Tag : Tags)
    {
        const float TagWeight = OstraAIActions::GetTagSelectionWeight(Tag);
        // AND demands all its tags, so their weights add up; otherwise one tag is enough and the
        // heaviest counts. Weights of 1.01 and 1.005 give 2.015 for AND and 1.01 for OR. An empty
        // list weighs 0.
        Weight = Operator == EActionFragment_FilterOperator::AND ? Weight + TagWeight : std::max(Weight, TagWeight);
    }
    return Weight;
}

FString FOstraAIActionFragment_Filter_Complex::GetNodeLabel() const
{
    FString Label = bExclude ? "[EXCLUDE] " : "";
    const char* Joint = Operator == EActionFragment_FilterOperator::AND ? " && " : " || ";
    bool bFirst = true;
    for (const FGameplayTag& Tag : Tags)
    {
        Label += (bFirst ? "" : Joint) + ShortTagName(Tag);
        bFirst = false;
    }
    return Label;
}

FColor FOstraAIActionFragment_Filter_Complex::GetNodeColor() const
{
    // The first tag alone picks the colour. The emptiness check must come first, since begin() of
    // an empty container cannot be dereferenced.
    return Tags.IsEmpty() ? FColor{255, 255, 255, 255} : OstraAILogicTree::GetDebugColorForTag(*Tags.begin());
}

// Looks at the tags granted by active effects, not at the owner's whole tag set. Having no ability
// system component counts as no match, so an excluding filter passes in that case.
bool FOstraAIActionFragment_Filter_EffectTag::PassesFilter(UOstraAIActionExecutionContext& Context) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UAbilitySystemComponent* Abilities = Stub ? Stub->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return false;
    }
    for (const FActiveGameplayEffect* Effect : Abilities->GetActiveGameplayEffects())
    {
        if (Effect && Effect->Spec.Def && Effect->Spec.Def->GetGrantedTags().HasTag(Tag))
        {
            return true;
        }
    }
    return false;
}

// --- delay and wait ---

bool FOstraAIActionFragment_Delay::Collect(UOstraAIActionExecutionContext& Context) const
{
    Context.CollectFragment(*this);
    // Making this fragment the parent pairs with RunFragments(this) in Tick: what is collected
    // below it waits until the delay has run out.
    Context.PushParent(*this);
    return true;
}

void FOstraAIActionFragment_Delay::InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const
{
    OutInstanceData.InitializeAs<FOstraAIActionFragmentInstanceData_Delay>();
}

bool FOstraAIActionFragment_Delay::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_Delay&>(InstanceData);
    // The params are compared by exact struct before Get is used, so empty params or any other
    // kind, including one derived from the wait, keep the authored Delay.
    const FInstancedStruct& Params = Context.GetActionDesc().Params;
    // Only the plain wait overrides the authored delay; kinds built on it carry other meanings.
    Data.RemainingTime = Params.GetScriptStruct() == FOstraAIParams_Wait::StaticStruct() ? Params.Get<FOstraAIParams_Wait>().Duration : Delay;
    Context.AddToTickList(Data);
    return true;
}

void FOstraAIActionFragment_Delay::Tick(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData, float DeltaSeconds) const
{
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_Delay&>(InstanceData);
    // Time beyond the end is not carried over: with 0.1 s left and a 0.25 s step, the extra 0.15 s
    // is dropped. A delay of zero finishes on the first tick, not in Start.
    Data.RemainingTime -= DeltaSeconds;
    if (Data.RemainingTime <= 0.0f)
    {
        // Finished is set before the following fragments run, so Data is not touched again after
        // RunFragments has had the chance to start more work.
        Data.MarkFinished();
        Context.RunFragments(this);
    }
}

FString FOstraAIActionFragment_Delay::GetNodeLabel() const { return QS::Printf("Delay: %g sec", double(Delay)); }

bool FOstraAIActionFragment_WaitForEvent::Collect(UOstraAIActionExecutionContext& Context) const
{
    Context.CollectFragment(*this);
    Context.PushParent(*this);
    return true;
}

bool FOstraAIActionFragment_WaitForEvent::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    // The instance is parked on the waiting list instead of the tick list, and OnEvent takes it
    // from there.
    Context.AddToWaitingList(InstanceData);
    return false;
}

bool FOstraAIActionFragment_WaitForEvent::OnEvent(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData,
                                                  const FGameplayTag& InEventTag) const
{
    // The comparison is exact: an event tagged with a child of EventTag does not trigger this
    // wait.
    if (InEventTag != EventTag)
    {
        return false;
    }
    Context.RunFragments(this);
    // True is returned only after a matching event on a wait that may fire once. A repeating wait
    // returns false, as a mismatch does, and runs its fragments again for each matching event.
    return !bAllowExecutingMultipleTimes;
}

FString FOstraAIActionFragment_WaitForEvent::GetNodeLabel() const
{
    FString Name = EventTag.ToString();
    static constexpr std::string_view Prefix = "OstraAI.Event.";
    if (Name.starts_with(Prefix))
    {
        Name.erase(0, Prefix.size());
    }
    return QS::Printf("Wait For Event: %s", Name.c_str());
}

// --- move ---

bool FOstraAIActionFragment_MoveTo::Collect(UOstraAIActionExecutionContext& Context) const
{
    // No PushParent here, unlike the delay and the event wait, so the move does not become the
    // parent of what is collected after it.
    Context.CollectFragment(*this);
    return true;
}

void FOstraAIActionFragment_MoveTo::InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const
{
    OutInstanceData.InitializeAs<FOstraAIActionFragmentInstanceData_MoveTo>();
}

bool FOstraAIActionFragment_MoveTo::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    const FOstraAIParams_MoveTo* Params = Context.GetActionDesc().Params.GetPtr<FOstraAIParams_MoveTo>();
    UOstraAIStub* Stub = Context.GetAIStub();
    AAIController* Controller = Stub ? Stub->GetAIController() : nullptr;
    // The move needs its own kind of params and a controller that is not being torn down.
    // Otherwise no request is made.
    if (!Params || !Controller || Controller->IsActorBeingDestroyed())
    {
        return false;
    }
    FAIMoveRequest Request;
    // A resolvable target actor takes precedence over the location. Location is used when Target
    // is unset or its actor no longer exists.
    if (const AActor* Target = Params->Target.Get())
    {
        Request.SetGoalActor(Target);
    }
    else
    {
        Request.SetGoalLocation(Params->Location);
    }
    Request.SetAcceptanceRadius(Params->AcceptanceRadius);
    Request.SetReachTestIncludesAgentRadius(Params->bReachTestIncludesAgentRadius);
    Request.SetProjectGoalLocation(Params->bProjectGoalLocation);
    const FPathFollowingRequestResult Result = Controller->MoveTo(Request);
    // Any other result code leaves no running move to track, so the request id is not stored and
    // no callback is bound.
    if (Result.Code != EPathFollowingRequestResult::RequestSuccessful)
    {
        return false;
    }
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_MoveTo&>(InstanceData);
    // This id links the instance to its request: the completion callback finds the instance by it,
    // and End uses it to tell whether the move is still current.
    Data.MoveRequestId = Result.MoveId.GetID();
    // One binding per context is enough, since the callback searches all running instances by
    // request id. Binding on each Start would stack up duplicate callbacks when an action moves
    // several times.
    if (UPathFollowingComponent* PathFollowing = Controller->GetPathFollowingComponent(); PathFollowing && !Context.bMoveCompletedBound)
    {
        Context.bMoveCompletedBound = true;
        // The weak binding to Context keeps the callback from firing after the context is
        // destroyed, which makes capturing it by reference workable. The result argument is
        // ignored, so a move that ended in failure finishes the fragment just as an arrival does.
        PathFollowing->OnRequestFinished.AddWeakLambda(&Context, [&Context](FAIRequestID RequestId, const FPathFollowingResult&) {
            for (FOstraAIActionFragmentInstanceData* Running : Context.GetRunning())
            {
                // The type check must precede the cast, because the running list mixes instance
                // data of different fragments.
                if (Running->Fragment->IsA(FOstraAIActionFragment_MoveTo::StaticStruct()) &&
                    static_cast<FOstraAIActionFragmentInstanceData_MoveTo*>(Running)->MoveRequestId == RequestId.GetID())
                {
                    Running->MarkFinished();
                }
            }
        });
    }
    return true;
}

void FOstraAIActionFragment_MoveTo::End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    const FOstraAIParams_MoveTo* Params = Context.GetActionDesc().Params.GetPtr<FOstraAIParams_MoveTo>();
    UOstraAIStub* Stub = Context.GetAIStub();
    AAIController* Controller = Stub ? Stub->GetAIController() : nullptr;
    const UPathFollowingComponent* PathFollowing = Controller ? Controller->GetPathFollowingComponent() : nullptr;
    const auto& Data = static_cast<const FOstraAIActionFragmentInstanceData_MoveTo&>(InstanceData);
    // Movement stops only if the controller still follows this fragment's request. If this move
    // had id 7 and a newer one has id 8, ending this one leaves the newer move alone. Missing
    // params count as permission to stop.
    if (PathFollowing && PathFollowing->GetCurrentRequestId().GetID() == Data.MoveRequestId && !(Params && Params->bDontStopMovementOnRelease))
    {
        Controller->StopMovement();
    }
}

// --- includes ---

const std::vector<FInstancedStruct>* FOstraAIActionFragment_Include::GetIncludedRootNodes() const
{
    if (!IncludeTree.RootNodes.empty())
    {
        return &IncludeTree.RootNodes;
    }
    static const std::vector<FInstancedStruct> None;
    return IncludeTree.Tree ? &IncludeTree.Tree->RootNodes : &None;
}

FString FOstraAIActionFragment_Include::GetNodeLabel() const
{
    return "Include Tree: " + (IncludeTree.Tree ? IncludeTree.Tree->GetName() : FString("None")) + (IncludeTree.bDoNotFinalize ? " [DO NOT FINALIZE]" : "");
}

const std::vector<FInstancedStruct>* FOstraAIActionFragment_FinalizedInclude::GetIncludedRootNodes() const
{
    static const std::vector<FInstancedStruct> None;
    return Tree ? &Tree->RootNodes : &None;
}

FString FOstraAIActionFragment_FinalizedInclude::GetNodeLabel() const
{
    return Tree ? "Finalized Include: " + Tree->GetName() : FString("Finalized Include: Tree not set!");
}

// --- blueprint-made fragments ---

QS_IMPLEMENT_CLASS(UOstraAIActionFragment_BlueprintBase, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, SelectionWeight);
    QS_PROPERTY(C, bStopCollectingOtherAssets);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragmentInstanceData_Blueprint, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_BlueprintBased, "OstraAI", [](auto& S) { QS_PROPERTY(S, BlueprintReference); })

void UOstraAIActionFragment_BlueprintBase::Finish()
{
    // The link exists only between Start and End, so calling Finish outside that span does
    // nothing.
    if (InstanceData)
    {
        InstanceData->MarkFinished();
    }
}

// Copies bag values into the object's properties of the same name by exporting each to text and
// importing it again. Entries that match no property are skipped silently and leave the object's
// existing value.
void OstraAIActions::WriteParameters(const FInstancedPropertyBag& Values, UObject& Target)
{
    for (const FPropertyBagPropertyDesc& Desc : Values.GetPropertyDescs())
    {
        const FProperty* Property = Target.GetClass()->FindPropertyByName(Desc.Name);
        // The type descriptors must be the very same object. A property that kept its name but
        // changed its type is skipped instead of being fed text in the wrong format.
        if (Property && Desc.Type && &Property->GetType() == Desc.Type)
        {
            FString Text;
            Desc.Type->ExportText(Text, Values.GetValueAddress(Desc));
            FPropertyImportContext Import;
            Import.Outer = &Target;
            Property->ImportText(Text, &Target, Import);
        }
    }
}

namespace
{
// An object of the reference's class with the reference's parameter values written into its properties.
UOstraAIActionFragment_BlueprintBase* MakeBlueprintInstance(const FOstraAIBlueprintReference& Reference, UObject* Outer)
{
    UClass* Class = Reference.GetClassOf<UOstraAIActionFragment_BlueprintBase>();
    if (!Class)
    {
        return nullptr;
    }
    auto* Instance = Cast<UOstraAIActionFragment_BlueprintBase>(NewObject<UObject>(Outer, Class));
    if (!Instance)
    {
        return nullptr;
    }
    OstraAIActions::WriteParameters(Reference.Parameters, *Instance);
    return Instance;
}
} // namespace

// Collection uses one lazily made instance that is kept on the fragment and shared by all contexts
// collecting it. State that belongs to a single run should go in the separate object made by
// Start. If creation fails, the next Collect tries again.
bool FOstraAIActionFragment_BlueprintBased::Collect(UOstraAIActionExecutionContext& Context) const
{
    if (!SharedBlueprintInstance)
    {
        SharedBlueprintInstance = MakeBlueprintInstance(BlueprintReference, GetTransientPackage());
    }
    if (!SharedBlueprintInstance || !SharedBlueprintInstance->Process(Context.GetAIStub(), &Context))
    {
        return false;
    }
    // Registration comes before the stop check, so a blueprint that ends collection can still
    // execute itself. One without an Execute only acts as a filter.
    if (SharedBlueprintInstance->ImplementsExecute())
    {
        Context.CollectFragment(*this);
    }
    if (SharedBlueprintInstance->bStopCollectingOtherAssets)
    {
        Context.MarkBranchComplete();
        return false;
    }
    return true;
}

void FOstraAIActionFragment_BlueprintBased::InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const
{
    OutInstanceData.InitializeAs<FOstraAIActionFragmentInstanceData_Blueprint>();
}

bool FOstraAIActionFragment_BlueprintBased::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_Blueprint&>(InstanceData);
    // Each run gets a fresh object owned by the context, separate from the shared one used in
    // Collect.
    Data.BlueprintInstance = MakeBlueprintInstance(BlueprintReference, &Context);
    if (!Data.BlueprintInstance)
    {
        return false;
    }
    // The link and the garbage collection reference must both be in place before Execute, which
    // may call Finish straight away. The object keeps a raw pointer to Data, so Data must not move
    // until End clears it.
    Data.BlueprintInstance->InstanceData = &Data;
    Context.GCReferencedObjects.push_back(Data.BlueprintInstance);
    Data.BlueprintInstance->Execute(Context.GetAIStub(), &Context);
    return true;
}

void FOstraAIActionFragment_BlueprintBased::End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_Blueprint&>(InstanceData);
    // The object may be null if Start could not create it, or already be marked for destruction.
    // Release runs while the link is still set, and only then are the link and the reference that
    // kept the object alive dropped.
    if (UOstraAIActionFragment_BlueprintBase* Instance = Data.BlueprintInstance; IsValid(Instance))
    {
        Instance->Release(Context.GetAIStub(), &Context);
        Instance->InstanceData = nullptr;
        std::erase(Context.GCReferencedObjects, Instance);
    }
    Data.BlueprintInstance = nullptr;
}

float FOstraAIActionFragment_BlueprintBased::GetSelectionWeight() const
{
    const UClass* Class = BlueprintReference.GetClassOf<UOstraAIActionFragment_BlueprintBase>();
    // Reads the class default object, so no instance is needed to weigh a branch. Parameter values
    // stored in the reference have no influence here, and a missing class weighs 0.
    const auto* Default = Class ? Cast<UOstraAIActionFragment_BlueprintBase>(Class->GetDefaultObject()) : nullptr;
    return Default ? Default->SelectionWeight : 0.0f;
}

FString FOstraAIActionFragment_BlueprintBased::GetNodeLabel() const
{
    const UClass* Class = BlueprintReference.GetClassOf<UOstraAIActionFragment_BlueprintBase>();
    const auto* Default = Class ? Cast<UOstraAIActionFragment_BlueprintBase>(Class->GetDefaultObject()) : nullptr;
    return Default ? Default->GetLabel() : FString("BP: None");
}

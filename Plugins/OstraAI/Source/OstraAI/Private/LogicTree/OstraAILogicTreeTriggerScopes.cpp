/*
 * Lets a behaviour use triggers defined elsewhere: trigger nodes reached through aliases, or the
 * reactions the agent's stub registers for a reaction type. RegistrationMode decides whether a
 * node registers them when it executes or when Register is called on it, and Unregister takes them
 * back in either case. The external kind remembers the registered type in its instance data. A
 * refresh callback uses that record to swap reactions when the chosen type changes or has dropped
 * off the stub's list.
 */
#include "LogicTree/Nodes/OstraAILogicNode_UseTriggers.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeQuery.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_UseTriggers, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Triggers);
    QS_PROPERTY(S, RegistrationMode);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_UseExternalTriggers_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, RegisteredType);
    QS_PROPERTY(S, bRegistered);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_UseExternalTriggers, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, RegistrationMode);
    QS_PROPERTY(S, ReactionsType);
    QS_PROPERTY(S, FallbackReactionsType);
})

namespace
{
using ERegistration = EOstraAILogicNode_Trigger_RegistrationMode;

UOstraAIStub* AgentOf(const FOstraAILogicTree_ExecutionContext& Context)
{
    const FOstraAIService_LogicTree* Service = Context.GetService();
    return Service ? Service->GetOwner() : nullptr;
}
} // namespace

// --- use triggers ---------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_UseTriggers::GetLabel() const
{
    std::vector<FString> Names;
    for (const FOstraAINodeReference& Reference : Triggers)
    {
        Names.push_back(Reference.LinkedAlias.ToString());
    }
    return "Use Triggers: " + QS::Join(Names, ", ");
}

// Looks up each alias through the service, collects the triggers found from it and registers them
// under the top registrar's owner. Only a missing registrar gives false; an alias that cannot be
// found is passed over and the result is still true.
bool FOstraAILogicNode_UseTriggers::RegisterReferencedTriggers(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FOstraAILogicTree_Registrar* Registrar = Context.GetTopRegistrar();
    if (!Registrar || !Registrar->Owner)
    {
        OstraAILogicTree::ReportMessagef("%s Could not find any parent registrar node (eg. Behavior)", GetLabel().c_str());
        return false;
    }
    const FOstraAILogicNode* Anchor = Registrar->Owner;
    const FOstraAIService_LogicTree* Service = Context.GetService();
    FOstraAITreeQueryCriteria Criteria;
    Criteria.NodeTypes = std::vector<const UScriptStruct*>{FOstraAILogicNode_Trigger::StaticStruct()};
    // Concrete trigger kinds derive from FOstraAILogicNode_Trigger, so a rule that wanted exactly
    // that type would miss them.
    Criteria.StopRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::TypeDerived};
    Criteria.AcceptRule = FOstraAITreeQueryRule{EOstraAITreeQueryMatchMode::TypeDerived};
    Criteria.bNodeOnly = true;
    Criteria.bFollowAliasLinks = true;
    for (const FOstraAINodeReference& Reference : Triggers)
    {
        const FOstraAILogicNode* Alias = Service ? Service->FindAlias(Reference.LinkedAlias) : nullptr;
        if (!Alias)
        {
            continue;
        }
        std::vector<FOstraAITreeQueryResult> Found;
        OstraAILogicTreeQuery::QueryTree(Alias, Context, Criteria, Found);
        for (const FOstraAITreeQueryResult& Result : Found)
        {
            // This node is passed as the registering one, and UnregisterTriggers(this) in
            // Unregister relies on that. Passing the anchor instead would leave these triggers
            // registered.
            Context.RegisterTrigger(this, Result.Node, Anchor);
        }
    }
    return true;
}

// In ByParentBehavior mode the work belongs to Register, so executing the node succeeds without
// touching any trigger. Otherwise the node fails when there is no registrar above it.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_UseTriggers::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (RegistrationMode == ERegistration::ByParentBehavior)
    {
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    return RegisterReferencedTriggers(Context) ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Failed;
}

// The result is dropped because there is no status to return here; a missing registrar has already
// been reported.
void FOstraAILogicNode_UseTriggers::Register(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (RegistrationMode != ERegistration::SelfRegisteredTask)
    {
        RegisterReferencedTriggers(Context);
    }
}

void FOstraAILogicNode_UseTriggers::Unregister(FOstraAILogicTree_ExecutionContext& Context) const { Context.UnregisterTriggers(this); }

// --- use external triggers ------------------------------------------------------------------------------------------

FOstraAILogicNode_UseExternalTriggers::FOstraAILogicNode_UseExternalTriggers() : ReactionsType(TAG_OstraAI_ReactionType_Community) {}

// The stub decides between the wanted type and the fallback. Without a stub the fallback is used
// as it is.
FGameplayTag FOstraAILogicNode_UseExternalTriggers::ChooseType(const FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIStub* Stub = AgentOf(Context);
    return Stub ? Stub->ResolveReactionType(ReactionsType, FallbackReactionsType) : FallbackReactionsType;
}

// Registers the chosen type with the stub and records it, so that Unregister removes that very
// type even if ChooseType would answer differently by then. Needs the instance data to exist and
// does nothing without it.
void FOstraAILogicNode_UseExternalTriggers::RegisterProfile(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_UseExternalTriggers_InstanceData>(*this);
    if (!Data)
    {
        return;
    }
    const FGameplayTag Type = ChooseType(Context);
    if (UOstraAIStub* Stub = AgentOf(Context))
    {
        Stub->RegisterReactions(Type, &Context);
    }
    Data->RegisteredType = Type;
    // Set even when there is no stub. Once one is there, Refresh finds the type missing from its
    // list and registers it.
    Data->bRegistered = true;
    // Zero means no callback is bound yet; the test keeps a repeated registration from binding a
    // second one.
    if (Data->RefreshBinding == 0)
    {
        // The lambda keeps only the node and lets Refresh look up the data anew, so no pointer to
        // instance data is held. The binding has to be removed before the node goes.
        Data->RefreshBinding = Context.AddRefreshCallback(this, [this](FOstraAILogicTree_ExecutionContext& Owner) { return Refresh(Owner); });
    }
}

EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_UseExternalTriggers::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (RegistrationMode == ERegistration::ByParentBehavior)
    {
        return EOstraAILogicTree_TaskRunStatus::Succeeded;
    }
    // RegisterProfile returns silently without data, so without this test the node would report
    // success with nothing registered.
    if (!Context.GetNodeInstanceData(*this))
    {
        return EOstraAILogicTree_TaskRunStatus::Failed;
    }
    RegisterProfile(Context);
    return EOstraAILogicTree_TaskRunStatus::Succeeded;
}

void FOstraAILogicNode_UseExternalTriggers::Register(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (RegistrationMode == ERegistration::ByParentBehavior)
    {
        // The behaviour's frame is the top one while it registers: the data lives on the context's root frame.
        Context.EnsureNodeInstanceData(*this);
        // Works only because the data was ensured first.
        RegisterProfile(Context);
    }
}

void FOstraAILogicNode_UseExternalTriggers::Unregister(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_UseExternalTriggers_InstanceData>(*this);
    if (!Data)
    {
        return;
    }
    // Removed before the reactions, so that no later refresh can register them again.
    Context.RemoveRefreshCallback(Data->RefreshBinding);
    if (Data->bRegistered)
    {
        if (UOstraAIStub* Stub = AgentOf(Context))
        {
            // Uses the recorded type, not a fresh choice, since the choice may have changed since
            // registration.
            Stub->UnregisterReactions(Data->RegisteredType, &Context);
        }
        *Data = FOstraAILogicNode_UseExternalTriggers_InstanceData();
    }
}

// Unbinds the callback along with the data it works on. Reactions already registered with the stub
// are not touched here.
void FOstraAILogicNode_UseExternalTriggers::OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const
{
    if (auto* Data = InstanceData.GetMutablePtr<FOstraAILogicNode_UseExternalTriggers_InstanceData>())
    {
        Context.RemoveRefreshCallback(Data->RefreshBinding);
        *Data = FOstraAILogicNode_UseExternalTriggers_InstanceData();
    }
}

// Chooses the type again and brings the stub's registration in line with it. False is returned
// only when the node's data is gone; a node that is not registered at the moment changes nothing
// and returns true.
bool FOstraAILogicNode_UseExternalTriggers::Refresh(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_UseExternalTriggers_InstanceData>(*this);
    if (!Data)
    {
        return false;
    }
    if (!Data->bRegistered)
    {
        return true;
    }
    const FGameplayTag Type = ChooseType(Context);
    UOstraAIStub* Stub = AgentOf(Context);
    // A new configuration lets every type go first: the type chosen again is registered again even when unchanged.
    const bool bStillRegistered = Stub && std::ranges::find(Stub->RegisteredReactionTypes, Data->RegisteredType) != Stub->RegisteredReactionTypes.end();
    // An unchanged type that is still listed needs no work. A changed one is swapped, and one that
    // has dropped off the stub's list is registered without unregistering first.
    if (Type != Data->RegisteredType || !bStillRegistered)
    {
        if (Stub)
        {
            if (bStillRegistered)
            {
                Stub->UnregisterReactions(Data->RegisteredType, &Context);
            }
            Stub->RegisterReactions(Type, &Context);
        }
        // Recorded even without a stub, so that the next refresh compares against the latest
        // choice.
        Data->RegisteredType = Type;
    }
    return true;
}

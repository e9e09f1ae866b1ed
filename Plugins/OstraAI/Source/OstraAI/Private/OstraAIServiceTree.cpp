/*
 * Builds, runs and takes apart the tree of services of an AI agent, and implements the combat and
 * blueprint services. BuildAIServiceTree copies a definition, SetOwner and then InitializeServices
 * prepare the nodes, Start runs them from the top down, Tick drives them, and Stop and
 * DeinitializeService end them. Nodes sit in their parent's ChildServices and point back to the
 * parent, so a node's address must not change when its FInstancedStruct is moved. Changes to the
 * tree or its subscriptions call NoteTreeChanged, by which an agent's index can tell that it is
 * out of date.
 */
#include "OstraAIService.h"
#include "OstraAIBoard.h"
#include "OstraAIService_Blueprint.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAIStubEquipmentProxy.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraGenericTree.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraAIService_Blueprint, "OstraAI", [](auto& S) { QS_PROPERTY(S, BlueprintRef); })
QS_IMPLEMENT_STRUCT(FOstraAIService_LogicTree, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, LogicTree);
    QS_PROPERTY(S, TaskExecutorServiceDef);
    QS_PROPERTY(S, Proxy);
})
QS_IMPLEMENT_CLASS(UOstraAIServiceBlueprintBase, "OstraAI")

namespace OstraAIService
{
// 1 before any change, so that an agent's index, 0 before its first event, is made then.
uint32 TreeGeneration = 1;
namespace
{
template <typename FVisit>
void ForEachChild(FOstraAIService& Service, FVisit&& Visit)
{
    // By index: a child's own call may add siblings.
    for (size_t Index = 0; Index < Service.ChildServices.size(); ++Index)
    {
        if (FOstraAIService* Child = AsService(Service.ChildServices[Index]))
        {
            Visit(*Child);
        }
    }
}

// Depth first, a service before its children, so with a repeated tag the first in that order is
// returned. The tag must be equal; a parent tag does not match.
FOstraAIService* FindIn(FOstraAIService& Service, const FGameplayTag& Tag)
{
    if (Service.Tag == Tag)
    {
        return &Service;
    }
    for (FInstancedStruct& Entry : Service.ChildServices)
    {
        if (FOstraAIService* Child = AsService(Entry))
        {
            if (FOstraAIService* Found = FindIn(*Child, Tag))
            {
                return Found;
            }
        }
    }
    return nullptr;
}

template <typename FNotify>
void NotifyRunning(FOstraAIService& Service, FNotify&& Notify)
{
    // A disabled or stopped service hides its whole branch, even children that are still marked as
    // running.
    if (!Service.bIsEnabled || !Service.bRunning)
    {
        return;
    }
    Notify(Service);
    ForEachChild(Service, [&Notify](FOstraAIService& Child) { NotifyRunning(Child, Notify); });
}
} // namespace

FInstancedStruct BuildAIServiceTree(const FInstancedStruct& Definition)
{
    NoteTreeChanged();
    const FOstraAIService* Source = Definition.GetPtr<FOstraAIService>();
    // A disabled definition gives an empty struct, which the caller leaves out. Root with children
    // A and a disabled B, itself holding C, becomes Root with A alone.
    if (!Source || !Source->bIsEnabled)
    {
        return {};
    }
    FInstancedStruct Instance(Definition);
    FOstraAIService& Built = *AsService(Instance);
    Built.ServiceType = Definition.GetScriptStruct();
    // The copy brought the definition's children along. They are dropped and built one by one, so
    // that disabled ones are left out and the rest get their ServiceType and Parent.
    Built.ChildServices.clear();
    for (const FInstancedStruct& ChildDefinition : Source->ChildServices)
    {
        FInstancedStruct Child = BuildAIServiceTree(ChildDefinition);
        if (FOstraAIService* BuiltChild = AsService(Child))
        {
            BuiltChild->Parent = &Built;
            Built.ChildServices.push_back(std::move(Child));
        }
    }
    return Instance;
}

// Folds the subscribed tags into one word of bits, for a quick test before the tags are compared.
// Distinct tags may share a bit, so a set bit means perhaps and a clear bit means no. Run this
// again after changing SubscribedEvents.
void RefreshSubscriptions(FOstraAIService& Service)
{
    NoteTreeChanged();
    FOstraAIEventSubscriptions& Mask = Service.SubscribedEventsMask;
    Mask.Bits = 0;
    for (const FGameplayTag& Tag : Service.SubscribedEvents)
    {
        Mask.Bits |= SubscriptionBit(Tag);
    }
    Mask.Count = Service.SubscribedEvents.Num();
}

// Must come before InitializeServices: services such as combat read GetOwner in OnInitialize.
void SetOwner(FOstraAIService& Service, UOstraAIStub* Stub)
{
    ForEachServiceFrom(Service, [Stub](FOstraAIService& Node) { Node.Owner = Stub; });
}

void InitializeServices(FOstraAIService& Service)
{
    ForEachServiceFrom(Service, [](FOstraAIService& Node) { Node.OnInitialize(); });
}

// A child cannot start under a stopped parent. Calling this on a running service does not call
// OnStart again but still starts its stopped auto-start children.
void Start(FOstraAIService& Service)
{
    if (Service.Parent && !Service.Parent->bRunning)
    {
        return;
    }
    if (!Service.bRunning)
    {
        // Starts with one second on the clock, so an interval of up to 1 s fires at the first
        // tick. With 0.5 and a frame of 0.016 the sum is 1.016: OnTick runs and 0.016 remains.
        Service.TickAccumulator = 1.0f;
        RefreshSubscriptions(Service);
        // Set before OnStart, so that OnStart can already start children, which Start refuses
        // under a parent that is not running. A false result takes it back and leaves the children
        // unstarted.
        Service.bRunning = true;
        if (!Service.OnStart())
        {
            Service.bRunning = false;
            return;
        }
    }
    ForEachChild(Service, [](FOstraAIService& Child) {
        if (Child.bAutoStart)
        {
            Start(Child);
        }
    });
}

void Stop(FOstraAIService& Service)
{
    if (Service.bRunning)
    {
        // Cleared before OnStop, so a service that stops itself again from within OnStop does not
        // get a second OnStop.
        Service.bRunning = false;
        Service.OnStop();
    }
    ForEachChild(Service, [](FOstraAIService& Child) { Stop(Child); });
}

namespace
{
// Out of the tick's line, which a leaf ticking every frame passes with three tests.
[[gnu::noinline]] void TickChildren(FOstraAIService& Service, float DeltaSeconds)
{
    ForEachChild(Service, [DeltaSeconds](FOstraAIService& Child) { Tick(Child, DeltaSeconds); });
}

[[gnu::noinline]] void TickOnInterval(FOstraAIService& Service, float DeltaSeconds)
{
    Service.TickAccumulator += DeltaSeconds;
    // At most one OnTick per frame, and missed intervals are not made up. With an interval of 0.5,
    // 0.4 on the clock and a frame of 1.3, the sum 1.7 gives one call with 0.5 and leaves 0.2.
    if (Service.TickAccumulator >= Service.TickInterval)
    {
        Service.TickAccumulator = std::fmod(Service.TickAccumulator, Service.TickInterval);
        Service.OnTick(Service.TickInterval);
    }
}

[[gnu::noinline]] void RunDeferredCalls(FOstraAIService& Service)
{
    // Taken first: a deferred call may defer another, which waits for the next tick.
    std::vector<std::function<void()>> Calls = std::move(Service.DeferredCalls);
    Service.DeferredCalls.clear();
    for (const std::function<void()>& Call : Calls)
    {
        Call();
    }
}
} // namespace

// Children tick before their parent, and deferred calls run last. A stopped service returns at
// once, and its branch with it.
void Tick(FOstraAIService& Service, float DeltaSeconds)
{
    if (!Service.bRunning)
    {
        return;
    }
    if (!Service.ChildServices.empty())
    {
        TickChildren(Service, DeltaSeconds);
    }
    if (Service.TickInterval > 0.0f)
    {
        TickOnInterval(Service, DeltaSeconds);
    }
    else
    {
        Service.OnTick(DeltaSeconds);
    }
    if (!Service.DeferredCalls.empty())
    {
        RunDeferredCalls(Service);
    }
}

// Works from the leaves up, so children are gone before their parent's OnStop and OnDeinitialize
// run. A node with a parent is also erased from the parent's list, which frees it: the reference
// must not be used after the call.
void DeinitializeService(FOstraAIService& Service)
{
    NoteTreeChanged();
    for (FInstancedStruct& Entry : Service.ChildServices)
    {
        if (FOstraAIService* Child = AsService(Entry))
        {
            // Without its parent link the child does not erase itself from the list this loop is
            // walking; the clear below frees the children together.
            Child->Parent = nullptr;
            DeinitializeService(*Child);
        }
    }
    Service.ChildServices.clear();
    if (Service.bRunning)
    {
        Service.OnStop();
    }
    Service.OnDeinitialize();
    if (FOstraAIService* Parent = Service.Parent)
    {
        auto& Siblings = Parent->ChildServices;
        const auto Found = std::find_if(Siblings.begin(), Siblings.end(), [&Service](const FInstancedStruct& Entry) {
            return Entry.GetMemory() == &Service;
        });
        Service.Parent = nullptr;
        if (Found != Siblings.end())
        {
            // Last: erasing the entry frees the node itself.
            Siblings.erase(Found);
        }
    }
}

FOstraAIService* AddChildService(FOstraAIService& Parent, FInstancedStruct Child)
{
    FOstraAIService* Added = AsService(Child);
    if (!Added)
    {
        return nullptr;
    }
    // Takes the child over, links it and initialises it, but leaves starting it to the caller.
    // Added is still used after the move into the list, so the node has to keep its address.
    Added->Parent = &Parent;
    if (!Added->ServiceType)
    {
        Added->ServiceType = Child.GetScriptStruct();
    }
    NoteTreeChanged();
    Parent.ChildServices.push_back(std::move(Child));
    SetOwner(*Added, Parent.GetOwner());
    InitializeServices(*Added);
    return Added;
}

FOstraAIService* FindService(FInstancedStruct& Root, const FGameplayTag& Tag)
{
    FOstraAIService* Service = AsService(Root);
    return Service && Tag.IsValid() ? FindIn(*Service, Tag) : nullptr;
}

// Compares for the exact type, so services of a derived type are not found.
std::vector<FOstraAIService*> FindServicesOfType(FInstancedStruct& Root, const UScriptStruct* Type)
{
    std::vector<FOstraAIService*> Found;
    ForEachService(Root, [&Found, Type](FOstraAIService& Node) {
        if (Node.ServiceType == Type)
        {
            Found.push_back(&Node);
        }
    });
    return Found;
}

void NotifyActionStarted(FInstancedStruct& Root, UOstraAIActionExecutionContext* Action)
{
    if (FOstraAIService* Service = AsService(Root))
    {
        NotifyRunning(*Service, [Action](FOstraAIService& Node) { Node.OnActionStarted(Action); });
    }
}

void NotifyActionFinished(FInstancedStruct& Root, UOstraAIActionExecutionContext* Action)
{
    if (FOstraAIService* Service = AsService(Root))
    {
        NotifyRunning(*Service, [Action](FOstraAIService& Node) { Node.OnActionFinished(Action); });
    }
}

void DescribeDebug(FInstancedStruct& Root, FString& Out)
{
    if (FOstraAIService* Service = AsService(Root); Service && Service->bRunning)
    {
        ForEachServiceFrom(*Service, [&Out](FOstraAIService& Node) { Node.DescribeDebug(Out); });
    }
}
} // namespace OstraAIService

// --- combat ---

void FOstraAIService_Combat::OnInitialize()
{
    CombatStub = GetOwner();
    UOstraAIBoard* Board = CombatStub.IsValid() ? CombatStub->GetAIBoard() : nullptr;
    // Points into the agent's board, so the board must outlive this service or at least its
    // OnDeinitialize.
    CombatFragment = Board ? &Board->Combat : nullptr;
    CreateCombatState();
}

void FOstraAIService_Combat::OnDeinitialize()
{
    if (CombatState)
    {
        CombatState->ActorsHitByCurrentAttack.clear();
    }
    DestroyCombatState();
}

void FOstraAIService_Combat::CreateCombatState()
{
    if (CombatFragment)
    {
        CombatState = &CombatFragment->CombatState.InitializeAs<FOstraAICombatState>();
    }
}

void FOstraAIService_Combat::DestroyCombatState()
{
    if (CombatFragment && CombatState)
    {
        // The state lives inside the board's fragment, so resetting it there makes CombatState
        // dangle; the pointer is cleared straight after.
        CombatFragment->CombatState.Reset();
    }
    CombatState = nullptr;
}

void FOstraAIService_Combat::OnTick(float)
{
    UOstraAIStub* Stub = CombatStub.Get();
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    // The time moves on while the target is sensed and then stands still, so its distance from now
    // tells how long the target has been out of sight.
    if (Board && Board->Target.IsValid() && Board->HasSensedObject(Board->Target.Get()))
    {
        const UWorld* World = Stub->GetWorld();
        Board->Combat.TargetLastSeenTime = World ? static_cast<float>(World->GetTimeSeconds()) : 0.0f;
    }
}

void FOstraAIService_Combat::BeginAttackHitWindow()
{
    UOstraAIStub* Stub = CombatStub.Get();
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    if (!Board)
    {
        return;
    }
    // Flag, tag and hitboxes are set before the event goes out, so its receivers find the window
    // already open.
    Board->Combat.bInAttackWindow = true;
    Board->AddTag(TAG_OstraAI_Flag_AttackWindow_Present);
    if (UOstraAIStubEquipmentProxy* Proxy = Stub->BP_GetEquipmentProxy())
    {
        Proxy->SetAttackHitboxesEnabled(true, false);
    }
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->SendEvent(Stub, TAG_OstraAI_Event_Combat_BeginAttackHitWindow, FInstancedStruct());
    }
}

void FOstraAIService_Combat::EndAttackHitWindow(bool bForced)
{
    UOstraAIStub* Stub = CombatStub.Get();
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    if (!Board)
    {
        return;
    }
    Board->Combat.bInAttackWindow = false;
    Board->Combat.bAfterAttackWindow = true;
    if (UOstraAIStubEquipmentProxy* Proxy = Stub->BP_GetEquipmentProxy())
    {
        Proxy->SetAttackHitboxesEnabled(false, bForced);
    }
}

void FOstraAIService_Combat::BeginComboWindow()
{
    UOstraAIStub* Stub = CombatStub.Get();
    if (UOstraAISubsystem* AI = Stub ? UOstraAISubsystem::Get() : nullptr)
    {
        AI->SendEvent(Stub, TAG_OstraAI_Event_Combat_BeginComboWindow, FInstancedStruct());
    }
}

// --- blueprint ---

void FOstraAIService_Blueprint::OnInitialize()
{
    if (UClass* Class = BlueprintRef.Get(); Class && GetOwner())
    {
        // The object is created with the agent as its outer. If the class or the owner is missing
        // there is no object, and OnStart then reports failure.
        Blueprint = NewObject<UOstraAIServiceBlueprintBase>(GetOwner(), Class);
        if (Blueprint)
        {
            Blueprint->Service = this;
        }
    }
}

void FOstraAIService_Blueprint::OnDeinitialize()
{
    if (Blueprint)
    {
        // The object may outlive this node, so its way back is cut; BP_Stop and BP_GetOwnerAs test
        // for that.
        Blueprint->Service = nullptr;
    }
}

bool FOstraAIService_Blueprint::OnStart()
{
    if (!Blueprint)
    {
        return false;
    }
    Blueprint->BP_OnStart();
    return true;
}

void FOstraAIService_Blueprint::OnStop()
{
    if (Blueprint)
    {
        Blueprint->BP_OnStop();
    }
}

void FOstraAIService_Blueprint::OnEvent(const FOstraAIEvent& Event)
{
    if (Blueprint)
    {
        Blueprint->BP_OnEvent(Event);
    }
}

void FOstraAIService_Blueprint::OnTick(float DeltaSeconds)
{
    if (Blueprint)
    {
        Blueprint->BP_OnTick(DeltaSeconds);
    }
}

void UOstraAIServiceBlueprintBase::BP_Stop()
{
    if (Service)
    {
        OstraAIService::Stop(*Service);
    }
}

UOstraAIStub* UOstraAIServiceBlueprintBase::BP_GetOwnerAs(const UClass* Class) const
{
    UOstraAIStub* Owner = Service ? Service->GetOwner() : nullptr;
    return Owner && Class && Owner->IsA(Class) ? Owner : nullptr;
}

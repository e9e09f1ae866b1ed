/*
 * Lets AI controllers and pawns notice other actors by sight and by noise. A component registers
 * with its world's perception system once play has begun, and the system makes the senses that the
 * component's configs ask for. Each system tick first ages the stimuli the components remember,
 * then runs the senses, which hand what they find to RegisterStimulus, and last lets each
 * component tell its delegates what changed. Update handlers therefore run after the senses are
 * done, while the forgotten event is sent during ageing. Noises come in through a static report
 * function and are heard when the hearing sense next updates.
 */
#include "AI/AIController.h"
#include "AI/Perception/AIPerceptionComponent.h"
#include "AI/Perception/AIPerceptionSystem.h"
#include "AI/Perception/AISenseConfig.h"
#include "AI/Perception/AISense_Hearing.h"
#include "AI/Perception/AISense_Sight.h"
#include "AI/Perception/PawnSensingComponent.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Framework/CollisionQueries.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogAIPerception);
QS_DEFINE_LOG_CATEGORY(LogAIPerception, Log);

QS_IMPLEMENT_ABSTRACT_CLASS(UAISense, "AIModule")
QS_IMPLEMENT_CLASS(UAISense_Sight, "AIModule")
QS_IMPLEMENT_CLASS(UAISense_Hearing, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UAISenseConfig, "AIModule", [](auto& C) {
    QS_PROPERTY(C, MaxAge);
    QS_PROPERTY(C, bStartsEnabled);
})
QS_IMPLEMENT_CLASS(UAISenseConfig_Sight, "AIModule", [](auto& C) {
    QS_PROPERTY(C, SightRadius);
    QS_PROPERTY(C, LoseSightRadius);
    QS_PROPERTY(C, PeripheralVisionAngleDegrees);
})
QS_IMPLEMENT_CLASS(UAISenseConfig_Hearing, "AIModule", [](auto& C) { QS_PROPERTY(C, HearingRange); })
QS_IMPLEMENT_CLASS(UAIPerceptionComponent, "AIModule", [](auto& C) { QS_PROPERTY(C, SensesConfig, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(UAIPerceptionSystem, "AIModule")

namespace
{
constexpr const char* AISystemSection = "/Script/AIModule.AISystem";
} // namespace

// --- types and configs ---------------------------------------------------------------------------------------------

bool FActorPerceptionInfo::IsSensed() const
{
    return std::any_of(LastSensedStimuli.begin(), LastSensedStimuli.end(), [](const FAIStimulus& S) { return S.WasSuccessfullySensed(); });
}

// RegisterStimulus keeps at most one stimulus per sense, so the first match is the only one. The
// pointer goes into the list and holds only until that list changes.
const FAIStimulus* FActorPerceptionInfo::Find(const UClass* Sense) const
{
    for (const FAIStimulus& Stimulus : LastSensedStimuli)
    {
        if (Stimulus.Type == Sense)
        {
            return &Stimulus;
        }
    }
    return nullptr;
}

// A MaxAge of 0 or less means the stimulus is kept with no practical time limit: the largest float
// stands in for the age.
float UAISenseConfig::GetMaxAge() const { return MaxAge > 0.0f ? MaxAge : std::numeric_limits<float>::max(); }

UClass* UAISenseConfig_Sight::GetSenseImplementation() const { return UAISense_Sight::StaticClass(); }

UClass* UAISenseConfig_Hearing::GetSenseImplementation() const { return UAISense_Hearing::StaticClass(); }

// --- the component -------------------------------------------------------------------------------------------------

void UAIPerceptionComponent::ConfigureSense(UAISenseConfig& Config)
{
    const UClass* Sense = Config.GetSenseImplementation();
    // There is one config per sense: a second one for the same sense replaces the first in its
    // slot. The match is on the exact sense class, not on a parent of it.
    const auto It = std::find_if(SensesConfig.begin(), SensesConfig.end(), [Sense](const UAISenseConfig* Each) { return Each && Each->GetSenseImplementation() == Sense; });
    if (It != SensesConfig.end())
    {
        *It = &Config;
        // The stimuli kept take the new max age.
        for (FActorPerceptionInfo& Info : PerceptualData)
        {
            for (FAIStimulus& Stimulus : Info.LastSensedStimuli)
            {
                if (Stimulus.Type == Sense)
                {
                    Stimulus.ExpirationAge = Config.GetMaxAge();
                }
            }
        }
    }
    else
    {
        SensesConfig.push_back(&Config);
        // Only a sense that is new to the component takes its starting state from the config.
        // Replacing a config leaves the entry in Enabled alone, so a sense switched off earlier
        // stays off.
        Enabled[Sense] = Config.bStartsEnabled;
    }
    RequestStimuliListenerUpdate();
}

UAISenseConfig* UAIPerceptionComponent::GetSenseConfig(const UClass* SenseClass) const
{
    for (UAISenseConfig* Config : SensesConfig)
    {
        if (Config && Config->GetSenseImplementation() == SenseClass)
        {
            return Config;
        }
    }
    return nullptr;
}

void UAIPerceptionComponent::SetSenseEnabled(const UClass* SenseClass, bool bEnable)
{
    if (!GetSenseConfig(SenseClass))
    {
        QS_LOG(LogAIPerception, Warning, "UAIPerceptionComponent::SetSenseEnabled: %s has no config of %s", GetName().c_str(),
               SenseClass ? SenseClass->GetName().c_str() : "(none)");
        return;
    }
    // The check above keeps Enabled free of entries for senses without a config.
    Enabled[SenseClass] = bEnable;
    if (!bEnable)
    {
        // What the sense had found goes at once, queued reports included, and
        // OnTargetPerceptionForgotten is not sent for it.
        ForgetSense(SenseClass);
    }
}

bool UAIPerceptionComponent::IsSenseEnabled(const UClass* SenseClass) const
{
    const auto It = Enabled.find(SenseClass);
    // A configured sense counts as enabled until Enabled holds an entry that says otherwise.
    // Without a config the answer is false whatever Enabled holds.
    return GetSenseConfig(SenseClass) && (It == Enabled.end() || It->second);
}

void UAIPerceptionComponent::RequestStimuliListenerUpdate()
{
    UAIPerceptionSystem* System = UAIPerceptionSystem::GetCurrent(this);
    const std::vector<UAIPerceptionComponent*> Listening = System ? System->GetListeners() : std::vector<UAIPerceptionComponent*>();
    // A component that is not registered yet needs no update here, since RegisterListener does the
    // same work later. A null System gives an empty list, so the branch is entered only with a
    // valid one.
    if (std::find(Listening.begin(), Listening.end(), this) != Listening.end())
    {
        System->UpdateListener(*this);
    }
}

void UAIPerceptionComponent::ForgetAll()
{
    PerceptualData.clear();
    Pending.clear();
}

void UAIPerceptionComponent::ForgetSense(const UClass* SenseClass)
{
    for (FActorPerceptionInfo& Info : PerceptualData)
    {
        std::erase_if(Info.LastSensedStimuli, [SenseClass](const FAIStimulus& S) { return S.Type == SenseClass; });
    }
    // Keeps the rule that an actor is listed only while at least one stimulus about it is left.
    // The same sweep is made after ageing.
    std::erase_if(PerceptualData, [](const FActorPerceptionInfo& Info) { return Info.LastSensedStimuli.empty(); });
    std::erase_if(Pending, [SenseClass](const auto& Entry) { return Entry.second.Type == SenseClass; });
}

// Known includes actors that were sensed and then lost, until their stimulus expires. A guard who
// saw a pawn walk behind a wall still finds it here, but not through GetCurrentlyPerceivedActors
// with the sight sense. A null SenseClass accepts a stimulus of any sense.
void UAIPerceptionComponent::GetKnownPerceivedActors(const UClass* SenseClass, std::vector<AActor*>& OutActors) const
{
    OutActors.clear();
    for (const FActorPerceptionInfo& Info : PerceptualData)
    {
        AActor* Actor = Info.Target.Get();
        if (Actor && (!SenseClass || Info.Find(SenseClass)))
        {
            OutActors.push_back(Actor);
        }
    }
}

void UAIPerceptionComponent::GetCurrentlyPerceivedActors(const UClass* SenseClass, std::vector<AActor*>& OutActors) const
{
    OutActors.clear();
    for (const FActorPerceptionInfo& Info : PerceptualData)
    {
        AActor* Actor = Info.Target.Get();
        const FAIStimulus* Stimulus = SenseClass ? Info.Find(SenseClass) : nullptr;
        // With a sense given, its own stimulus must be a success; with none, one success of any
        // sense is enough. Hearing registers successes only, so a heard actor counts as currently
        // perceived until the noise expires.
        if (Actor && (SenseClass ? Stimulus && Stimulus->WasSuccessfullySensed() : Info.IsSensed()))
        {
            OutActors.push_back(Actor);
        }
    }
}

bool UAIPerceptionComponent::GetActorsPerception(const AActor* Actor, FActorPerceptionInfo& OutInfo) const
{
    const FActorPerceptionInfo* Info = FindActorPerceptionInfo(Actor);
    if (Info)
    {
        // OutInfo is written only when the actor is known; on false it keeps what the caller had
        // in it.
        OutInfo = *Info;
    }
    return Info != nullptr;
}

const FActorPerceptionInfo* UAIPerceptionComponent::FindActorPerceptionInfo(const AActor* Actor) const
{
    for (const FActorPerceptionInfo& Info : PerceptualData)
    {
        // The null test matters: the weak target of a destroyed actor also gives null, and a null
        // Actor would otherwise match that entry.
        if (Actor && Info.Target.Get() == Actor)
        {
            return &Info;
        }
    }
    return nullptr;
}

// Unlike FindActorPerceptionInfo this does not test for null, so the caller must pass a real
// actor, as RegisterStimulus does after its own check.
FActorPerceptionInfo* UAIPerceptionComponent::FindInfo(const AActor* Actor)
{
    for (FActorPerceptionInfo& Info : PerceptualData)
    {
        if (Info.Target.Get() == Actor)
        {
            return &Info;
        }
    }
    return nullptr;
}

APawn* UAIPerceptionComponent::GetListenerPawn() const
{
    AActor* Owner = GetOwner();
    // The component may sit on a controller or directly on a pawn. A controller that possesses
    // nothing gives null, and the listener then senses nothing.
    if (auto* Controller = Cast<AController>(Owner))
    {
        return Controller->GetPawn();
    }
    return Cast<APawn>(Owner);
}

bool UAIPerceptionComponent::GetListenerView(FVector& OutEyes, FVector& OutFacing) const
{
    const APawn* Pawn = GetListenerPawn();
    if (!Pawn)
    {
        return false;
    }
    OutEyes = Pawn->GetPawnViewLocation();
    const auto* Controller = Cast<AController>(GetOwner());
    // A controlled listener looks where its controller aims, which can differ from the way the
    // pawn's body is turned. The outputs are written only when the answer is true.
    OutFacing = (Controller ? Controller->GetControlRotation() : Pawn->GetActorRotation()).Vector();
    return true;
}

// Merges one finding of a sense into the memory and queues a report when it is news. Nothing is
// broadcast here; ProcessStimuli does that at the end of the tick, so the senses can call this
// while they loop over listeners.
void UAIPerceptionComponent::RegisterStimulus(AActor* Source, const FAIStimulus& Stimulus)
{
    if (!Source || !IsSenseEnabled(Stimulus.Type))
    {
        return;
    }
    FActorPerceptionInfo* Info = FindInfo(Source);
    if (!Info)
    {
        // Failing to sense an actor that is not known is no news, and returning here avoids an
        // entry without stimuli.
        if (!Stimulus.WasSuccessfullySensed())
        {
            return;
        }
        PerceptualData.push_back({Source, {}});
        // Taken after the push, because growing the vector may move its elements.
        Info = &PerceptualData.back();
    }
    auto It = std::find_if(Info->LastSensedStimuli.begin(), Info->LastSensedStimuli.end(), [&Stimulus](const FAIStimulus& S) { return S.Type == Stimulus.Type; });
    // Worked out before the stored stimulus is overwritten, since it compares old with new. Sight
    // is reported when it flips between seen and lost; a sighting that goes on only refreshes the
    // stored location. Each noise is reported, even when the previous one from that actor is still
    // remembered.
    const bool bChanged = It == Info->LastSensedStimuli.end() ? Stimulus.WasSuccessfullySensed()
                                                              : It->WasSuccessfullySensed() != Stimulus.WasSuccessfullySensed() || Stimulus.Type == UAISense_Hearing::StaticClass();
    if (It == Info->LastSensedStimuli.end())
    {
        if (!Stimulus.WasSuccessfullySensed())
        {
            return;
        }
        Info->LastSensedStimuli.push_back(Stimulus);
    }
    else if (Stimulus.WasSuccessfullySensed())
    {
        *It = Stimulus;
    }
    else if (It->WasSuccessfullySensed())
    {
        // Lost: kept where it was last sensed, ageing from now.
        It->bSuccessfullySensed = false;
        // The full max age runs from the loss. With a max age of 5 seconds, a pawn watched for a
        // minute and then lost is remembered for about 5 seconds more.
        It->Age = 0.0f;
    }
    if (bChanged)
    {
        FAIStimulus Reported = Stimulus;
        if (It != Info->LastSensedStimuli.end() && !Stimulus.WasSuccessfullySensed())
        {
            Reported = *It;
        }
        Pending.emplace_back(Source, Reported);
    }
}

void UAIPerceptionComponent::AgeStimuli(float DeltaSeconds)
{
    // Forgotten actors are collected first and told after the sweep, so a handler that calls back
    // into this component does not change PerceptualData while it is being walked.
    std::vector<AActor*> Forgotten;
    for (FActorPerceptionInfo& Info : PerceptualData)
    {
        for (FAIStimulus& Stimulus : Info.LastSensedStimuli)
        {
            // A seen source stays fresh while it is seen; a heard noise ages from the moment it was heard.
            if (!Stimulus.WasSuccessfullySensed() || Stimulus.Type != UAISense_Sight::StaticClass())
            {
                Stimulus.Age += DeltaSeconds;
            }
        }
        std::erase_if(Info.LastSensedStimuli, [](const FAIStimulus& S) { return S.IsExpired(); });
        if (Info.LastSensedStimuli.empty())
        {
            if (AActor* Actor = Info.Target.Get())
            {
                Forgotten.push_back(Actor);
            }
        }
    }
    // Also drops entries whose actor no longer exists. These go without an event, as there is no
    // actor left to pass.
    std::erase_if(PerceptualData, [](const FActorPerceptionInfo& Info) { return Info.LastSensedStimuli.empty() || !Info.Target.Get(); });
    for (AActor* Actor : Forgotten)
    {
        // A report still queued for this actor would otherwise reach the handlers after they were
        // told it is forgotten.
        std::erase_if(Pending, [Actor](const auto& Entry) { return Entry.first.Get() == Actor; });
        OnTargetPerceptionForgotten.Broadcast(Actor);
    }
}

void UAIPerceptionComponent::ProcessStimuli()
{
    if (Pending.empty())
    {
        return;
    }
    // Handlers may register stimuli again: they queue behind this batch, whose buffers are kept for the next one.
    Processing.swap(Pending);
    Updated.clear();
    for (const auto& [Weak, Stimulus] : Processing)
    {
        // An actor may have gone since its stimulus was queued; its report is then skipped.
        if (AActor* Actor = Weak.Get())
        {
            OnTargetPerceptionUpdated.Broadcast(Actor, Stimulus);
            // An actor with several reports in one batch, such as a sighting and a noise, gets one
            // OnTargetPerceptionUpdated for each but appears once in the list for
            // OnPerceptionUpdated.
            if (std::find(Updated.begin(), Updated.end(), Actor) == Updated.end())
            {
                Updated.push_back(Actor);
            }
        }
    }
    Processing.clear();
    OnPerceptionUpdated.Broadcast(Updated);
}

void UAIPerceptionComponent::OnRegister()
{
    UActorComponent::OnRegister();
    const AActor* Owner = GetOwner();
    // Before the owner has begun play this does nothing and BeginPlay registers instead. It
    // matters for a component added to an actor already in play.
    UAIPerceptionSystem* System = Owner && Owner->HasActorBegunPlay() ? UAIPerceptionSystem::GetCurrent(this) : nullptr;
    if (System)
    {
        System->RegisterListener(*this);
    }
}

void UAIPerceptionComponent::Activate(bool bReset)
{
    const bool bWasActive = IsActive();
    UActorComponent::Activate(bReset);
    const AActor* Owner = GetOwner();
    UAIPerceptionSystem* System = Owner && Owner->HasActorBegunPlay() ? UAIPerceptionSystem::GetCurrent(this) : nullptr;
    // Comparing the state before and after the base call means only a real switch to active
    // registers; activating an active component changes nothing.
    if (System && !bWasActive && IsActive())
    {
        System->RegisterListener(*this);
    }
}

void UAIPerceptionComponent::Deactivate()
{
    const bool bWasActive = IsActive();
    UActorComponent::Deactivate();
    UAIPerceptionSystem* System = UAIPerceptionSystem::GetCurrent(this);
    if (System && bWasActive && !IsActive())
    {
        // The system's tick passes over the component from here on: its stimuli stop ageing and
        // queued reports wait. What it remembers is not cleared.
        System->UnregisterListener(*this);
    }
}

void UAIPerceptionComponent::OnUnregister()
{
    if (UAIPerceptionSystem* System = UAIPerceptionSystem::GetCurrent(this))
    {
        System->UnregisterListener(*this);
    }
    UActorComponent::OnUnregister();
}

void UAIPerceptionComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    if (UAIPerceptionSystem* System = UAIPerceptionSystem::GetCurrent(this))
    {
        System->RegisterListener(*this);
    }
}

void UAIPerceptionComponent::EndPlay(EEndPlayReason Reason)
{
    if (UAIPerceptionSystem* System = UAIPerceptionSystem::GetCurrent(this))
    {
        System->UnregisterListener(*this);
    }
    UActorComponent::EndPlay(Reason);
}

// --- the system ----------------------------------------------------------------------------------------------------

UAIPerceptionSystem* UAIPerceptionSystem::GetCurrent(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UAIPerceptionSystem>() : nullptr;
}

bool UAIPerceptionSystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const std::optional<FString> Configured = FConfigCache::Get().GetString(AISystemSection, "PerceptionSystemClassName", "Engine");
    const FString Wanted = Configured && !Configured->empty() ? ConfigUnquote(*Configured) : FString("/Script/AIModule.AIPerceptionSystem");
    // Only the class named in the config is created, so a game can put a derived system in place
    // of this one. Without a setting, or with an empty one, the name falls back to this class.
    return UTickableWorldSubsystem::ShouldCreateSubsystem(Outer) && GetClass()->GetConfigSection() == Wanted;
}

void UAIPerceptionSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UTickableWorldSubsystem::Initialize(Collection);
    if (const std::optional<int32> Traces = FConfigCache::Get().GetInt(AISystemSection, "MaxSightTracesPerFrame", "Engine"))
    {
        MaxSightTracesPerFrame = *Traces;
    }
    InstallMakeNoiseDelegate();
}

void UAIPerceptionSystem::MakeNoiseImpl(AActor* NoiseMaker, float Loudness, APawn* NoiseInstigator, const FVector& NoiseLocation, float MaxRange, FName Tag)
{
    // The context only serves to find the world. The actor that listeners will perceive is the
    // instigator, not the noise maker. With both null there is no world, and the report ends
    // there.
    const UObject* Context = NoiseMaker ? static_cast<const UObject*>(NoiseMaker) : NoiseInstigator;
    UAISense_Hearing::ReportNoiseEvent(Context, NoiseLocation, Loudness, NoiseInstigator, MaxRange, Tag);
}

void UAIPerceptionSystem::InstallMakeNoiseDelegate()
{
    std::vector<UClass*> Hearing;
    for (UClass* Class : UClass::GetAllClasses())
    {
        if (Class && Class->IsChildOf(UAISense_Hearing::StaticClass()) && !Class->HasAnyClassFlags(EClassFlags::Abstract))
        {
            Hearing.push_back(Class);
        }
    }
    // Base classes come first and more derived ones after them, so the delegate set by the most
    // derived hearing sense is the one set last.
    std::stable_sort(Hearing.begin(), Hearing.end(),
                     [](const UClass* A, const UClass* B) { return A->GetInheritanceDepth() < B->GetInheritanceDepth(); });
    for (UClass* Class : Hearing)
    {
        if (auto* Default = Cast<UAISense_Hearing>(Class->GetDefaultObject()))
        {
            Default->RegisterMakeNoiseDelegate();
        }
    }
}

void UAIPerceptionSystem::Deinitialize()
{
    for (UAISense* Sense : Senses)
    {
        if (Sense)
        {
            // The system made these senses itself, so it also gives them up when the world's
            // subsystem ends.
            Sense->MarkAsGarbage();
        }
    }
    Senses.clear();
    Listeners.clear();
    UTickableWorldSubsystem::Deinitialize();
}

void UAIPerceptionSystem::RegisterListener(UAIPerceptionComponent& Listener)
{
    // OnRegister, Activate and BeginPlay may each register the same component, so a second call
    // must not add it twice. The senses are told again in either case.
    if (std::find(Listeners.begin(), Listeners.end(), &Listener) == Listeners.end())
    {
        Listeners.emplace_back(&Listener);
    }
    UpdateListener(Listener);
}

void UAIPerceptionSystem::UnregisterListener(UAIPerceptionComponent& Listener)
{
    // Takes the chance to drop listeners that have died without unregistering.
    std::erase_if(Listeners, [&Listener](const auto& Each) { return Each.Get() == &Listener || !Each.Get(); });
    for (UAISense* Sense : Senses)
    {
        Sense->OnListenerChanged(*this);
    }
}

void UAIPerceptionSystem::UpdateListener(UAIPerceptionComponent& Listener)
{
    for (const UAISenseConfig* Config : Listener.GetSensesConfig())
    {
        // A sense comes into being when the first listener with a config for it arrives; a world
        // where no one listens for noises runs no hearing sense.
        if (UAISense* Sense = Config ? GetOrMakeSense(Config->GetSenseImplementation()) : nullptr)
        {
            Sense->OnListenerChanged(*this);
        }
    }
}

std::vector<UAIPerceptionComponent*> UAIPerceptionSystem::GetListeners() const
{
    std::vector<UAIPerceptionComponent*> Out;
    GetListeners(Out);
    return Out;
}

void UAIPerceptionSystem::GetListeners(std::vector<UAIPerceptionComponent*>& Out) const
{
    // Clearing keeps the buffer's capacity, so a caller that passes the same vector each tick
    // stops allocating once it is large enough.
    Out.clear();
    for (const auto& Listener : Listeners)
    {
        if (UAIPerceptionComponent* Alive = Listener.Get())
        {
            Out.push_back(Alive);
        }
    }
}

std::vector<APawn*> UAIPerceptionSystem::GetSources() const
{
    std::vector<APawn*> Out;
    GetSources(Out);
    return Out;
}

void UAIPerceptionSystem::GetSources(std::vector<APawn*>& Out) const
{
    Out.clear();
    if (const UWorld* World = GetWorld())
    {
        World->ForEachActor<APawn>([&Out](APawn* Pawn) {
            // Every pawn in play is a possible source, listeners' own pawns included; the sight
            // sense skips a listener's own pawn itself.
            if (Pawn->HasActorBegunPlay())
            {
                Out.push_back(Pawn);
            }
        });
    }
}

UAISense* UAIPerceptionSystem::GetSense(const UClass* SenseClass) const
{
    for (UAISense* Sense : Senses)
    {
        // A game's sense that derives from the engine's serves it.
        if (Sense && SenseClass && Sense->GetClass()->IsChildOf(SenseClass))
        {
            return Sense;
        }
    }
    return nullptr;
}

UAISense* UAIPerceptionSystem::GetOrMakeSense(const UClass* SenseClass)
{
    if (UAISense* Found = GetSense(SenseClass))
    {
        return Found;
    }
    // An abstract class or one that is no sense gives null, which UpdateListener skips.
    if (!SenseClass || !SenseClass->IsChildOf(UAISense::StaticClass()) || SenseClass->HasAnyClassFlags(EClassFlags::Abstract))
    {
        return nullptr;
    }
    auto* Sense = Cast<UAISense>(NewObject<UObject>(this, const_cast<UClass*>(SenseClass)));
    if (Sense)
    {
        Senses.push_back(Sense);
    }
    return Sense;
}

std::vector<UAIPerceptionSystem::FNoise> UAIPerceptionSystem::TakeNoises()
{
    std::vector<FNoise> Taken;
    // The swap empties the queue, so the first sense to take the noises gets all of them and none
    // is handled twice.
    Taken.swap(Noises);
    return Taken;
}

void UAIPerceptionSystem::Tick(float DeltaTime)
{
    LastDeltaTime = DeltaTime;
    GetListeners(TickListeners);
    for (UAIPerceptionComponent* Listener : TickListeners)
    {
        // Ageing comes before the senses, so a stimulus registered in this tick is not aged by
        // this tick's time.
        Listener->AgeStimuli(DeltaTime);
    }
    // A copy, so that a sense made while the others update cannot disturb this loop. It is first
    // updated on the next tick.
    TickSenses.assign(Senses.begin(), Senses.end());
    for (UAISense* Sense : TickSenses)
    {
        Sense->Update(*this);
    }
    // Noises no sense took are not kept for later.
    Noises.clear();
    // Read again, because handlers of the forgotten event may have added or removed listeners
    // since the first loop.
    GetListeners(TickListeners);
    for (UAIPerceptionComponent* Listener : TickListeners)
    {
        Listener->ProcessStimuli();
    }
}

// --- sight ---------------------------------------------------------------------------------------------------------

namespace
{
// Appends the actors attached below the actor, and below those, to the caller's buffer: once it has grown, no
// allocation (AActor::GetAttachedActors makes a list of its own each time).
void AppendAttachedActors(const AActor& Root, std::vector<AActor*>& Out)
{
    const size_t First = Out.size();
    const AActor* Walked = &Root;
    // Out doubles as the queue of a breadth-first walk that starts at First, so earlier entries
    // are left alone. A pawn holding a rifle with a scope attached: the pawn adds the rifle, the
    // rifle adds the scope, the scope adds nothing and the walk ends. It goes by index because
    // appending may move the buffer.
    for (size_t Next = First; Walked; Walked = Next < Out.size() ? Out[Next++] : nullptr)
    {
        Walked->ForEachComponent<USceneComponent>([&Out, First, Walked, &Root](const USceneComponent* Scene) {
            for (USceneComponent* Child : Scene->GetAttachChildren())
            {
                AActor* ChildOwner = Child ? Child->GetOwner() : nullptr;
                // Only an actor attached by its root component counts. A child owned by the walked
                // actor is just one of its own parts, and the search for duplicates keeps a loop
                // of attachments from running forever.
                if (ChildOwner && ChildOwner != Walked && ChildOwner != &Root && ChildOwner->GetRootComponent() == Child &&
                    std::find(Out.begin() + std::ptrdiff_t(First), Out.end(), ChildOwner) == Out.end())
                {
                    Out.push_back(ChildOwner);
                }
            }
        });
    }
}
} // namespace

// Tests each listener against each source: first range and view cone, which are cheap, then a line
// trace, which a budget limits per update. When the budget runs out, the next update goes on at
// the pair that was left.
void UAISense_Sight::Update(UAIPerceptionSystem& System)
{
    TracesLastUpdate = 0;
    UWorld* World = System.GetWorld();
    System.GetListeners(Listeners);
    System.GetSources(Sources);
    const size_t Pairs = Listeners.size() * Sources.size();
    if (!World || Pairs == 0)
    {
        return;
    }
    const int32 Budget = System.MaxSightTracesPerFrame;
    // Pawns and listeners come and go between updates, so the saved position may lie past the end.
    // Pairs is not 0 here, thanks to the return above.
    NextPair %= Pairs;
    SourceParts.clear();
    SourcePartsOf.assign(Sources.size(), FPartsRange{});
    // The parts are gathered only for the pairs that come to a trace, which may first happen long after the crowd is
    // seen: room for a few a pawn is made with the lists of pawns, so that a later first trace allocates nothing.
    constexpr size_t PartsRoomPerPawn = 2;
    constexpr size_t ListenerPartsRoom = 8;
    if (SourceParts.capacity() < PartsRoomPerPawn * Sources.size())
    {
        SourceParts.reserve(PartsRoomPerPawn * Sources.size());
    }
    if (ListenerParts.capacity() < ListenerPartsRoom)
    {
        ListenerParts.reserve(ListenerPartsRoom);
    }
    // What depends on the listener alone is read once per run of its pairs: the update changes none of it.
    UAIPerceptionComponent* CachedListener = nullptr;
    const UAISenseConfig_Sight* Config = nullptr;
    APawn* ListenerPawn = nullptr;
    bool bListens = false;
    bool bListenerPartsRead = false;
    FVector Eyes;
    FVector Facing;
    FVector From;
    double CosHalfAngle = 1.0;
    for (size_t Looked = 0; Looked < Pairs; ++Looked)
    {
        // Pairs are numbered listener by listener. With 2 listeners and 3 sources, pair 4 is
        // listener 1 (4 / 3) and source 1 (4 % 3). Starting at 4 the order is 4, 5, 0, 1, 2, 3, so
        // listener 1 is read twice, once at each end.
        const size_t Pair = (NextPair + Looked) % Pairs;
        UAIPerceptionComponent* Listener = Listeners[Pair / Sources.size()];
        APawn* Source = Sources[Pair % Sources.size()];
        if (Listener != CachedListener)
        {
            CachedListener = Listener;
            Config = Cast<UAISenseConfig_Sight>(Listener->GetSenseConfig(UAISense_Sight::StaticClass()));
            ListenerPawn = Listener->GetListenerPawn();
            // GetListenerView succeeds only with a pawn, so bListens also promises that
            // ListenerPawn can be used below.
            bListens = Config && Listener->IsSenseEnabled(UAISense_Sight::StaticClass()) && Listener->GetListenerView(Eyes, Facing);
            if (bListens)
            {
                Facing = Facing.GetSafeNormal();
                From = ListenerPawn->GetActorLocation();
                bListenerPartsRead = false;
                // The angle is measured from the facing to one side: 60 degrees gives a cosine of
                // 0.5 and a cone 120 degrees wide in total.
                CosHalfAngle = std::cos(double(Config->PeripheralVisionAngleDegrees) * 3.14159265358979323846 / 180.0);
            }
        }
        if (!bListens || Source == ListenerPawn)
        {
            continue;
        }
        const FActorPerceptionInfo* Known = Listener->FindActorPerceptionInfo(Source);
        const FAIStimulus* Was = Known ? Known->Find(UAISense_Sight::StaticClass()) : nullptr;
        // Copied out now, because RegisterStimulus below may grow the list that Known and Was
        // point into.
        const bool bWasSeen = Was && Was->WasSuccessfullySensed();
        const FVector Target = Source->GetActorLocation();
        // The two radii keep a pawn at the edge from flickering. With a sight radius of 1000 and a
        // lose radius of 1200, a pawn at 1100 is not noticed when new but stays seen if it already
        // was.
        const double Radius = bWasSeen ? Config->LoseSightRadius : Config->SightRadius;
        const FVector ToTarget = Target - From;
        const double Distance = ToTarget.Size();
        // At nearly no distance there is no direction to divide out, so the source counts as
        // inside the cone. The small tolerance keeps rounding from shutting out a source exactly
        // on the cone's edge.
        bool bSeen = Distance <= Radius && (Distance < 1e-4 || Facing.Dot(ToTarget / Distance) >= CosHalfAngle - 1e-9);
        if (bSeen)
        {
            // A budget of 0 or less means no limit. With a budget of 2 and five pairs that all
            // need a trace, this update traces pairs 0 and 1 and stops; the next one starts at
            // pair 2. Pairs not reached keep their last state until then.
            if (Budget > 0 && TracesLastUpdate >= Budget)
            {
                NextPair = Pair;
                return;
            }
            ++TracesLastUpdate;
            FCollisionQueryParams Params;
            Params.AddIgnoredActor(ListenerPawn);
            Params.AddIgnoredActor(Source);
            // A pawn's own weapons, raised before its eyes or carried by the target, hide nothing.
            if (!bListenerPartsRead)
            {
                bListenerPartsRead = true;
                ListenerParts.clear();
                AppendAttachedActors(*ListenerPawn, ListenerParts);
            }
            for (const AActor* Part : ListenerParts)
            {
                Params.AddIgnoredActor(Part);
            }
            FPartsRange& SourcePartsRange = SourcePartsOf[Pair % Sources.size()];
            // Gathered once per source and update, however many listeners look at it. The range
            // holds indices into SourceParts, which stay right when that vector grows.
            if (SourcePartsRange.Begin == FPartsRange::Unread)
            {
                SourcePartsRange.Begin = SourceParts.size();
                AppendAttachedActors(*Source, SourceParts);
                SourcePartsRange.End = SourceParts.size();
            }
            for (size_t Part = SourcePartsRange.Begin; Part < SourcePartsRange.End; ++Part)
            {
                Params.AddIgnoredActor(SourceParts[Part]);
            }
            // The trace runs from the eyes to the source's actor location and answers true when
            // something blocks it, hence the negation.
            bSeen = !World->LineTraceTestByChannel(Eyes, Target, ECollisionChannel::ECC_Visibility, Params);
        }
        // A source that is seen is registered again each time to refresh its location, and one
        // just lost is registered once as a failure. A pair that was unseen and still is leaves no
        // trace in the listener.
        if (bSeen || bWasSeen)
        {
            FAIStimulus Stimulus;
            Stimulus.Type = UAISense_Sight::StaticClass();
            // When the source has just been lost, RegisterStimulus does not take this location but
            // keeps the one from the last sighting.
            Stimulus.StimulusLocation = Target;
            Stimulus.ReceiverLocation = Eyes;
            Stimulus.Strength = 1.0f;
            Stimulus.ExpirationAge = Config->GetMaxAge();
            Stimulus.bSuccessfullySensed = bSeen;
            Listener->RegisterStimulus(Source, Stimulus);
        }
    }
    NextPair = (NextPair + Pairs) % Pairs;
}

// --- hearing -------------------------------------------------------------------------------------------------------

namespace
{
// One list for the whole process, shared by all worlds and made on first use.
std::vector<FAINoiseEvent>& RecordedNoises()
{
    static std::vector<FAINoiseEvent> Recorded;
    return Recorded;
}
} // namespace

void UAISense_Hearing::ReportNoiseEvent(const UObject* WorldContextObject, const FVector& NoiseLocation, float Loudness, AActor* Instigator, float MaxRange,
                                        FName Tag)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (!World)
    {
        return;
    }
    std::vector<FAINoiseEvent>& Recorded = RecordedNoises();
    // The record is bounded: when full, the oldest event makes room for the new one.
    if (Recorded.size() >= MaxRecordedEvents)
    {
        Recorded.erase(Recorded.begin());
    }
    Recorded.push_back({World, NoiseLocation, Loudness, Instigator, MaxRange, Tag});
    UPawnSensingComponent::NoteNoise(Recorded.back());
    // The record and the pawn sensing components get the noise even in a world without a
    // perception system.
    if (UAIPerceptionSystem* System = UAIPerceptionSystem::GetCurrent(World))
    {
        System->OnNoise({NoiseLocation, Loudness, Instigator, MaxRange, Tag});
    }
}

void UAISense_Hearing::RegisterMakeNoiseDelegate() { AActor::SetMakeNoiseDelegate(FMakeNoiseDelegate::CreateStatic(&UAIPerceptionSystem::MakeNoiseImpl)); }

const std::vector<FAINoiseEvent>& UAISense_Hearing::GetReportedEvents() { return RecordedNoises(); }

void UAISense_Hearing::ClearReportedEvents() { RecordedNoises().clear(); }

void UAISense_Hearing::Update(UAIPerceptionSystem& System)
{
    // Taken before looking for listeners, so noises made while no one listens are gone rather than
    // heard later.
    const std::vector<UAIPerceptionSystem::FNoise> Noises = System.TakeNoises();
    if (Noises.empty())
    {
        return;
    }
    for (UAIPerceptionComponent* Listener : System.GetListeners())
    {
        const auto* Config = Cast<UAISenseConfig_Hearing>(Listener->GetSenseConfig(UAISense_Hearing::StaticClass()));
        const APawn* Pawn = Listener->GetListenerPawn();
        if (!Config || !Pawn || !Listener->IsSenseEnabled(UAISense_Hearing::StaticClass()))
        {
            continue;
        }
        for (const UAIPerceptionSystem::FNoise& Noise : Noises)
        {
            AActor* Source = Noise.Instigator.Get();
            // Loudness scales the range and a MaxRange above 0 caps it. A hearing range of 1000 at
            // loudness 2 gives 2000, and a MaxRange of 1500 brings that down to 1500; at loudness
            // 0.5 it is 500, which the cap leaves alone.
            double Range = double(Config->HearingRange) * Noise.Loudness;
            if (Noise.MaxRange > 0.0f)
            {
                Range = std::min(Range, double(Noise.MaxRange));
            }
            // A noise without an instigator, or whose instigator is gone, has no actor to remember
            // it under and is heard by no one. A listener does not hear its own pawn, and a noise
            // exactly at the range is still heard.
            if (!Source || Source == Pawn || FVector::Dist(Pawn->GetActorLocation(), Noise.Location) > Range)
            {
                continue;
            }
            FAIStimulus Stimulus;
            Stimulus.Type = UAISense_Hearing::StaticClass();
            Stimulus.StimulusLocation = Noise.Location;
            Stimulus.ReceiverLocation = Pawn->GetActorLocation();
            // The loudness as reported, not weakened by distance.
            Stimulus.Strength = Noise.Loudness;
            Stimulus.ExpirationAge = Config->GetMaxAge();
            Stimulus.Tag = Noise.Tag;
            Stimulus.bSuccessfullySensed = true;
            // Two noises by one actor in the same update are both reported, but only the later one
            // stays in the listener's memory.
            Listener->RegisterStimulus(Source, Stimulus);
        }
    }
}

/*
 * Turns the player's hits on animals and civilians, and risky thefts, into a timed alarm, and
 * decides when reactions and their voice lines are held back. Combat callbacks and AI events lead
 * to RaiseAlarm or OnItemStolen, which prepare nearby stubs, call police if nobody else responds,
 * and then start the alarm. Until it ends, the alarm keeps reporting its tag to the player's stub,
 * and a running alarm blocks a new one. Tick caches the alert stage and the player's combat state
 * for the reaction conditions.
 */
#include "AI/Reactions/QuillstoneAIReactionsController.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/CombatComponentBase.h"
#include "Court/CourtSubsystem.h"
#include "Creatures/CreatureInterface.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "GameplayVisibilitySubsystem.h"
#include "GuardAreaInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIEvent.h"
#include "Achievements/VantrelAchievementTags.h"
#include "OstraAIPayloads.h"
#include "OstraAISettings.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Police/PoliceSettings.h"
#include "Police/PoliceSystem.h"
#include "PopulationTags.h"
#include "QuestSystemInterface.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelAIStub.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UQuillstoneAIReactionsController, "Quillstone")

namespace
{
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Situation_Player_HitCivilian, "OstraAI.Situation.Player.HitCivilian");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Situation_Player_HitAnimal, "OstraAI.Situation.Player.HitAnimal");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Situation_Player_StoleItem, "OstraAI.Situation.Player.StoleItem");

// The priority of the game's reaction voice sets.
constexpr int32 ReactionVoiceSetPriority = 3;
// A running reaction's rank when none runs: every entry outranks it.
constexpr int32 NoRunningReactionPriority = -1000;
} // namespace

UQuillstoneAIReactionsController* UQuillstoneAIReactionsController::Get()
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // Also null when the subsystem runs a controller of a different class, so callers have to test
    // the result.
    return AI ? Cast<UQuillstoneAIReactionsController>(AI->GetReactionsController()) : nullptr;
}

// The controller depends on being created with the AI subsystem as its outer object; with another
// outer, the methods that ask for the AI find none.
UOstraAISubsystem* UQuillstoneAIReactionsController::GetAI() const { return Cast<UOstraAISubsystem>(GetOuter()); }

double UQuillstoneAIReactionsController::Now() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

void UQuillstoneAIReactionsController::Initialize()
{
    Super::Initialize();
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    CinematicSubsystem = World->GetSubsystem<UCinematicSubsystem>();
    if (UGameInstance* GameInstance = World->GetGameInstance())
    {
        GameplayVisibilitySubsystem = GameInstance->GetSubsystem<UGameplayVisibilitySubsystem>();
    }
}

void UQuillstoneAIReactionsController::Deinitialize()
{
    Super::Deinitialize();
    if (UWorld* World = GetWorld(); World && IsAlarmRunning())
    {
        World->GetTimerManager().ClearTimer(AlarmReportTimer);
        World->GetTimerManager().ClearTimer(AlarmEndTimer);
    }
    AlarmReportTimer.Invalidate();
    AlarmEndTimer.Invalidate();
    // Unbinds from the component that was bound in OnPlayerStubInitialized, not from the current
    // pawn's, which may be a different one.
    if (UCombatComponentBase* Combat = PlayerCombatComponent.Get(); Combat && PlayerHitDetectedHandle.IsValid())
    {
        Combat->Events.OnCreatureHit.Remove(PlayerHitDetectedHandle);
    }
    PlayerHitDetectedHandle.Reset();
    PlayerCombatComponent.Reset();
}

void UQuillstoneAIReactionsController::Tick(float DeltaSeconds)
{
    const UCourtSubsystem* Court = GetSubsystem<UCourtSubsystem>(this);
    // Without a court subsystem the stage counts as High, so conditions that need a high alert
    // pass there.
    CachedAlertStage = Court ? Court->GetAlertStage() : EAlertStage::High;
    const UOstraAISubsystem* AI = GetAI();
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    bCachedPlayerInCombat = Player && Player->IsInCombat();
    // Runs after the caching, so whatever the base tick evaluates sees this frame's values.
    Super::Tick(DeltaSeconds);
}

void UQuillstoneAIReactionsController::OnPlayerStubInitialized(UOstraAIStub* Stub)
{
    Super::OnPlayerStubInitialized(Stub);
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    // The handle test keeps the binding single when the player stub is initialised again.
    if (UCombatComponentBase* Combat = Pawn ? Pawn->FindComponentByClass<UCombatComponentBase>() : nullptr; Combat && !PlayerHitDetectedHandle.IsValid())
    {
        PlayerHitDetectedHandle = Combat->Events.OnCreatureHit.AddUObject(this, &UQuillstoneAIReactionsController::OnHitDetected);
        PlayerCombatComponent = Combat;
    }
    // The creature types that count as animals in OnHitDetected; a hit on a type outside the set
    // raises no alarm. Pets and horses are in it as well as livestock.
    for (const char* Type : {"Pig", "Cat", "Hen", "Hatchling", "Dog", "Horse", "Cow", "Rooster", "Sheep", "Goat", "GoatFemale"})
    {
        AnimalCreatureTypes.insert(FName(Type));
    }
}

UCinematicSubsystem* UQuillstoneAIReactionsController::GetCinematics() const
{
    // The AI may initialise before the world's cinematic service: the first ask after it exists finds it.
    if (!CinematicSubsystem.IsValid())
    {
        const UWorld* World = GetWorld();
        CinematicSubsystem = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    }
    return CinematicSubsystem.Get();
}

bool UQuillstoneAIReactionsController::AreReactionsSuppressed() const
{
    if (const UCinematicSubsystem* Cinematics = GetCinematics(); Cinematics && Cinematics->IsDialogueActive())
    {
        return true;
    }
    const UGameplayVisibilitySubsystem* Visibility = GameplayVisibilitySubsystem.Get();
    // A missing visibility service does not hold reactions back; only a service that reports
    // gameplay as hidden does.
    return Visibility && !Visibility->IsGameplayVisible();
}

bool UQuillstoneAIReactionsController::IsStubInDialogue(const UOstraAIStub* Stub) const
{
    const auto* Character = Stub ? Cast<ACinematicCharacter>(Stub->GetPawn()) : nullptr;
    const UCinematicSubsystem* Cinematics = GetCinematics();
    // Only pawns that are cinematic characters can be in a dialogue here; for other stubs the
    // answer is no.
    return Character && Cinematics && Cinematics->IsCharacterInAnyDialogue(Character);
}

bool UQuillstoneAIReactionsController::IsSituationBlocked(const UOstraAIStub* Stub, const FGameplayTag& Situation) const
{
    const auto* Abilities = Stub ? Cast<IAbilitySystemInterface>(Stub->GetPawn()) : nullptr;
    // A pawn still playing its spawn montage is blocked for each situation alike. Otherwise the
    // base class decides.
    if (const UAbilitySystemComponent* AbilitySystem = Abilities ? Abilities->GetAbilitySystemComponent() : nullptr;
        AbilitySystem && AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_PlayingSpawnMontage))
    {
        return true;
    }
    return Super::IsSituationBlocked(Stub, Situation);
}

void UQuillstoneAIReactionsController::RequestVoiceSet(UOstraAIStub* Stub, const FGameplayTag& VoiceSetTag, bool bLimitByConfig,
                                                       TDelegate<void()> OnFinished)
{
    if (!VoiceSetTag.IsValid() || !Stub)
    {
        return;
    }
    // Only a definition of this type can switch reaction voices off; a stub with another
    // definition, or none, goes on.
    if (const auto* Definition = Cast<UVantrelNPCDefinition>(Stub->GetNPCDefinition()); Definition && !Definition->bEnableReactionsVO)
    {
        return;
    }
    const double Time = Now();
    if (bLimitByConfig)
    {
        // Without a loaded configuration the class defaults limit the request, as an empty configuration would.
        const UOstraAIProjectReactionsConfig* Config = LoadedReactionsConfig ? LoadedReactionsConfig : GetDefault<UOstraAIProjectReactionsConfig>();
        int32 Limit = Config->DefaultSimultaneousVoiceSetLimits;
        float Window = Config->DefaultMinTimeBetweenStartingSameVoiceSet;
        if (const auto Override = Config->VoiceSetOverrides.find(VoiceSetTag); Override != Config->VoiceSetOverrides.end())
        {
            // An override replaces both values together, so neither default applies to that tag
            // any more.
            Limit = Override->second.SimultaneousLimit;
            Window = Override->second.MinTimeBetweenStartingSame;
        }
        // A limit below 1 silences the tag altogether.
        if (Limit < 1)
        {
            return;
        }
        std::vector<double>& Starts = VoiceSetStartTimes[VoiceSetTag];
        // Keeps only the starts that still lie inside the window. With a window of 10, a limit of
        // 2 and starts at 3 and 8, a request at time 13 drops the first (13 - 3 = 10) and keeps
        // the second; one start is below the limit, so the request goes on.
        std::erase_if(Starts, [Time, Window](double Start) { return Time - Start >= Window; });
        if (int32(Starts.size()) >= Limit)
        {
            return;
        }
    }
    auto* Character = Cast<ACinematicCharacter>(Stub->GetPawn());
    UCinematicSubsystem* Cinematics = GetCinematics();
    if (!Character)
    {
        return;
    }
    const bool bStarted = Cinematics && Cinematics->StartVoiceTagDialogue(Character, VoiceSetTag, OnFinished, ReactionVoiceSetPriority);
    // Only a dialogue that really started uses up the limit, so failed attempts do not block later
    // ones. Starts requested without the limit are not recorded and do not count against limited
    // requests.
    if (bStarted && bLimitByConfig)
    {
        VoiceSetStartTimes[VoiceSetTag].push_back(Time);
    }
    else if (!bStarted)
    {
        // No dialogue took the request, so the callback is run here to let the caller go on. The
        // earlier returns do not run it, so a caller cannot count on it after a refused request.
        OnFinished.ExecuteIfBound();
    }
}

void UQuillstoneAIReactionsController::OnHitDetected(UOstraAIStub* AIStub, AActor* Target)
{
    // The alarm test comes first: repeated hits during a running alarm do no further work.
    if (IsAlarmRunning() || !AIStub || AIStub->GetStubId() != 1)
    {
        return;
    }
    const auto* Creature = Cast<ICreatureInterface>(Target);
    const FName Type = Creature ? Creature->GetCreatureType() : NAME_None;
    // A target that is no creature has the type None and never reaches the lookup.
    if (!Type.IsNone() && AnimalCreatureTypes.count(Type) > 0)
    {
        RaiseAlarm(AIStub, TAG_OstraAI_Event_Alarm_HitAnimal);
    }
}

void UQuillstoneAIReactionsController::OnEvent(const FOstraAIEvent& Event)
{
    if (Event.EventTag == TAG_OstraAI_Event_Item_Stolen)
    {
        OnItemStolen(Event);
    }
    else if (Event.EventTag == TAG_OstraAI_Event_SensedListUpdated)
    {
        OnChaserSensedListUpdated(Event.Recipient.Get());
    }
    else if (Event.EventTag == TAG_OstraAI_Event_AttackHit)
    {
        const UOstraAISubsystem* AI = GetAI();
        UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
        const FOstraAI_AttackHit_Payload* Hit = GetAttackHitPayload(Event.Payload);
        const UOstraAIStub* Target = Hit ? Hit->Target.Get() : nullptr;
        // Target is null whenever the payload is, so testing it first protects the access to Hit.
        // Civilians that belong to a transport do not raise this alarm.
        if (Player && Target && Hit->Attacker.Get() == Player && Target->HasTag(TAG_OstraAI_Def_IsCivilian) && !Target->HasTag(TAG_OstraAI_Transport))
        {
            RaiseAlarm(Player, TAG_OstraAI_Event_Alarm_HitCivilian);
        }
    }
    else if (Event.EventTag == TAG_OstraAI_QuestInteraction_Started)
    {
        OnQuestInteractionStarted();
    }
    // The base class receives each event, including those handled above, and after this class has
    // acted on them.
    Super::OnEvent(Event);
}

void UQuillstoneAIReactionsController::OnChaserSensedListUpdated(UOstraAIStub* Recipient)
{
    // Only the game's kinds of agent know their community objects; any other recipient is left alone.
    auto* Chaser = Cast<UVantrelAIStub>(Recipient);
    if (!Chaser || !Chaser->HasTag(TAG_OstraAI_Flag_ChasingPlayer))
    {
        return;
    }
    // A chaser that is using its community object again no longer counts as chasing: it loses the
    // flag, and the alarm is not restarted for it.
    if (Chaser->IsUsingCurrentCommunityObject())
    {
        Chaser->RemoveTag(TAG_OstraAI_Flag_ChasingPlayer);
        return;
    }
    UOstraAISubsystem* AI = GetAI();
    UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    const UOstraAIBoard* Board = Chaser->GetAIBoard();
    // The path test comes last, so it runs only for a chaser that senses the player.
    if (Player && Board && Board->HasSensedObject(Player) && AI->TestCombatPathBetweenActors(Chaser, Player, ChaseRestartPathLength, false, FName("ChasingPlayer")))
    {
        // Repeats the alarm that set off the chase. StartAlarm does nothing while one is running,
        // so this takes effect only after the previous alarm has ended.
        StartAlarm(LastAlarmTag);
    }
}

void UQuillstoneAIReactionsController::OnItemStolen(const FOstraAIEvent& Event)
{
    if (IsAlarmRunning())
    {
        return;
    }
    const auto* Stolen = Event.Payload.GetPtr<FOstraAI_ItemStolen_Payload>();
    // An event without the expected payload counts as a theft without risk and without extra
    // police.
    const bool bAtRiskOfPunishment = Stolen && Stolen->bAtRiskOfPunishment;
    const bool bAllowExtraPolice = Stolen && Stolen->bAllowExtraPoliceSpawning;
    const UOstraAISituationProcessor* Processor = FindProcessor(TAG_OstraAI_Situation_Player_StoleItem);
    // Without a processor for thefts nothing happens at all, not even the achievement count below.
    if (!Processor)
    {
        return;
    }
    const UOstraAISubsystem* AI = GetAI();
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    // Only a risky theft outside combat raises the alarm. A theft without risk, or one made during
    // combat, goes on to the achievement counter instead, so a theft never does both.
    if (bAtRiskOfPunishment && !(Player && Player->IsInCombat()))
    {
        AlertNearbyStubs(*Processor, TAG_OstraAI_Event_Alarm_ItemStolen, bAllowExtraPolice);
        StartAlarm(TAG_OstraAI_Event_Alarm_ItemStolen);
        return;
    }
    const UQuestSystemInterface* Quests = GetSubsystem<UQuestSystemInterface>(this);
    if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
    {
        Facts->AddToFactInt(TAG_System_Achievement_StickyHands, 1);
    }
}

void UQuillstoneAIReactionsController::RaiseAlarm(UOstraAIStub* PlayerStub, const FGameplayTag& AlarmTag)
{
    if (IsAlarmRunning())
    {
        return;
    }
    // Two kinds of alarm come through here, and a tag other than HitAnimal is looked up as a hit
    // on a civilian.
    const bool bHitAnimal = AlarmTag == TAG_OstraAI_Event_Alarm_HitAnimal;
    const UOstraAISituationProcessor* Processor =
        FindProcessor(bHitAnimal ? TAG_OstraAI_Situation_Player_HitAnimal : TAG_OstraAI_Situation_Player_HitCivilian);
    // Hitting an animal needs a player at risk of punishment; hitting a civilian raises the alarm
    // even without that risk.
    if (!Processor || (!(PlayerStub && PlayerStub->IsAtRiskOfPunishment()) && AlarmTag != TAG_OstraAI_Event_Alarm_HitCivilian))
    {
        return;
    }
    AlertNearbyStubs(*Processor, AlarmTag, PlayerStub && PlayerStub->IsExtraPoliceSpawningAllowed());
    StartAlarm(AlarmTag);
}

void UQuillstoneAIReactionsController::AlertNearbyStubs(const UOstraAISituationProcessor& Processor, const FGameplayTag& AlarmTag, bool bExtraPolice)
{
    UOstraAISubsystem* AI = GetAI();
    UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    if (!Player)
    {
        return;
    }
    const UPoliceSettings* Police = UPoliceSettings::Get();
    const FVector PlayerLocation = Player->GetStubLocation();
    std::vector<UOstraAIStub*> Nearby;
    AI->GetStubsInRange(PlayerLocation, Police->GuardSearchRange, Nearby);
    const bool bStolen = AlarmTag == TAG_OstraAI_Event_Alarm_ItemStolen;
    // Starts from the permission: if extra police are not allowed this is false from the outset,
    // and since the loop only ever clears it, no squad can be spawned.
    bool bNoResponder = bExtraPolice;
    for (UOstraAIStub* Stub : Nearby)
    {
        // A second limit on height alone keeps out stubs on other levels: with a vertical range of
        // 300, one standing 400 above the player is skipped even if it lies within
        // GuardSearchRange.
        if (!Stub || std::abs(Stub->GetStubLocation().Z - PlayerLocation.Z) > Police->GuardSearchVerticalRange)
        {
            continue;
        }
        UOstraAIBoard* Board = Stub->GetAIBoard();
        if (bStolen && Board)
        {
            const auto* Area = Cast<IGuardAreaInterface>(Board->Combat.GuardArea.Get());
            // Applies to thefts inside the stub's own guard area, if that area defends its goods.
            // Civilians and stubs friendly to the player do not join in.
            if (Area && Area->ShouldAggroMembersWhenStealingIsNoticed() && Area->IsInside(PlayerLocation) && !Stub->HasTag(TAG_OstraAI_Def_IsCivilian) &&
                !Stub->IsFriendlyTowardsPlayer())
            {
                if (UOstraAIFactionsController* Factions = AI->GetFactionsController())
                {
                    Factions->BP_SetAttitude(Stub, Player, EOstraAIAttitude::Hostile, true);
                }
                Board->BP_AddHostile(Player);
                // The guard is sent straight into combat without waiting for a reaction, which is
                // why its registered reactions are skipped below and it already counts as a
                // responder.
                Board->AddTag(TAG_OstraAI_Flag_ForceCombat);
                bNoResponder = false;
                continue;
            }
        }
        if (const auto Registered = Processor.RegisteredReactions.find(Stub); Registered != Processor.RegisteredReactions.end() && Board)
        {
            const FOstraAIRunningReactionContext* Running = Board->GetRunningReaction();
            // An idle stub gets the low rank, so its registered entries can count.
            const int32 RunningPriority = Running && Running->HandledSituations ? Running->HandledSituations->Priority : NoRunningReactionPriority;
            const std::vector<const FOstraAIHandledSituations*>& Entries = Registered->second.HandledSituations;
            // One higher entry is enough to have them all looked at: with a running priority of 5
            // and entries of 3 and 7, the 7 outranks it and the loop below then reads the 3 as
            // well.
            const bool bOutranks = std::any_of(Entries.begin(), Entries.end(), [RunningPriority](const FOstraAIHandledSituations* Entry) {
                return Entry && Entry->Priority > RunningPriority;
            });
            for (const FOstraAIHandledSituations* Entry : bOutranks ? Entries : std::vector<const FOstraAIHandledSituations*>())
            {
                const auto* Reaction = Entry ? Entry->Reaction.GetPtr<FOstraAIParams_Reaction>() : nullptr;
                const FName Name = Reaction ? Reaction->GetReactionName() : NAME_None;
                // The reaction is not started here. Its name only tells whether the stub will take
                // action against the player: turning hostile or giving chase each makes a squad
                // unnecessary, and the hostile one also forces combat.
                if (Name == FName("Reaction_SetInstigatorAsHostile"))
                {
                    Board->AddTag(TAG_OstraAI_Flag_ForceCombat);
                    bNoResponder = false;
                }
                else if (Name == FName("Reaction_ChaseAndCatch"))
                {
                    bNoResponder = false;
                }
            }
        }
        // A police stub in range is a responder whatever it is registered for.
        if (Stub->HasTag(TAG_OstraAI_Def_IsPolice))
        {
            bNoResponder = false;
        }
    }
    const UWorld* World = GetWorld();
    // The condition covers both the world and the flag, so the police system is fetched only when
    // nobody nearby responds.
    if (UPoliceSystem* PoliceSystem = World && bNoResponder ? World->GetSubsystem<UPoliceSystem>() : nullptr)
    {
        PoliceSystem->SpawnPoliceSquad();
    }
}

void UQuillstoneAIReactionsController::StartAlarm(const FGameplayTag& AlarmTag)
{
    UWorld* World = GetWorld();
    // A second call neither restarts the timers nor changes the tag, so a running alarm keeps its
    // kind and its remaining time.
    if (IsAlarmRunning() || !World)
    {
        return;
    }
    LastAlarmTag = AlarmTag;
    // Repeats until cleared, whereas the timer below fires once and does the clearing through
    // EndAlarm.
    World->GetTimerManager().SetTimer(AlarmReportTimer, this, &UQuillstoneAIReactionsController::ReportAlarm, AlarmReportInterval, true);
    World->GetTimerManager().SetTimer(AlarmEndTimer, this, &UQuillstoneAIReactionsController::EndAlarm, AlarmDuration, false);
}

void UQuillstoneAIReactionsController::ReportAlarm()
{
    if (UOstraAISubsystem* AI = GetAI())
    {
        FOstraAIEvent Event;
        // The tag is read at each report, so StartAlarm has to store it before the timer first
        // fires.
        Event.EventTag = LastAlarmTag;
        AI->ReportEventToStub(AI->FindPlayerStub(), Event);
    }
}

void UQuillstoneAIReactionsController::EndAlarm()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(AlarmReportTimer);
    }
    // LastAlarmTag is kept on purpose: OnChaserSensedListUpdated uses it to start the same alarm
    // again.
    AlarmReportTimer.Invalidate();
}

void UQuillstoneAIReactionsController::OnQuestInteractionStarted()
{
    // A quest interaction cuts the alarm short instead of waiting for its end timer, and then
    // stops the chases already under way.
    EndAlarm();
    StopChaseReactions();
}

void UQuillstoneAIReactionsController::StopChaseReactions()
{
    const UOstraAISubsystem* AI = GetAI();
    if (!AI)
    {
        return;
    }
    for (UOstraAIStub* Stub : AI->GetRegisteredStubs())
    {
        UOstraAIBoard* Board = Stub && Stub->IsReady() ? Stub->GetAIBoard() : nullptr;
        // Compares the exact parameter type, so other reactions, including ones with a type
        // derived from this, go on running.
        if (Board && Board->GetRunningReactionParamsType() == FOstraAIParams_Reaction_ChaseAndCatch::StaticStruct())
        {
            Board->StopReaction();
        }
    }
}

// The fragment kinds on an agent with a character: montages played from their sections and followed to their end,
// effects kept until the action ends, particles, the hit stop, moves through the controller and abilities with
// their payload.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Actions/Fragments/OstraAIActionFragment_Effects.h"
#include "Actions/Fragments/OstraAIActionFragment_Filter.h"
#include "Actions/Fragments/OstraAIActionFragment_Montage.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "AI/PathFollowingComponent.h"
#include "AIAgentFixture.h"
#include "AIAbilityDoubles.h"
#include "AIDoubles.h"
#include "AnimNotify_OstraAI_Event.h"
#include "Framework/CapsuleComponent.h"
#include "SyncedAnimationSpot.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetRegistry.h"
#include "Content/Curves.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "Framework/NiagaraComponent.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "Object/ClassRegistration.h"
#include "OstraAIActionAbility.h"
#include "OstraAIConfig.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "OstraGenericTree.h"
#include "Params/OstraAIParams.h"

#include <gmock/gmock.h>

// Stays until removed.
class UActionTestLastingEffect : public UGameplayEffect
{
    QS_CLASS(UActionTestLastingEffect, UGameplayEffect)
public:
    // An infinite effect does not run out with time, so the counts of active effects in the tests
    // change through removal and not through the clock.
    UActionTestLastingEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
QS_IMPLEMENT_CLASS(UActionTestLastingEffect, "OstraAITests")

// Accepts every move with the next id and remembers the goals.
class AActionTestController : public AAIController
{
    QS_CLASS(AActionTestController, AAIController)
public:
    // An actor goal is stored as the actor's location at the time of the request, so Goals tells
    // where a move went, not whether an actor or a point named it. OutPath is left unwritten, and
    // the request counts as running until a test broadcasts its end.
    FPathFollowingRequestResult MoveTo(const FAIMoveRequest& MoveRequest, std::shared_ptr<FNavigationPath>* OutPath) override
    {
        Goals.push_back(MoveRequest.GetGoalActor() ? MoveRequest.GetGoalActor()->GetActorLocation() : MoveRequest.GetGoalLocation());
        FPathFollowingRequestResult Result;
        Result.MoveId = FAIRequestID(++LastId);
        Result.Code = EPathFollowingRequestResult::RequestSuccessful;
        return Result;
    }
    // Counts the call without passing it to the base, so a stop does not reach path following from
    // here.
    void StopMovement() override { ++Stops; }
    std::vector<FVector> Goals;
    // The id handed out last. It is raised before use, so the first move gets 7 and the next 8,
    // and a test can finish the latest move by broadcasting this value.
    uint32 LastId = 6;
    int32 Stops = 0;
};
QS_IMPLEMENT_CLASS(AActionTestController, "OstraAITests")

QS_IMPLEMENT_CLASS(UActionTestReachAbility, "OstraAITests", [](auto& C) { QS_PROPERTY(C, Reach); })

// Plays the agent's waits at twice their rate.
class UActionTestDoubleRateConfig : public UOstraAIConfig
{
    QS_CLASS(UActionTestDoubleRateConfig, UOstraAIConfig)
public:
    UActionTestDoubleRateConfig()
    {
        // Both bounds are inclusive and equal, so the random pick can give nothing but 2 and a
        // test may compare the rate exactly. The key is the action tag that Run uses by default.
        RandomPlayrateModifiersPerActionType[TAG_OstraAI_Action_Generic_Wait] = {FFloatRangeBound::Inclusive(2.0f), FFloatRangeBound::Inclusive(2.0f)};
    }
};
QS_IMPLEMENT_CLASS(UActionTestDoubleRateConfig, "OstraAITests")

class UActionTestHeldAbility : public UOstraAIActionAbility
{
    // Adds no behaviour of its own; the ability test decides when it counts as ended by telling
    // the context.
    QS_CLASS(UActionTestHeldAbility, UOstraAIActionAbility)
};
QS_IMPLEMENT_CLASS(UActionTestHeldAbility, "OstraAITests")

class AIActionFragmentTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        AIAgentTest::SetUp();
        // Makes the "/Game/..." paths of MontageOf resolve to the test assets. The registry is
        // shared by the whole process, so TearDown has to clear the root again or later tests
        // would inherit it.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/OstraAI/Source/OstraAI/Tests/Content");
        Tree = NewObject<UOstraGenericTree>(World());
        // The definition keeps pointing at this one tree. Run and some tests replace its
        // RootNodes, so a new set of fragments needs no new assignment here.
        Definition->AssetTreeGeneric = Tree;
        Stub = MakeStub(5);
        Character = World()->SpawnActor<ACharacter>();
        Abilities = NewObject<UAbilitySystemComponent>(Character);
        Character->AddOwnedComponent(Abilities);
        Abilities->RegisterComponent();
        // The character is both owner and avatar, so effects and abilities started for the agent's
        // pawn land in this component, where the tests count them.
        Abilities->InitAbilityActorInfo(Character, Character);
        Anim = NewObject<UAnimInstance>(Character->GetMesh());
        // The tests ask this instance for the active montage, so it must be the one the
        // character's mesh plays through.
        Character->GetMesh()->SetAnimInstance(Anim);
        Controller = World()->SpawnActor<AActionTestController>();
        Controller->Possess(Character);
        // The pawn is set before the stub is registered, so the agent enters the AI with its
        // abilities, animation instance and controller already in place.
        Stub->Pawn = Character;
        AI()->RegisterStub(Stub);
    }
    void TearDown() override
    {
        FAssetRegistry::Get().ClearContentRoot();
        AIAgentTest::TearDown();
    }
    // Makes Fragment the tree's sole branch, then begins an action on a new context and runs its
    // fragments once. The context comes back neither ticked nor ended; the caller does that where
    // the test needs it. A BeginAction that fails is recorded without stopping the test, so a
    // context is returned in that case too. Params and Related are taken by value, so a caller can
    // pass the same ones to several runs.
    template <typename T>
    UOstraAIActionExecutionContext* Run(const T& Fragment, const FGameplayTag& ActionTag = TAG_OstraAI_Action_Generic_Wait, FInstancedStruct Params = {},
                                        FOstraAIEvent Related = {})
    {
        // Under a filter naming the action, so that a branch the fragment completes is a candidate.
        FOstraAIActionFragment_Filter_Tag Filter;
        Filter.Tag = ActionTag;
        Filter.Children = {FInstancedStruct::Make(Fragment)};
        Tree->RootNodes = {FInstancedStruct::Make(Filter)};
        auto* Context = NewObject<UOstraAIActionExecutionContext>(Stub);
        Context->AIStub = Stub;
        Context->ActionDesc.ActionTag = ActionTag;
        Context->ActionDesc.Tags.AddTag(ActionTag);
        Context->ActionDesc.Params = std::move(Params);
        Context->ActionDesc.RelatedEvent = std::move(Related);
        EXPECT_TRUE(Context->BeginAction());
        Context->RunFragments();
        return Context;
    }
    // Names the asset by package alone: "AM_Plain" becomes "/Game/AI/Actions/AM_Plain". Nothing is
    // loaded here, since the path is soft; a missing asset shows when the fragment runs.
    static FOstraAIActionFragment_Montage MontageOf(const char* Name)
    {
        FOstraAIActionFragment_Montage Fragment;
        Fragment.Montages.emplace_back(FSoftObjectPath(QS::Printf("/Game/AI/Actions/%s", Name)));
        return Fragment;
    }
    UOstraGenericTree* Tree = nullptr;
    UAgentTestStub* Stub = nullptr;
    ACharacter* Character = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UAnimInstance* Anim = nullptr;
    AActionTestController* Controller = nullptr;
};

TEST_F(AIActionFragmentTest, AMontageStartsAtARandomSectionWithoutRepetitionAndItsEndFinishesTheAction)
{
    std::vector<float> Starts;
    for (int32 Run = 0; Run < 3; ++Run)
    {
        // The loop counter is also named Run and hides the fixture's method inside the loop, hence
        // the explicit this.
        UOstraAIActionExecutionContext* Context = this->Run(MontageOf("AM_Sections"));
        ASSERT_FALSE(Context->IsFinished());
        const FAnimMontageInstance* Instance = Anim->GetActiveMontageInstance();
        ASSERT_NE(Instance, nullptr);
        Starts.push_back(Instance->GetPosition());
        // Each run is stopped and ended before the next starts, so the active instance read in the
        // next pass belongs to that pass.
        Context->Stop(true);
        Context->EndAction();
    }
    // Two "Random_" sections (any case) at 1 and 2 s: both before either repeats, then the list starts over at its first.
    EXPECT_THAT(std::vector<float>(Starts.begin(), Starts.begin() + 2), testing::UnorderedElementsAre(1.0f, 2.0f));
    EXPECT_EQ(Starts[2], 1.0f);
    EXPECT_THAT(Sent, testing::Contains("OstraAI.Event.MontageStarted"));

    UOstraAIActionExecutionContext* Plain = Run(MontageOf("AM_Plain"));
    FAnimMontageInstance* Instance = Anim->GetActiveMontageInstance();
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->GetPosition(), 0.0f) << "a montage of one section starts at 0";
    // A blend-out time of 0 ends the montage at once instead of fading it, so the check below
    // needs no animation tick in between.
    Anim->Montage_Stop(0.0f, Instance->GetMontage());
    EXPECT_TRUE(Plain->IsFinished()) << "the followed instance's end finishes the fragment";
}

TEST_F(AIActionFragmentTest, AHelperTicketHolderPlaysWithoutTheRandomRateOfItsActionType)
{
    // Set after SetUp has registered the agent and still effective: the pass without a ticket
    // plays at the configured rate of 2.
    Definition->Config = UActionTestDoubleRateConfig::StaticClass();
    for (const bool bHelper : {false, true})
    {
        // Starts each pass from no tickets, so the two passes differ in the helper ticket alone.
        Stub->GetAIBoard()->HeldTickets.clear();
        if (bHelper)
        {
            Stub->GetAIBoard()->HeldTickets.push_back({nullptr, TAG_OstraAI_Ticket_Helper, 0.0});
        }
        UOstraAIActionExecutionContext* Context = Run(MontageOf("AM_Plain"));
        const FAnimMontageInstance* Instance = Anim->GetActiveMontageInstance();
        ASSERT_NE(Instance, nullptr);
        EXPECT_FLOAT_EQ(Instance->GetPlayRate(), bHelper ? 1.0f : 2.0f) << (bHelper ? "a helper" : "no ticket");
        Context->Stop(true);
        Context->EndAction();
    }
}

TEST_F(AIActionFragmentTest, AMontageThatCannotLoadPlaysNothingAndSaysSo)
{
    UOstraAIActionExecutionContext* Context = Run(MontageOf("AM_Missing"));
    // A failed load must not leave the action waiting for a montage end that would never come.
    EXPECT_TRUE(Context->IsFinished());
    EXPECT_EQ(Anim->GetActiveMontageInstance(), nullptr);
    // The report shows the completed object path: the package path from MontageOf followed by a
    // dot and the asset's name.
    EXPECT_THAT(Lines, testing::Contains("Cannot load montage (NOT COOKED?): /Game/AI/Actions/AM_Missing.AM_Missing"));
}

TEST_F(AIActionFragmentTest, TheHitStopScalesTheMontagesOfItsActionOnly)
{
    auto* Curve = NewObject<UCurveFloat>(World());
    // Two keys of the same value make the curve flat, so the rate is 0.25 wherever the timeline
    // stands and the tests need not reckon with interpolation.
    Curve->FloatCurve.AddKey(0.0f, 0.25f);
    Curve->FloatCurve.AddKey(1.0f, 0.25f);
    FOstraAIActionFragment_HitStop HitStop;
    HitStop.HitStopTimeline = Curve;
    FOstraAIActionFragment_Montage Montage = MontageOf("AM_Plain");
    Montage.Children = {};
    FOstraAIActionFragment_Filter_Tag Filter;
    Filter.Tag = TAG_OstraAI_Action_Attack_Melee;
    // Run takes one fragment, while the hit stop and the montage have to be siblings under one
    // action; therefore the tree and the context are built by hand here.
    Filter.Children = {FInstancedStruct::Make(HitStop), FInstancedStruct::Make(Montage)};
    Tree->RootNodes = {FInstancedStruct::Make(Filter)};
    auto* Context = NewObject<UOstraAIActionExecutionContext>(Stub);
    Context->AIStub = Stub;
    Context->ActionDesc.ActionTag = TAG_OstraAI_Action_Attack_Melee;
    Context->ActionDesc.Tags.AddTag(TAG_OstraAI_Action_Attack_Melee);
    ASSERT_TRUE(Context->BeginAction());
    Context->RunFragments();
    UOstraAIBoard* Board = Stub->GetAIBoard();
    EXPECT_EQ(Board->CurrentHitStopActionTag, TAG_OstraAI_Action_Attack_Melee);
    EXPECT_TRUE(Board->HitStopTimeline.HasTrack(FOstraAIActionFragment_HitStop::TrackName));
    // The timeline belongs to the board and is ticked apart from the action. Its tick sets the
    // current hit-stop rate, as the second half of the test reads straight from the board; the
    // action's tick follows, so the montage is checked with that rate already in place.
    Board->HitStopTimeline.TickTimeline(0.1f);
    Context->TickAction(0.1f);
    EXPECT_FLOAT_EQ(Anim->GetActiveMontageInstance()->GetPlayRate(), 0.25f);
    // A second hit stop replaces the curve of the same track; another action's montages keep their rate.
    auto* Faster = NewObject<UCurveFloat>(World());
    Faster->FloatCurve.AddKey(0.0f, 0.5f);
    Faster->FloatCurve.AddKey(1.0f, 0.5f);
    HitStop.HitStopTimeline = Faster;
    // Ends the melee action before the next one begins; the board then has to name the new
    // action's tag and take the rate from the new curve.
    Context->EndAction();
    UOstraAIActionExecutionContext* Other = Run(HitStop, TAG_OstraAI_Action_Attack);
    EXPECT_EQ(Board->CurrentHitStopActionTag, TAG_OstraAI_Action_Attack);
    Board->HitStopTimeline.TickTimeline(0.1f);
    EXPECT_FLOAT_EQ(Board->CurrentHitStopPlayRate, 0.5f);
    Other->EndAction();
}

TEST_F(AIActionFragmentTest, AnEffectRemovedAtTheEndDoesNotHoldTheAction)
{
    FOstraAIActionFragment_GameplayEffect Effect;
    Effect.EffectClass = UActionTestLastingEffect::StaticClass();
    Effect.bRemoveOnActionComplete = true;
    UOstraAIActionExecutionContext* Context = Run(Effect);
    // The action is finished while the effect is still active: completion and removal are
    // separate, and it is EndAction that takes the effect away.
    EXPECT_TRUE(Context->IsFinished());
    EXPECT_EQ(Abilities->GetActiveGameplayEffects().size(), 1u);
    Context->EndAction();
    EXPECT_TRUE(Abilities->GetActiveGameplayEffects().empty());

    Effect.bRemoveOnActionComplete = false;
    // The first run's effect is gone by now, so the single active effect counted below can come
    // from this run alone.
    Run(Effect)->EndAction();
    EXPECT_EQ(Abilities->GetActiveGameplayEffects().size(), 1u) << "kept without the flag";
}

TEST_F(AIActionFragmentTest, ADodgeCostWithoutConfigurationIsReportedAndNotPaid)
{
    FOstraAIActionFragment_GameplayEffect Effect;
    Effect.EffectClass = UActionTestLastingEffect::StaticClass();
    Effect.SetByCallerParams = {{TAG_OstraAI_Parameter_StaminaCost, 2.0f}};
    // The dodge tag matters, since the report is worded for that action. The fixture's definition
    // has been given no configuration in this test.
    Run(Effect, TAG_OstraAI_Action_Defense_Dodge);
    // Contains compares whole lines, so the expected text has to match down to its trailing space.
    EXPECT_THAT(Lines, testing::Contains("FOstraAIActionFragment_GameplayEffect::MakeSpecHandle: The Dodge action has a Stamina Cost Effect set up in "
                                         "Asset Tree, but the character (" +
                                         Character->GetName() + ") has no AIConfig. Stamina Cost won't be paid. "));
}

TEST_F(AIActionFragmentTest, ATargetedEffectNeedsTheTargetHitByTheLatestAttack)
{
    UAgentTestStub* Victim = MakeStub(6);
    APawn* VictimPawn = GivePawn(Victim);
    auto* VictimAbilities = NewObject<UAbilitySystemComponent>(VictimPawn);
    VictimPawn->AddOwnedComponent(VictimAbilities);
    VictimAbilities->InitAbilityActorInfo(VictimPawn, VictimPawn);
    AI()->RegisterStub(Victim);
    // The effect is aimed at the board's target, which must be the same stub that the hit record
    // below names.
    Stub->GetAIBoard()->Target = Victim;
    FOstraAIActionFragment_GameplayEffect Effect;
    Effect.EffectClass = UActionTestLastingEffect::StaticClass();
    Effect.bApplyToTarget = true;
    Effect.bApplyOnlyIfTargetIsHit = true;
    Effect.bRemoveOnActionComplete = true;
    const FInstancedStruct Attack = FInstancedStruct::Make(FOstraAIParams_Attack());
    // Both runs pass the same attack params, so the hit record is the one thing that changes
    // between them. An empty running list means the fragment was turned down; one entry means it
    // started.
    EXPECT_TRUE(Run(Effect, TAG_OstraAI_Action_Attack, Attack)->GetRunning().empty()) << "no attack record";
    FOstraAI_AttackHit_Payload Hit;
    Hit.Target = Victim;
    Stub->GetAIBoard()->RecentEvents.MyAttackHitEnemy.Payload = FInstancedStruct::Make(Hit);
    EXPECT_EQ(Run(Effect, TAG_OstraAI_Action_Attack, Attack)->GetRunning().size(), 1u);
}

TEST_F(AIActionFragmentTest, ParticlesGoOnALiveWeaponOnlyAndNeverHoldTheAction)
{
    auto* System = NewObject<UNiagaraSystem>(World());
    FOstraAIActionFragment_Niagara Niagara;
    Niagara.NiagaraSystem = System;
    Niagara.bAttachToAttackerWeapon = true;
    // A plain character serves as the weapon; the payload needs no more than a live actor to
    // attach to.
    AActor* Weapon = World()->SpawnActor<ACharacter>();
    FOstraAI_AttackHit_Payload Hit;
    Hit.OverlappingWeaponActor = Weapon;
    FOstraAIEvent Related;
    Related.EventTag = TAG_OstraAI_Event_AttackHit;
    Related.Payload = FInstancedStruct::Make(Hit);
    EXPECT_TRUE(Run(Niagara, TAG_OstraAI_Action_Reaction, {}, Related)->IsFinished());
    // The records belong to the world and add up over runs, so a count that is still 1 after the
    // second run means that run spawned nothing.
    auto Records = UNiagaraFunctionLibrary::GetSpawnRecords(World());
    ASSERT_EQ(Records.size(), 1u);
    EXPECT_TRUE(Records[0]->bAttached);
    // The event still carries its payload after this, but the weapon it refers to is gone when the
    // second run reads it.
    Weapon->Destroy();
    Run(Niagara, TAG_OstraAI_Action_Reaction, {}, Related);
    EXPECT_EQ(UNiagaraFunctionLibrary::GetSpawnRecords(World()).size(), 1u) << "no weapon, nothing attached";
}

TEST_F(AIActionFragmentTest, AMoveGoesToTheLocationWhenItsTargetIsGoneAndEndsWithItsOwnRequest)
{
    AActor* Target = World()->SpawnActor<ACharacter>();
    FOstraAIParams_MoveTo Move;
    Move.Location = FVector(300.0, 0.0, 0.0);
    Move.Target = Target;
    // Destroyed before the run, so the fragment meets params whose target no longer exists and has
    // to fall back to Location.
    Target->Destroy();
    UOstraAIActionExecutionContext* Context = Run(FOstraAIActionFragment_MoveTo(), TAG_OstraAI_Action_Move, FInstancedStruct::Make(Move));
    ASSERT_EQ(Controller->Goals.size(), 1u);
    EXPECT_EQ(Controller->Goals[0], FVector(300.0, 0.0, 0.0));
    UPathFollowingComponent* PathFollowing = Controller->GetPathFollowingComponent();
    // The first move got id 7, so 99 belongs to no move of this agent. The broadcast reaches every
    // listener, which is why the fragment must compare ids.
    PathFollowing->OnRequestFinished.Broadcast(FAIRequestID(99), FPathFollowingResult());
    EXPECT_FALSE(Context->IsFinished()) << "another request's end is ignored";
    PathFollowing->OnRequestFinished.Broadcast(FAIRequestID(Controller->LastId), FPathFollowingResult());
    EXPECT_TRUE(Context->IsFinished());
    // Params is left at its empty default here, so the fragment finds no move to make and keeps
    // nothing running.
    EXPECT_FALSE(Run(FOstraAIActionFragment_MoveTo(), TAG_OstraAI_Action_Move)->GetRunning().size()) << "no move params, no move";
}

TEST_F(AIActionFragmentTest, AnAbilityRunsUntilItEndsAndAPayloadSetsItsPropertiesFirst)
{
    FOstraAIActionFragment_Ability Fragment;
    Fragment.AbilityClass = UActionTestHeldAbility::StaticClass();
    UOstraAIActionExecutionContext* Context = Run(Fragment);
    ASSERT_EQ(Context->GetRunning().size(), 1u);
    EXPECT_FALSE(Context->IsFinished());
    // The cast is unchecked. It holds because the ability fragment is the sole one in the tree
    // apart from the filter, and the assertion above has found exactly one running entry.
    const int32 Handle = static_cast<const FOstraAIActionFragmentInstanceData_Ability*>(Context->GetRunning()[0])->AbilitySpecHandle;
    // The end is reported to the context directly with the spec's handle, which is how the context
    // finds the fragment waiting for that ability.
    Context->OnAbilityEnded(Handle);
    EXPECT_TRUE(Context->IsFinished());

    FOstraAIParamContainerReference Values;
    // The name must match the property that the ability class registers, because the value is
    // carried over by name.
    Values.Parameters.AddProperty(FName("Reach"), EPropertyBagPropertyType::Float);
    Values.Parameters.SetValueFloat(FName("Reach"), 4.5f);
    auto* Payload = NewObject<UOstraAIGameplayAbilityPayload>(World());
    // The payload holds a pointer to a local, so Values must outlive the trigger call; both stay
    // within this function.
    Payload->ParamContainerReference = &Values;
    FGameplayEventData Event;
    Event.OptionalObject = Payload;
    const FGameplayAbilitySpecHandle Given = Abilities->GiveAbility(FGameplayAbilitySpec(UActionTestReachAbility::StaticClass()));
    ASSERT_TRUE(Abilities->TriggerAbilityFromGameplayEvent(Given, &Event));
    const auto* Reach = Cast<UActionTestReachAbility>(Abilities->FindAbilitySpecFromHandle(Given)->GetPrimaryInstance());
    ASSERT_NE(Reach, nullptr);
    // The ability copies Reach right after its base's activation, so 4.5 instead of the default 1
    // shows that the payload had been applied by then.
    EXPECT_EQ(Reach->ReachAtActivation, 4.5f);
}

TEST_F(AIActionFragmentTest, AnimationNotifiesTellTheAgentOfTheCharacterOnly)
{
    auto* Notify = NewObject<UAnimNotify_OstraAI_Event>(World());
    Notify->EventTag = TAG_OstraAI_Event_AnimNotify_SpecialHit;
    auto* Projectile = NewObject<UAnimNotify_OstraAI_Event_SpawnProjectile>(World());
    auto* Empty = NewObject<UAnimNotify_OstraAI_Event>(World());
    // Drops what was sent before, so the exact list expected below holds nothing but the notifies'
    // events.
    Sent.clear();
    Notify->Notify(Character->GetMesh(), nullptr, FAnimNotifyEventReference());
    Projectile->Notify(Character->GetMesh(), nullptr, FAnimNotifyEventReference());
    Empty->Notify(Character->GetMesh(), nullptr, FAnimNotifyEventReference());
    // A character that no stub has as its pawn: its notify finds no agent to tell.
    ACharacter* Player = World()->SpawnActor<ACharacter>();
    Notify->Notify(Player->GetMesh(), nullptr, FAnimNotifyEventReference());
    Notify->Notify(nullptr, nullptr, FAnimNotifyEventReference());
    // Sent is read after a frame has passed, giving the events time to be delivered.
    Frame();
    // Five notifies give three entries, in the order they fired. The projectile notify brings its
    // tag by itself, and a notify without a tag still sends an event, named "None".
    EXPECT_THAT(Sent, testing::ElementsAre("OstraAI.Event.AnimNotify.SpecialHit", "OstraAI.Event.AnimNotify.SpawnProjectile", "None"));
}

TEST_F(AIActionFragmentTest, TheSyncedSpotIsAStandingCapsuleThatNeverTicks)
{
    auto* Spot = World()->SpawnActor<ASyncedAnimationSpot>();
    ASSERT_EQ(Spot->GetRootComponent(), Spot->TargetSpot);
    EXPECT_EQ(Spot->TargetSpot->GetFName(), FName("Target Spot"));
    EXPECT_EQ(Spot->TargetSpot->GetUnscaledCapsuleHalfHeight(), 96.0f);
    EXPECT_EQ(Spot->TargetSpot->GetUnscaledCapsuleRadius(), 42.0f);
    EXPECT_FALSE(Spot->PrimaryActorTick.bCanEverTick);
}

TEST_F(AIActionFragmentTest, TheStowPlaysTheAssetTreesStowMontageAndEndsOnlyWithIt)
{
    // An agent made with an equipment proxy, holding its sword; the asset tree's stow branch names a montage.
    Definition->AIStubEquipmentProxyClass = UTestEquipmentProxy::StaticClass();
    Definition->CharacterStates.resize(1);
    Definition->CharacterStates[0].Tag = TAG_OstraAI_CharacterState_Default;
    UAgentTestStub* Armed = MakeStub(6);
    Armed->Pawn = Character;
    // Both stubs use the same character, so the first leaves before the second registers and the
    // character belongs to one registered agent at a time.
    AI()->UnregisterStub(Stub, false);
    AI()->RegisterStub(Armed);
    auto* Proxy = Cast<UTestEquipmentProxy>(Armed->BP_GetEquipmentProxy());
    ASSERT_NE(Proxy, nullptr);
    FOstraAIActionFragment_Filter_Tag Filter;
    Filter.Tag = TAG_OstraAI_Action_Generic_StowWeapon;
    Filter.Children = {FInstancedStruct::Make(MontageOf("AM_Plain"))};
    // No context is made here: StowWeapon starts the action by itself and finds the montage
    // through this branch of the tree.
    Tree->RootNodes = {FInstancedStruct::Make(Filter)};

    Armed->GetAIBoard()->Weapon = TAG_OstraAI_Weapon_Sword;
    ASSERT_TRUE(Armed->StowWeapon(true));
    FAnimMontageInstance* Instance = Anim->GetActiveMontageInstance();
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->GetMontage()->GetName(), "AM_Plain");
    EXPECT_EQ(Proxy->UnequipAllCalls, 0) << "the weapons go when the montage ends";
    // Calls the end handler directly with no montage. The handler has to compare it with the
    // stow's own montage, or any montage ending meanwhile would take the weapons away early.
    Armed->OnStowWeaponMontageEnded(nullptr, false);
    EXPECT_EQ(Proxy->UnequipAllCalls, 0) << "another montage's end is not the stow's";
    // Ends the real stow montage at once, which leads to the single unequip and the return to the
    // default character state.
    Anim->Montage_Stop(0.0f, Instance->GetMontage());
    EXPECT_EQ(Proxy->UnequipAllCalls, 1);
    EXPECT_EQ(Armed->GetAIBoard()->CurrentCharacterState, TAG_OstraAI_CharacterState_Default);

    // Asked not to play it, the stow ends at once.
    Armed->GetAIBoard()->Weapon = TAG_OstraAI_Weapon_Sword;
    ASSERT_TRUE(Armed->StowWeapon(false));
    EXPECT_EQ(Anim->GetActiveMontageInstance(), nullptr);
    // The count goes from 1 to 2 within the call itself, as there is no montage whose end could be
    // awaited.
    EXPECT_EQ(Proxy->UnequipAllCalls, 2);
}

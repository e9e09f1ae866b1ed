// The combat notify state's routing of windows, the hit notifies, the notify names and the hit-window lookup.
#include "AIDoubles.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/AnimNotify_CombatRootMotion.h"
#include "Animation/AnimNotify_CombatStateNotifies.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/ConsoleManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "StateNotifyFixture.h"
#include "CombatTestHelpers.h"

#include <gmock/gmock.h>

namespace
{
// The log shared by the recording classes below and the tests that compare it. As a function-local
// static it outlives each test, so whoever asserts on it has to clear it first.
std::vector<FString>& WindowCalls()
{
    static std::vector<FString> Calls;
    return Calls;
}
// Builds entries such as "Combat Begin 1", where the last part is the numeric value of the notify
// type. The expected strings in the routing table therefore rely on AttackHit being 1 and break if
// the enumerators are renumbered.
FString Describe(const char* Who, const char* What, const FCombatNotifyData& Data)
{
    return FString(Who) + " " + What + " " + std::to_string(int(Data.NotifyType));
}
} // namespace

// Logs the windows that reach a combat component. The overrides don't call the base class, so a
// window leaves a log entry here and opens nothing.
class UWindowRecordingCombat : public UCombatComponentBase
{
    QS_CLASS(UWindowRecordingCombat, UCombatComponentBase)
public:
    void OnCombatAnimNotifyBegin(const FCombatNotifyData& Data, UAnimSequenceBase*) override { WindowCalls().push_back(Describe("Combat", "Begin", Data)); }
    void OnCombatAnimNotifyEnd(const FCombatNotifyData& Data, UAnimSequenceBase*) override { WindowCalls().push_back(Describe("Combat", "End", Data)); }
};

// Takes windows through the receiver interface and has no combat component of its own, so a
// "Summon" entry shows that the actor itself was called.
class ANotifyTestSummon : public AActor, public ICombatNotifyWindowReceiver
{
    QS_CLASS(ANotifyTestSummon, AActor)
public:
    void OnCombatAnimNotifyBegin(const FCombatNotifyData& Data, UAnimSequenceBase*) override { WindowCalls().push_back(Describe("Summon", "Begin", Data)); }
    void OnCombatAnimNotifyEnd(const FCombatNotifyData& Data, UAnimSequenceBase*) override { WindowCalls().push_back(Describe("Summon", "End", Data)); }
};

// The summon's registration also lists its receiver interface with the reflected class, in
// addition to the C++ inheritance above.
QS_IMPLEMENT_CLASS(UWindowRecordingCombat, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ANotifyTestSummon, "VantrelCombatTests", [](auto& C) { C.template Interface<ICombatNotifyWindowReceiver>(); })

namespace
{
class CombatNotifyTest : public StateNotifyWorldTest
{
protected:
    void SetUp() override
    {
        StateNotifyWorldTest::SetUp();
        WindowCalls().clear();
    }
    USkeletalMeshComponent* MeshOn(AActor& Actor) { return Cast<USkeletalMeshComponent>(Actor.AddComponentByClass(USkeletalMeshComponent::StaticClass())); }
    // Reduces the reported events to their tags, in the order reported, so that one comparison
    // checks both count and order. Payload and recipient are dropped and need their own checks.
    std::vector<FString> ReportedTags() const
    {
        std::vector<FString> Tags;
        for (const auto& Reported : AI()->Reported)
        {
            Tags.push_back(Reported.Event.EventTag.ToString());
        }
        return Tags;
    }
};

TEST_F(CombatNotifyTest, WindowsReachTheAIOfStubNPCsTheComponentOfOthersAndSummons)
{
    auto* Npc = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FVector(300, 0, 0)));
    Npc->AddComponentByClass(UWindowRecordingCombat::StaticClass());
    auto* NpcStub = NewObject<UTestAIStub>(World());
    NpcStub->Pawn = Npc;
    UTestStubComponent::AddTo(*Npc, NpcStub);
    // The player gets both a recording component and an agent, so its row shows that having an
    // agent is not enough to send windows to the AI.
    Player->AddComponentByClass(UWindowRecordingCombat::StaticClass());
    UTestStubComponent::AddTo(*Player, PlayerStub);
    auto* Summon = World()->SpawnActor<ANotifyTestSummon>();
    auto* Plain = World()->SpawnActor<AActor>();
    USkeletalMeshComponent* NpcMesh = MeshOn(*Npc);
    USkeletalMeshComponent* PlayerMesh = MeshOn(*Player);
    USkeletalMeshComponent* SummonMesh = MeshOn(*Summon);
    USkeletalMeshComponent* PlainMesh = MeshOn(*Plain);

    struct FCase
    {
        const char* Name;
        USkeletalMeshComponent* Mesh;
        int32 Switch;
        bool bEnabled;
        std::vector<FString> Calls;
        std::vector<FString> Events;
    };
    const FString Begin = "OstraAI.AnimNotify.Combat.Begin", End = "OstraAI.AnimNotify.Combat.End";
    // Calls lists what the actor side receives and Events what the AI receives. No row fills both,
    // and two empty lists mean the window is dropped. The first two rows differ only in the
    // switch: with 1 the NPC's windows become two AI events, with 0 the same NPC's component logs
    // "Combat Begin 1" and "Combat End 1".
    const FCase Cases[] = {
        {"NPC run by the AI", NpcMesh, 1, true, {}, {Begin, End}},
        {"the same NPC with the AI off", NpcMesh, 0, true, {"Combat Begin 1", "Combat End 1"}, {}},
        {"the player, which has an agent", PlayerMesh, 1, true, {"Combat Begin 1", "Combat End 1"}, {}},
        {"a summon", SummonMesh, 1, true, {"Summon Begin 1", "Summon End 1"}, {}},
        {"an actor with none of these", PlainMesh, 1, true, {}, {}},
        {"a disabled notify on the NPC", NpcMesh, 1, false, {}, {}},
        {"a disabled notify on the player", PlayerMesh, 1, false, {}, {}},
        {"no mesh", nullptr, 1, true, {}, {}},
    };
    for (const FCase& Case : Cases)
    {
        // The actors are shared by all rows, so both logs are emptied to keep one row's windows
        // out of the next row's comparison.
        WindowCalls().clear();
        AI()->Reported.clear();
        // Set in every row because the value carries over: the second row turns it off and the
        // third needs it on again.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem " + std::to_string(Case.Switch));
        auto* Notify = NewObject<UAnimNotify_CombatNotifyState>(World());
        Notify->NotifyData.NotifyType = ECombatNotifyType::AttackHit;
        Notify->bEnabled = Case.bEnabled;
        Notify->NotifyBegin(Case.Mesh, nullptr, 0.5f, FAnimNotifyEventReference());
        // The end is sent even when the begin was dropped, so the rows with empty lists cover both
        // halves of the window.
        Notify->NotifyEnd(Case.Mesh, nullptr, FAnimNotifyEventReference());
        EXPECT_EQ(WindowCalls(), Case.Calls) << Case.Name;
        EXPECT_EQ(ReportedTags(), Case.Events) << Case.Name;
    }
}

TEST_F(CombatNotifyTest, TheAIGetsACopyOfTheRecordAddressedToTheNPCsAgent)
{
    FNotifyFighter Npc = SpawnFighter({300, 0, 0}, true);
    auto* Notify = NewObject<UAnimNotify_CombatNotifyState>(World());
    Notify->NotifyData.NotifyType = ECombatNotifyType::ComboWindow;
    Notify->NotifyData.WeaponID = 3;
    Notify->NotifyBegin(Npc.Mesh, nullptr, 0.5f, FAnimNotifyEventReference());
    // Changed after the begin to tell a copy from a reference: a payload still tied to the notify
    // would read 7 here, not 3.
    Notify->NotifyData.WeaponID = 7;
    // Has to be fatal, since the lines after it index the first element.
    ASSERT_EQ(AI()->Reported.size(), 1u);
    const FOstraAIEvent& Event = AI()->Reported[0].Event;
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Npc.Stub);
    EXPECT_EQ(Event.Recipient.Get(), Npc.Stub);
    const auto* Payload = Event.Payload.GetPtr<FCombatNotifyData>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_NE(Payload, &Notify->NotifyData);
    EXPECT_EQ(Payload->NotifyType, ECombatNotifyType::ComboWindow);
    EXPECT_EQ(Payload->WeaponID, 3) << "the queued record is a copy taken at the begin";

    // Without its AI definition the NPC's own component gets the window.
    Npc.Stub->bHasDefinition = false;
    // Event refers to an element of this list, so it must not be read after the clear.
    AI()->Reported.clear();
    Notify->NotifyEnd(Npc.Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(AI()->Reported.empty());
}

TEST_F(CombatNotifyTest, TheSingleHitTestGoesToTheAIOfStubNPCsAndNowhereWhenDisabled)
{
    FNotifyFighter Npc = SpawnFighter({300, 0, 0}, true);
    auto* Notify = NewObject<UAnimNotify_SingleHitSphereTest>(World());
    Notify->NotifyData.NPCTestDistance = 150.0f;
    Notify->Notify(Npc.Mesh, nullptr, FAnimNotifyEventReference());
    // Comparing the whole list also proves there is exactly one event, which makes the index below
    // valid.
    ASSERT_EQ(ReportedTags(), std::vector<FString>{"OstraAI.AnimNotify.SingleHit"});
    const auto* Payload = AI()->Reported[0].Event.Payload.GetPtr<FSingleHitNotifyData>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(Payload->NPCTestDistance, 150.0f);

    AI()->Reported.clear();
    Notify->bEnabled = false;
    Notify->Notify(Npc.Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(AI()->Reported.empty());
}

TEST_F(CombatNotifyTest, NotifyNames)
{
    auto* Window = NewObject<UAnimNotify_CombatNotifyState>(World());
    // Reuses one notify for every type, so each expectation also shows that the name follows the
    // current data.
    auto NameOf = [&](ECombatNotifyType Type) {
        Window->NotifyData.NotifyType = Type;
        return Window->GetNotifyName();
    };
    EXPECT_EQ(NameOf(ECombatNotifyType::AttackHit), "C:AttackHit");
    EXPECT_EQ(NameOf(ECombatNotifyType::ComboWindow), "C:ComboWindow");
    EXPECT_EQ(NameOf(ECombatNotifyType::ShowClaws), "C:ShowClaws");
    // None has no "C:" form and falls back to the plain name.
    EXPECT_EQ(NameOf(ECombatNotifyType::None), "CombatNotify");

    auto* SingleHit = NewObject<UAnimNotify_SingleHitSphereTest>(World());
    EXPECT_EQ(SingleHit->GetNotifyName(), "SingleHit");
    SingleHit->bEnabled = false;
    EXPECT_EQ(SingleHit->GetNotifyName(), "[DISABLED] SingleHit");
    auto* Repeat = NewObject<UAnimNotify_RepeatPreviousAttackWithTags>(World());
    EXPECT_EQ(Repeat->GetNotifyName(), "Repeat Attack");
    Repeat->bEnabled = false;
    EXPECT_EQ(Repeat->GetNotifyName(), "[DISABLED] Repeat Attack");
    EXPECT_EQ(NewObject<UAnimNotify_Ragdoll>(World())->GetNotifyName(), "Ragdoll QUILLSTONE");
    EXPECT_EQ(NewObject<UVantrelNotifyState_CombatRootMotionScaling>(World())->GetNotifyName(), "DEPRECATED Root Motion Scaling");
    EXPECT_EQ(NewObject<UAnimNotify_ParryPoint>(World())->GetNotifyName(), "AnimNotify_ParryPoint");
}

TEST_F(CombatNotifyTest, TheHitWindowLookupPrefersTheRunningWindowThenTheSoonestAndEndsAfterTheLast)
{
    FNotifyFighter Fighter = SpawnFighter({300, 0, 0}, false);
    auto* Combo = NewObject<UAnimNotify_CombatNotifyState>(World());
    Combo->NotifyData.NotifyType = ECombatNotifyType::ComboWindow;
    // Each call makes a separate object, so comparing pointers tells which window was found
    // although all have the same type.
    auto Hit = [&] {
        auto* Window = NewObject<UAnimNotify_CombatNotifyState>(World());
        Window->NotifyData.NotifyType = ECombatNotifyType::AttackHit;
        return Window;
    };
    UAnimNotifyState* First = Hit();
    UAnimNotifyState* Overlapping = Hit();
    UAnimNotifyState* Last = Hit();
    // Listed so that the window starting soonest after a position comes before the running one.
    UAnimMontage* Montage = MontageWith({{Combo, 0.0f, 2.0f}, {Overlapping, 0.35f, 0.7f}, {First, 0.2f, 0.5f}, {Last, 1.2f, 1.4f}});
    // Must come before Montage_Play, as it checks the result for a montage that is not yet
    // playing.
    EXPECT_EQ(FindCurrentOrNextAttackHitWindow(Fighter.Anim, Montage), nullptr) << "not playing";
    Fighter.Anim->Montage_Play(Montage);
    // At 0.3 First (0.2 to 0.5) is running and wins although Overlapping starts at 0.35. At 0.55
    // First is over and Overlapping runs until 0.7. At 0.8 nothing runs, so Last, starting at 1.2,
    // is next, and at 1.45 it has ended too. Combo spans 0 to 2 and is listed first, so a lookup
    // that ignored the type would return it.
    const std::pair<float, UAnimNotifyState*> Cases[] = {
        {0.0f, First}, {0.2f, First}, {0.3f, First}, {0.55f, Overlapping}, {0.8f, Last}, {1.2f, Last}, {1.45f, nullptr},
    };
    for (const auto& [Position, Expected] : Cases)
    {
        Fighter.Anim->Montage_SetPosition(Montage, Position);
        const FAnimNotifyEvent* Found = FindCurrentOrNextAttackHitWindow(Fighter.Anim, Montage);
        EXPECT_EQ(Found ? Found->NotifyStateClass : nullptr, Expected) << "at " << Position;
    }
    EXPECT_EQ(FindCurrentOrNextAttackHitWindow(nullptr, Montage), nullptr);
    EXPECT_EQ(FindCurrentOrNextAttackHitWindow(Fighter.Anim, nullptr), nullptr);
}
} // namespace

namespace
{
TEST_F(CombatNotifyTest, TheSphereAbilityHitStrikesWithinTheAngleAndHeightAndRestoresTheWindowFlag)
{
    FNotifyFighter Attacker = SpawnFighter({0, 0, 0}, false);
    FNotifyFighter Ahead = SpawnFighter({200, 0, 0}, false);
    FNotifyFighter Side = SpawnFighter({0, 200, 0}, false);
    FNotifyFighter Behind = SpawnFighter({-200, 0, 0}, false);
    [[maybe_unused]] FNotifyFighter Above = SpawnFighter({200, 0, 250}, false);
    // An ability's window: the defenders hit are only recorded.
    CombatTestHelpers::SetWindow(*Attacker.Combat, &FCombatWindows::bHitWindowFromActiveAbility, true);
    // Seen from the attacker, Ahead lies at 0 degrees, Side at 90 and Behind at 180. The angle is
    // measured to either side of the facing: 150 takes in Side but not Behind, which a cone 150
    // wide in total, 75 each way, would not. Above is about 320 away, within the 500 passed below,
    // yet appears in no row because it stands 250 higher.
    const std::pair<float, std::vector<AActor*>> Cases[] = {
        {150.0f, {Ahead.Character, Side.Character}},
        {180.0f, {Ahead.Character, Side.Character, Behind.Character}},
        {0.0f, {Ahead.Character}},
    };
    for (const auto& [Angle, Expected] : Cases)
    {
        // Empties the list of actors hit. Otherwise the last row, which expects Ahead alone, would
        // still hold the three from the row before.
        Attacker.Combat->SetHitWindow({});
        // Starts from a closed window, so the final check shows that the hit put the flag back to
        // its earlier value.
        CombatTestHelpers::SetWindow(*Attacker.Combat, &FCombatWindows::bAttackHitWindowOpen, false);
        Attacker.Combat->PerformSphereAbilityHit(500.0f, Angle, 90.0f);
        EXPECT_THAT(Attacker.Combat->GetHitWindow().HitActorsThisWindow, testing::UnorderedElementsAreArray(Expected)) << Angle << " degrees";
        EXPECT_FALSE(Attacker.Combat->GetWindows().bAttackHitWindowOpen) << "each hit opens the window for itself only";
    }
}
} // namespace

// The game's combat library over an NPC's agent: guard directions, attack directions, incoming attackers, blend times.
#include "VantrelAICombatBlueprintFunctionLibrary.h"
#include "AIDoubles.h"
#include "CombatTestMontages.h"
#include "Animation/CombatAnimMetaData.h"
#include "EngineTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAICoreTags.h"
#include "Content/DataTable.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Framework/World.h"
#include "Framework/Character.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/AnimInstance.h"

#include <gtest/gtest.h>

namespace
{
using ULibrary = UVantrelAICombatBlueprintFunctionLibrary;

// An NPC agent with a board, its guard service findable by tag, and the world's combat service's blend tables.
class VantrelAICombatLibraryTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        ChangeDefaults<UOstraAISettings>()->GameEventProcessorClass = UTestGameEventProcessor::StaticClass();
        // The event list is static and outlives a test, so events left by an earlier test would
        // otherwise appear in Announced.
        UTestGameEventProcessor::Events().clear();
        // Switched on before the base SetUp and off again after the base TearDown, so that the
        // setting does not carry over into other tests.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FEngineTest::SetUp();
        Stub = NewObject<UTestAIStub>(World());
        Stub->Board = NewObject<UTestAIBoard>(World());
        // The guard service is not started by a tree here, so its owner is set by hand. Services
        // holds a plain pointer to this fixture member, which must therefore outlive its use by
        // the stub.
        Guard.Stub = Stub;
        Stub->Services = {{TAG_OstraAI_Service_Combat_Guard.GetTag(), &Guard}};
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
    // The guards the game events announced, in order.
    static std::vector<FGameplayTag> Announced()
    {
        std::vector<FGameplayTag> Guards;
        for (const FOstraAIEvent& Event : UTestGameEventProcessor::Events())
        {
            // GetPtr gives null when the payload is of another struct, so such events are skipped
            // instead of being misread.
            const auto* Payload = Event.Payload.GetPtr<FOstraAI_Action_Payload>();
            if (Event.EventTag == TAG_OstraAI_Event_NPCBlockDirectionChanged && Payload)
            {
                Guards.push_back(Payload->ActionTag);
            }
        }
        return Guards;
    }
    // Builds a table with at most one row. For any row struct other than the blend matrix the
    // table stays empty, which is what the wrong-struct check needs.
    UDataTable* Table(const UScriptStruct* RowStruct, FName Row, float AttackColumn)
    {
        auto* Made = NewObject<UDataTable>(World());
        Made->SetRowStruct(RowStruct);
        if (RowStruct == FQSBlendTimeMatrixRow::StaticStruct())
        {
            FQSBlendTimeMatrixRow Values;
            Values.Attack = AttackColumn;
            // Differs from the other values in the tests, so a result of 0.7 can only have come
            // from this column.
            Values.NoAnimation = 0.7f;
            Made->AddRow(Row, Values);
        }
        return Made;
    }
    FGameplayTag Direction() const { return Stub->Board->Combat.BlockingDirection; }
    // Appends in the order given, and the caller must list the newest attack first, because the
    // prediction takes the front of the list as the latest.
    void Attacks(UTestAIStub* Attacker, std::initializer_list<std::pair<FGameplayTag, double>> Newest)
    {
        for (const auto& [Tag, Start] : Newest)
        {
            FOstraAI_Attack_Payload Attack;
            Attack.AttackDirection = Tag;
            Attack.StartTime = Start;
            Attacker->Board->Combat.RecentAttacks.push_back(Attack);
        }
    }

    UTestAIStub* Stub = nullptr;
    FVantrelAIService_Guard Guard;
};

TEST_F(VantrelAICombatLibraryTest, MirroringSwapsOnlyLeftAndRightAndRandomDirectionsFallByQuarters)
{
    EXPECT_EQ(ULibrary::GetMirrorAttackDirection(TAG_OstraAI_Direction_Left), TAG_OstraAI_Direction_Right.GetTag());
    EXPECT_EQ(ULibrary::GetMirrorAttackDirection(TAG_OstraAI_Direction_Right), TAG_OstraAI_Direction_Left.GetTag());
    EXPECT_EQ(ULibrary::GetMirrorAttackDirection(TAG_OstraAI_Direction_Top), TAG_OstraAI_Direction_Top.GetTag());
    EXPECT_FALSE(ULibrary::GetMirrorAttackDirection(FGameplayTag()).IsValid());

    std::set<FGameplayTag> Seen;
    // The fixed seed makes the draws repeatable. 200 draws are plenty for all four directions to
    // turn up; the test checks that none is missing, not how often each comes.
    FMath::SRand(3);
    for (int32 Draw = 0; Draw < 200; ++Draw)
    {
        Seen.insert(ULibrary::GetRandomAttackDirection());
    }
    EXPECT_EQ(Seen, (std::set<FGameplayTag>{TAG_OstraAI_Direction_Top, TAG_OstraAI_Direction_Left, TAG_OstraAI_Direction_Right, TAG_OstraAI_Direction_Bottom}));
}

TEST_F(VantrelAICombatLibraryTest, TheGuardChangesThroughItsServiceAndPredictsFromTheAttackersLatestAttacks)
{
    auto* Attacker = NewObject<UTestAIStub>(World());
    Attacker->Board = NewObject<UTestAIBoard>(World());
    // The prediction reads the attack history on this attacker's board, not on the defender's own.
    Stub->Board->Combat.RecentAttacker = Attacker;
    const double Now = World()->GetTimeSeconds();

    ULibrary::ChangeGuardDirection(Stub, TAG_OstraAI_Direction_Bottom);
    EXPECT_EQ(Direction(), TAG_OstraAI_Direction_Bottom.GetTag()) << "a given direction wins";
    // The countdown is drawn anew with the change, so only its range of 2.5 to 3.5 can be checked.
    EXPECT_GE(Guard.Countdown, 2.5f);
    EXPECT_LE(Guard.Countdown, 3.5f);
    EXPECT_EQ(Announced(), std::vector<FGameplayTag>{TAG_OstraAI_Direction_Bottom}) << "each change is a game event";

    // An attack older than the prediction time predicts nothing: the guard is drawn by quarters.
    Attacks(Attacker, {{TAG_OstraAI_Direction_Left, Now - 6.0}});
    // Draws the expected direction first, then sets the same seed again so that the guard repeats
    // the draw. This holds only while the guard draws its direction before any other random
    // number.
    FMath::SRand(5);
    const FGameplayTag Drawn = ULibrary::GetRandomAttackDirection();
    FMath::SRand(5);
    ULibrary::ChangeGuardDirection(Stub, FGameplayTag());
    EXPECT_EQ(Direction(), Drawn);
    // The old attack has to go, or it would stay at the front of the list as the latest one.
    Attacker->Board->Combat.RecentAttacks.clear();

    // Newest first: last time a Left came, a Top followed, so Top is guarded next.
    Attacks(Attacker, {{TAG_OstraAI_Direction_Left, Now - 1.0}, {TAG_OstraAI_Direction_Top, Now - 2.0}, {TAG_OstraAI_Direction_Left, Now - 3.0}});
    // The latest attack is the Left of 1 s ago. The earlier Left was 3 s ago, and the attack that
    // came after it, 2 s ago, was Top.
    ULibrary::ChangeGuardDirection(Stub, FGameplayTag());
    EXPECT_EQ(Direction(), TAG_OstraAI_Direction_Top.GetTag());
    Guard.bSelectSimplerPredictionAlgorithm = true;
    ULibrary::ChangeGuardDirection(Stub, FGameplayTag());
    EXPECT_EQ(Direction(), TAG_OstraAI_Direction_Right.GetTag()) << "the simpler rule guards the mirror of the latest attack";

    // The guard is already Right, so it is cleared first to make the next check depend on the
    // call. The latest attack is still a Left, whose mirror is Right.
    Stub->Board->Combat.BlockingDirection = FGameplayTag();
    ULibrary::ForceGuardSuccess(Stub);
    EXPECT_EQ(Direction(), TAG_OstraAI_Direction_Right.GetTag());

    auto* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_NE(Focus, nullptr);
    Guard.FocusAbilitiesSubsystem = Focus;
    Focus->SetIsShadowStormSlowMoEnabled(true);
    // Bottom is asked for because the guard stands at Right, so a change that got through would
    // show.
    ULibrary::ChangeGuardDirection(Stub, TAG_OstraAI_Direction_Bottom);
    ULibrary::ForceGuardSuccess(Stub);
    EXPECT_EQ(Direction(), TAG_OstraAI_Direction_Right.GetTag()) << "nothing changes during the slow motion";
    // Switched off again so that the last check can fail to change the guard only for want of the
    // service.
    Focus->SetIsShadowStormSlowMoEnabled(false);

    Stub->Services.clear();
    ULibrary::ChangeGuardDirection(Stub, TAG_OstraAI_Direction_Bottom);
    EXPECT_EQ(Direction(), TAG_OstraAI_Direction_Right.GetTag()) << "nothing without the guard service";
}

TEST_F(VantrelAICombatLibraryTest, BlendTimesTakeTheCustomValueUnlessItIsMissing)
{
    UCombatSubsystem* Combat = World()->GetSubsystem<UCombatSubsystem>();
    ASSERT_NE(Combat, nullptr);
    auto* Config = NewObject<UCombatConfig>(World());
    const TSoftObjectPtr<UDataTable> CustomPath(FSoftObjectPath("/Game/Test/CustomBlend.CustomBlend"));
    // Entry 0 of the paths here goes with entry 0 of the tables in the subsystem. The tables are
    // put there directly, so nothing has to be loaded from the path.
    Config->CustomBlendTimes = {CustomPath};
    Combat->CombatConfig = Config;
    const FGameplayTag Attack = FGameplayTag::RequestGameplayTag(FName("OstraAI.Action.Attack"), false);
    // Passing false lets the request for a missing tag return an invalid tag without raising an
    // error.
    const FGameplayTag Unknown = FGameplayTag::RequestGameplayTag(FName("No.Such.Tag"), false);

    struct FCase
    {
        const char* Name;
        float GlobalValue;
        float CustomValue;
        bool bCustomHasRow;
        float Expected;
    };
    // The first case guards against reading a custom 0 as "not set". A missing value is marked by
    // -1, so 0 is a real blend time.
    const FCase Cases[] = {
        {"a custom 0 replaces the global value", 0.3f, 0.0f, true, 0.0f},
        {"a custom value without the row keeps the global one", 0.3f, 0.0f, false, 0.3f},
    };
    for (const FCase& Case : Cases)
    {
        Combat->GlobalBlendTimes = Table(FQSBlendTimeMatrixRow::StaticStruct(), FName("Attack"), Case.GlobalValue);
        // A row named Parry leaves the custom table without the Attack row, so the lookup falls
        // back to the global 0.3.
        Combat->CustomBlendTimes = {Table(FQSBlendTimeMatrixRow::StaticStruct(), Case.bCustomHasRow ? FName("Attack") : FName("Parry"), Case.CustomValue)};
        EXPECT_FLOAT_EQ(ULibrary::GetBlendTimesBasedOnTags(CustomPath, Attack, Attack, World()), Case.Expected) << Case.Name;
    }
    // The tables of the last case are still in place. The first tag picks the row and the second
    // the column, so the global Attack row answers with its NoAnimation value.
    EXPECT_FLOAT_EQ(ULibrary::GetBlendTimesBasedOnTags(CustomPath, Attack, Unknown, World()), 0.7f) << "an unknown tag reads as NoAnimation";
    // The unknown tag now stands for the row, and there is no fallback row as there is a fallback
    // column.
    EXPECT_FLOAT_EQ(ULibrary::GetBlendTimesBasedOnTags(CustomPath, Unknown, Attack, World()), -1.0f) << "neither table holds the pair";
    EXPECT_FLOAT_EQ(ULibrary::FindBlendTime(Table(FTableRowBase::StaticStruct(), FName("Attack"), 0.0f), Attack, Attack), -1.0f) << "a table of another row struct";
    // Without a world there is no combat subsystem to ask, and the answer is 0 instead of the -1
    // for a missing pair.
    EXPECT_FLOAT_EQ(ULibrary::GetBlendTimesBasedOnTags(CustomPath, Attack, Attack, nullptr), 0.0f);
}

TEST_F(VantrelAICombatLibraryTest, WithoutAttackersNoHitIsIncomingAndWithoutACombatStateThereIsNoPose)
{
    // Starts as true, so the check fails unless the function clears it.
    bool bIncoming = true;
    float Time = 0.0f;
    EXPECT_EQ(ULibrary::GetNextIncomingAttacker(Stub, bIncoming, Time), nullptr);
    EXPECT_FALSE(bIncoming);
    // With no hit found the hit time is the largest float, and the current time is still taken off
    // it.
    EXPECT_FLOAT_EQ(Time, float(3.4028235e38 - World()->GetTimeSeconds()));

    EXPECT_FALSE(ULibrary::Temp_BP_GetCombatPose(Stub).IsValid());
    FVantrelAICombatState State;
    State.CombatPose = TAG_OstraAI_Direction_Top;
    Stub->Board->Combat.CombatState = FInstancedStruct::Make(State);
    EXPECT_EQ(ULibrary::Temp_BP_GetCombatPose(Stub), TAG_OstraAI_Direction_Top.GetTag());
    EXPECT_FALSE(ULibrary::Temp_BP_GetCombatPose(nullptr).IsValid());
}

TEST_F(VantrelAICombatLibraryTest, TheNextIncomingAttackerIsTheOneWhoseHitWindowComesFirst)
{
    // An attacker playing a 2 s montage whose one hit window starts at Start, the montage at Position.
    const auto Attacker = [this](uint32 Id, float Start, float Position) {
        auto* Character = World()->SpawnActor<ACharacter>();
        auto* Anim = NewObject<UAnimInstance>(Character->GetMesh());
        Character->GetMesh()->SetAnimInstance(Anim);
        UAnimMontage* Montage = MakeAttackHitWindowMontage(World(), {{Start, Start + 0.2f}});
        Anim->Montage_Play(Montage, 1.0f);
        // The position is set after the montage starts, because starting it would put it back at
        // the beginning.
        Anim->Montage_SetPosition(Montage, Position);
        auto* Made = NewObject<UTestAIStub>(World());
        Made->Id = Id;
        Made->Pawn = Character;
        return Made;
    };
    UTestAIStub* Later = Attacker(11, 1.5f, 0.0f);
    UTestAIStub* Sooner = Attacker(13, 0.8f, 0.5f);
    // Has no pawn and so no montage to read. It must be passed over without ending the search.
    UTestAIStub* Idle = NewObject<UTestAIStub>(World());
    Idle->Id = 15;
    // The sooner attacker is added last, so taking the first one in the list would give the wrong
    // answer.
    Stub->Board->Aggression.AddAttacker(Later);
    Stub->Board->Aggression.AddAttacker(Idle);
    Stub->Board->Aggression.AddAttacker(Sooner);
    bool bIncoming = false;
    float Time = 0.0f;
    EXPECT_EQ(ULibrary::GetNextIncomingAttacker(Stub, bIncoming, Time), Sooner) << "its window is 0.3 s away, the other's 1.5 s";
    EXPECT_TRUE(bIncoming);
    // The time is what remains until the window opens: 0.8 - 0.5 = 0.3 for one and 1.5 - 0 = 1.5
    // for the other.
    EXPECT_NEAR(Time, 0.3f, 1e-4);
    // Attackers are removed by stub id, which is why each one was given its own. With the sooner
    // gone, the search must fall back to the later one.
    Stub->Board->Aggression.RemoveAttacker(Sooner->GetStubId());
    EXPECT_EQ(ULibrary::GetNextIncomingAttacker(Stub, bIncoming, Time), Later);
    EXPECT_NEAR(Time, 1.5f, 1e-4);
}
} // namespace

// The quest montage's character callback: which character the identifiers give, and a montage that waits for the
// character's anim instance.
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "PopulationDoubles.h"
#include "Quest/QuestNodePlayMontage_Controller.h"

#include <gmock/gmock.h>

namespace
{
class UTestMontageController : public UQuestNodePlayMontage_Controller
{
    QS_CLASS(UTestMontageController, UQuestNodePlayMontage_Controller)
public:
    void PlayMontageOnCharacter(AQuillstoneCommonCharacterBase& Character) override { Played.push_back(&Character); }
    std::vector<const AActor*> Played;
};

class QuestMontage : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestPopulation::StaticClass()}, {UPopulationSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(0, 0, 3000)));
        World()->GetFirstPlayerController()->Possess(Player);
        Controller = NewObject<UTestMontageController>(World());
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Install({});
    }
    UTestPopulation* Population() const { return World()->GetSubsystem<UTestPopulation>(); }
    static void GiveAnimInstance(AQuillstoneCommonCharacterBase& Character)
    {
        Character.GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Character.GetMesh()));
        Character.RefreshAnimInstance();
    }

    AQuillstoneCharacterBase* Player = nullptr;
    UTestMontageController* Controller = nullptr;
};

TEST_F(QuestMontage, IdentifierOneIsThePlayersCharacterAndEndsTheSearch)
{
    GiveAnimInstance(*Player);
    auto* NPC = World()->SpawnActor<AQuillstoneCharacterBase>(nullptr, FTransform(FVector(500, 0, 3000)));
    Population()->SpawnedActors[7] = NPC;
    Controller->OnCharacterFound({1, 7});
    EXPECT_THAT(Controller->Played, testing::ElementsAre(Player));
    EXPECT_TRUE(Population()->Lookups.empty()) << "7 is never asked for";

    Population()->SpawnedActors.clear();
    Controller->OnCharacterFound({7, 1});
    EXPECT_THAT(Controller->Played, testing::ElementsAre(Player, Player));
    EXPECT_THAT(Population()->Lookups, testing::ElementsAre(7u));
}

TEST_F(QuestMontage, AMontageForACharacterWithoutAnimInstancePlaysOnceWhenItHasOne)
{
    Controller->OnCharacterFound({1});
    EXPECT_TRUE(Controller->Played.empty());
    GiveAnimInstance(*Player);
    EXPECT_THAT(Controller->Played, testing::ElementsAre(Player));
    Player->RefreshAnimInstance();
    EXPECT_EQ(Controller->Played.size(), 1u);
}
} // namespace

QS_IMPLEMENT_CLASS(UTestMontageController, "QuillstoneTests")

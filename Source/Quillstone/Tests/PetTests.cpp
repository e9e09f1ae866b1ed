#include "Abilities/Pet/PetDataLatentAction.h"
#include "Abilities/Pet/QuillstonePetSettings.h"
#include "CombatDoubles.h"
#include "Creatures/CreatureInterface.h"
#include "EngineTestFixture.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/Random.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace
{
class APetTestAnimal : public ACharacter, public ICreatureInterface
{
    QS_CLASS(APetTestAnimal, ACharacter)
public:
    FName GetCreatureType() const override { return CreatureType; }
    FName CreatureType{"Dog"};
};

class UPetTestListener : public UObject
{
    QS_CLASS(UPetTestListener, UObject)
public:
    void Loaded(bool bSuccess, FPetLoadedData Data)
    {
        Results.push_back(bSuccess);
        Last = Data;
    }
    std::vector<bool> Results;
    FPetLoadedData Last;
};
} // namespace

QS_IMPLEMENT_CLASS(APetTestAnimal, "QuillstoneTests", [](auto& C) { C.template Interface<ICreatureInterface>(); })
QS_IMPLEMENT_CLASS(UPetTestListener, "QuillstoneTests")

namespace
{
class PetTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActor<ACharacter>();
        Animal = World()->SpawnActor<APetTestAnimal>();
        Animal->SetActorLocation(FVector(100, 0, 0));
    }
    // The player stands at the angle (degrees) around the animal, which faces +X.
    void PlacePlayerAt(double Degrees)
    {
        const double R = Degrees * 3.14159265358979323846 / 180.0;
        Player->SetActorLocation(Animal->GetActorLocation() + FVector(std::cos(R), std::sin(R), 0.0) * 100.0);
    }
    UAnimMontage* Montage(const char* Name, int32 Sections = 1)
    {
        auto* M = NewObject<UAnimMontage>(GetTransientPackage(), UAnimMontage::StaticClass(), FName(Name));
        for (int32 I = 0; I < Sections; ++I)
        {
            M->CompositeSections.push_back({FName(std::to_string(I))});
        }
        return M;
    }
    ACharacter* Player = nullptr;
    APetTestAnimal* Animal = nullptr;
};

TEST_F(PetTest, TheSideIsChosenByTheAnimalsForwardWithTheBoundariesOnTheSides)
{
    const struct
    {
        double Degrees;
        ESyncDirection Side;
    } Cases[] = {{180.0, ESyncDirection::Back},  {0.0, ESyncDirection::Front},   {90.0, ESyncDirection::Right}, {-90.0, ESyncDirection::Left},
                 {136.0, ESyncDirection::Back},  {134.0, ESyncDirection::Right}, {-134.0, ESyncDirection::Left}, {46.0, ESyncDirection::Right},
                 {44.0, ESyncDirection::Front}};
    for (const auto& Case : Cases)
    {
        PlacePlayerAt(Case.Degrees);
        EXPECT_EQ(UQuillstonePetSettings::GetSyncDirection(Player, Animal), Case.Side) << Case.Degrees;
    }
    PlacePlayerAt(180.0);
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(Player, Animal, ESyncDirection::Back).Equals(FVector(1, 0, 0), 1e-6));
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(Player, Animal, ESyncDirection::Front).Equals(FVector(-1, 0, 0), 1e-6));
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(Player, Animal, ESyncDirection::Left).Equals(FVector(0, -1, 0), 1e-6));
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(Player, Animal, ESyncDirection::Right).Equals(FVector(0, 1, 0), 1e-6));
    EXPECT_TRUE(UQuillstonePetSettings::GetTargetDirection(nullptr, Animal, ESyncDirection::Right).IsZero());
}

TEST_F(PetTest, FairSectionsPlayEverySectionOnceAndNeverRepeatTheLastAcrossARound)
{
    auto* Mesh = Player->GetMesh();
    Mesh->SetAnimInstance(NewObject<UAnimInstance>(Mesh));
    Player->AddComponentByClass(UTestPlayerCombat::StaticClass());
    const UAnimMontage* Three = Montage("Three", 3);
    for (uint32 Seed = 1; Seed < 40; ++Seed)
    {
        FMath::SRand(Seed);
        Player->FindComponentByClass<UPlayerCombatComponent>()->UsedMontageSections.clear();
        std::vector<int32> Picked;
        for (int32 Round = 0; Round < 4; ++Round)
        {
            std::vector<int32> Candidates{0, 1, 2};
            const int32 Position = PickFairRandomIndex(Three, Mesh->GetAnimInstance(), Candidates, false);
            Picked.push_back(Candidates[size_t(Position)]);
        }
        EXPECT_EQ(std::set<int32>(Picked.begin(), Picked.begin() + 3).size(), 3u) << Seed;
        EXPECT_NE(Picked[3], Picked[2]) << Seed;
    }
    std::vector<int32> One{0};
    EXPECT_EQ(PickFairRandomIndex(Montage("One"), Mesh->GetAnimInstance(), One, true), 0);
    EXPECT_EQ(PickFairRandomIndex(Montage("One"), Mesh->GetAnimInstance(), One, true), 0);
}

TEST_F(PetTest, TheLatentActionFailsAtOnceForAnUnknownAnimalAndOtherwiseLoadsOnALaterFrame)
{
    auto* Listener = NewObject<UPetTestListener>();
    auto Bind = [&](UPetDataLatentAction* Action) {
        Action->OnPetDataLoaded.Add(TScriptDelegate<void(bool, FPetLoadedData)>::Create(Listener, FName("Loaded"), &UPetTestListener::Loaded));
    };
    Animal->CreatureType = FName("Cat");
    UPetDataLatentAction* Unknown = UPetDataLatentAction::GetDirectionalPetData(World(), Player, Animal);
    Bind(Unknown);
    Unknown->Activate();
    EXPECT_THAT(Listener->Results, testing::ElementsAre(false));

    Animal->CreatureType = FName("Dog");
    FPetMontageData Dog;
    Dog.Fallback.PlayerMontage = TSoftObjectPtr<UAnimMontage>(Montage("FallbackPlayer"));
    Dog.Fallback.TargetMontage = TSoftObjectPtr<UAnimMontage>(Montage("FallbackDog"));
    ChangeDefaults<UQuillstonePetSettings>()->PerCreaturePetData[FName("Dog")] = Dog;
    PlacePlayerAt(90.0);
    UPetDataLatentAction* Known = UPetDataLatentAction::GetDirectionalPetData(World(), Player, Animal);
    Bind(Known);
    Known->Activate();
    EXPECT_EQ(Listener->Results.size(), 1u) << "not inside the call";
    Loop.TickSeconds(0.1);
    EXPECT_THAT(Listener->Results, testing::ElementsAre(false, true));
    EXPECT_EQ(Listener->Last.SyncDirection, ESyncDirection::Right);
    EXPECT_EQ(Listener->Last.PlayerMontage, nullptr);
    EXPECT_EQ(Listener->Last.PetMontage, nullptr);
    EXPECT_EQ(Listener->Last.PlayerFallbackMontage, Dog.Fallback.PlayerMontage.Get());
    EXPECT_EQ(Listener->Last.PetTurnsMontage, nullptr);
}
} // namespace

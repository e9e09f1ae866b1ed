#pragma once
// Scores each item by the number of living AI pawns of a kind (by attitude to the player or the querier, or by the
// querier's formation) within a sphere around it, filtered to MinActors..MaxActors. The querier never counts; with
// "ov.ai.Subsystem" at 0 nothing does.
#include "AI/EnvironmentQuery/EnvQueryTest.h"

QS_ENUM(ECountActorsTestType, uint8, NotFriendlyToPlayer, NotFriendlyToQuerier, AnyPawnNotFromFormation, AnyPawn, AnyPawnFromFormation, FriendlyToPlayer,
        FriendlyToQuerier)

class UQuillstoneAIEnvQueryTest_PawnsInAreaCheck : public UEnvQueryTest
{
    QS_CLASS(UQuillstoneAIEnvQueryTest_PawnsInAreaCheck, UEnvQueryTest)
public:
    UQuillstoneAIEnvQueryTest_PawnsInAreaCheck();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
    void CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const override;

    // Centimetres around the item.
    FAIDataProviderFloatValue SphereRadiusThreshold{500.0f};
    // The counts an item may have and pass.
    float MinActors = 0.0f;
    float MaxActors = 10.0f;
    ECountActorsTestType TestType = ECountActorsTestType::NotFriendlyToPlayer;
    // Only pawns in combat count.
    bool bCheckOnlyPawnsInCombat = true;
};

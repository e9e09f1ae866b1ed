/*
 * Brings the engine up, makes the test stub the default class and resolves both services by their
 * implementation types, failing the set-up if either is absent.
 */
#pragma once
// A world whose community system and respawn service are the real ones, making test stubs.
#include "ActorStub.h"
#include "ActorStubDoubles.h"
#include "CommunityRespawnServiceImpl.h"
#include "CommunitySystemImpl.h"
#include "EngineTestFixture.h"
#include "Framework/World.h"
#include "PopulationSettings.h"

#include <gtest/gtest.h>

class FCommunityWorldTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        ChangeDefaults<UPopulationSettings>()->DefaultStubClass = TSoftClassPtr<UActorStub>(UTestActorStub::StaticClass());
        // The cast gives null when the world holds another implementation, which the assertions
        // below catch before a test body runs.
        Communities = Cast<UCommunitySystemImpl>(World()->GetSubsystem<UCommunitySystemInterface>());
        Respawns = Cast<UCommunityRespawnServiceImpl>(World()->GetSubsystem<UCommunityRespawnServiceInterface>());
        ASSERT_NE(Communities, nullptr);
        ASSERT_NE(Respawns, nullptr);
    }

    UCommunitySystemImpl* Communities = nullptr;
    UCommunityRespawnServiceImpl* Respawns = nullptr;
};

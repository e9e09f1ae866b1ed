/*
 * Checks when an impact on a dropped weapon posts its drop event: not before the cache is ready,
 * and afterwards from a strength of 500 upwards. Posts are counted from the fake audio device's
 * call log, which the test never clears, so each expected count is a running total.
 */
#include "Audio/AudioDroppedWeaponComponent.h"
#include "CombatAudioTestFixture.h"
#include "Weapons/DroppedWeaponBase.h"

#include <gtest/gtest.h>

namespace
{
int32 CountDroppedWeaponPosts(const char* Name)
{
    int32 Count = 0;
    // The conditional covers the whole && test, so a call adds 1 only when both kind and name
    // match.
    for (const FAkAudioDevice::FCall& Call : FAkAudioDevice::Get()->GetCallLog())
        Count += Call.Kind == EAkCall::PostEvent && FAkAudioDevice::GetNameOfID(Call.ID) == Name ? 1 : 0;
    return Count;
}
} // namespace

using FDroppedWeaponAudioTest = FCombatAudioTest;

TEST_F(FDroppedWeaponAudioTest, ADroppedWeaponClattersFromTheThresholdStrengthOnceTheCacheIsReady)
{
    HitData->WeaponDropEvent = Sound<UAkAudioEvent>("Weapon_Drop");
    auto* Weapon = World()->SpawnActor<ADroppedWeaponBase>();
    ASSERT_NE(Weapon, nullptr);
    auto* Audio = Cast<UAudioDroppedWeaponComponent>(Weapon->AddComponentByClass(UAudioDroppedWeaponComponent::StaticClass()));
    ASSERT_NE(Audio, nullptr);
    Weapon->OnDroppedWeaponImpact.Broadcast(FGameplayTag(), 900.0f, FVector());
    EXPECT_EQ(CountDroppedWeaponPosts("Weapon_Drop"), 0) << "not before the cache is ready";
    CompleteCacheLoads();
    // The cache is loaded now, so only the strength can keep the count at 0.
    Weapon->OnDroppedWeaponImpact.Broadcast(FGameplayTag(), 499.9f, FVector());
    EXPECT_EQ(CountDroppedWeaponPosts("Weapon_Drop"), 0);
    Weapon->OnDroppedWeaponImpact.Broadcast(FGameplayTag(), 500.0f, FVector(10.0, 0.0, 0.0));
    EXPECT_EQ(CountDroppedWeaponPosts("Weapon_Drop"), 1) << "the threshold itself sounds";
}

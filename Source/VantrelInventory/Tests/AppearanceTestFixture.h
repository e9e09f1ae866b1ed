#pragma once
// Boots the inventory tests' content with the appearance data: a human body preset, garment rows (shirt, undershirt,
// gloves, hat, coat, a cloth robe, a cape with its own post-process animation), two appearances, and an actor that
// wears them through the receiver interface.
#include "InventoryTestFixture.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Appearance/AppearanceReceiver.h"
#include "Appearance/AppearanceSubsystem.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"

class AAppearanceTestActor : public AActor, public IAppearanceReceiver
{
    QS_CLASS(AAppearanceTestActor, AActor)
public:
    AAppearanceTestActor();
    UCapsuleComponent* Capsule = nullptr;
    USkeletalMeshComponent* Leader = nullptr;
    USkeletalMeshComponent* Head = nullptr;
    USkeletalMeshComponent* Hair = nullptr;
    USkeletalMeshComponent* Torso = nullptr;
    USkeletalMeshComponent* Hands = nullptr;
    UInventoryTestPersistency* Persistency = nullptr;
    UInventoryComponent* OwnInventory = nullptr;
    UAppearanceComponent* Appearance = nullptr;
    // The inventory the receiver hands out (its own unless a test points it elsewhere); none without one.
    UInventoryComponent* FollowedInventory = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    bool bHasInventory = true;
    // Runs once the components are registered, before anything begins play.
    std::function<void(AAppearanceTestActor&)> OnComponentsReady;
    void PostInitializeComponents() override;
    bool bCinematic = false;
    int32 BodyAppliedCount = 0;

    USkeletalMeshComponent* GetMeshComponentByBodyMeshType(EBodyMeshType Type) const override;
    USkeletalMeshComponent* GetLeaderMesh() const override { return Leader; }
    UCapsuleComponent* GetBodyCapsule() const override { return Capsule; }
    UInventoryComponent* GetInventory() const override { return FollowedInventory; }
    bool HasInventory() const override { return bHasInventory; }
    bool IsInCinematicMode() const override { return bCinematic; }
    float GetParentScaleMultiplier() const override { return 1.0f; }
    void OnBodyApplied() override { ++BodyAppliedCount; }
};

class FAppearanceTest : public FInventoryTest
{
protected:
    std::map<FString, FString> GetConfig() const override;
    void SetUp() override;

    UAppearanceSubsystem* Appearances() const { return GameInstance()->GetSubsystem<UAppearanceSubsystem>(); }
    UAppearanceBase* Look(const char* Name) const;
    template <typename T = UObject>
    T* Asset(const char* Name) const
    {
        return Cast<T>(FSoftObjectPath(FString("/Game/Appearance/") + Name).TryLoad());
    }
    // An actor of that storage id, set up by Configure before it begins play.
    AAppearanceTestActor* SpawnWearer(int32 StorageId, const std::function<void(AAppearanceTestActor&)>& Configure = {});
    // Loads every asset the two appearances use, so that applies finish within their call.
    void PreloadAll() const;
};

#pragma once
// The world's loaded audio data, which combat and equipment sounds read without loading anything on the game
// thread. Callers that find it not ready yet wait for OnCacheReady.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UAudioWeaponDataAsset;

class UAudioCacheSubsystem : public UWorldSubsystem
{
    QS_CLASS(UAudioCacheSubsystem, UWorldSubsystem)
public:
    static UAudioCacheSubsystem* Get(const UObject* WorldContextObject);

    bool IsCacheReady() const { return bCacheReady; }
    // Raised once, when everything is loaded.
    TMulticastDelegate<void()> OnCacheReady;

    UAudioWeaponDataAsset* GetWeaponDataAsset() const { return WeaponDataAsset; }

protected:
    // Takes the loaded data and tells the waiting components.
    void CompleteLoad(UAudioWeaponDataAsset* InWeaponDataAsset);

    UAudioWeaponDataAsset* WeaponDataAsset = nullptr;

private:
    bool bCacheReady = false;
};

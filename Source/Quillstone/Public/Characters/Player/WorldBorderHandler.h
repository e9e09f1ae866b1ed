#pragma once
// Watches the world border for the player: while the player stays outside the playable area longer than the
// border allows, the screen fades out, the player is put back where he left it (or at the border's target) and
// the screen fades in again. Owned by the player from begin play to end play.
#include "Core/Math.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "World/QuillstoneWorldSettings.h"

#include <optional>
#include <vector>

class ACharacter;

class UWorldBorderHandler : public UObject
{
    QS_CLASS(UWorldBorderHandler, UObject)
public:
    static constexpr float FadeDuration = 0.4f;

    void Initialize(ACharacter* InOwner) { Owner = InOwner; }
    // The first border entered gives the return configuration; a border is listed once.
    void AddBorder(AActor* Border, const FWorldBorderDef& Definition);
    void RemoveBorder(AActor* Border);
    // Inside: remembers where the player is. Outside: counts the time and starts the return once it reaches the
    // configuration's delay, unless a cinematic plays.
    void Tick(float DeltaSeconds);
    // Clears the pending fade step.
    void BeginDestroy() override;

    const std::optional<FWorldBorderDef>& GetConfiguration() const { return Configuration; }
    bool IsOutside() const { return !ActiveBorders.empty(); }
    float GetTimeOutside() const { return TimeOutside; }
    bool IsTeleporting() const { return bTeleporting; }

private:
    void FadeScreen(bool bFadeOut) const;
    void OnFadedOut();
    void OnFadedIn();
    void ReturnInside();
    void ClearTimer();

    TWeakObjectPtr<ACharacter> Owner;
    FVector LastInsideLocation = FVector::ZeroVector();
    FRotator LastInsideRotation = FRotator::ZeroRotator();
    std::vector<TWeakObjectPtr<AActor>> ActiveBorders;
    std::optional<FWorldBorderDef> Configuration;
    float TimeOutside = 0.0f;
    bool bTeleporting = false;
    FTimerHandle Timer;
};

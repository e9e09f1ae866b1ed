#pragma once
// A booted world with the game's user settings, a character carrying a camera component, and camera modes of
// fixed priorities whose views tests can set.
#include "Camera/OstraCameraComponent.h"
#include "Camera/OstraCameraModeTPP.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "OstraGameUserSettings.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

// A mode whose view is what the test sets; it counts its view updates.
class UCamTestMode : public UOstraCameraMode
{
    QS_CLASS(UCamTestMode, UOstraCameraMode)
public:
    UCamTestMode() { BlendInArgs.BlendTime = 0.0f; }
    void UpdateView(float, const FOstraCameraPitchLimits& Limits, bool) override
    {
        ++ViewUpdates;
        LastLimits = Limits;
        View = ForcedView;
    }
    FOstraCameraModeView ForcedView{FVector(), FRotator(), FRotator(), 90.0f, -1.0f};
    int32 ViewUpdates = 0;
    FOstraCameraPitchLimits LastLimits;
    void SetWeight(float Weight) { BlendWeight = Weight; }
    void SetState(ECameraModeState InState) { State = InState; }
};

#define QS_CAM_PRIORITY_MODE(Name, Prio)                                                                               \
    class Name : public UCamTestMode                                                                                   \
    {                                                                                                                  \
        QS_CLASS(Name, UCamTestMode)                                                                                   \
    public:                                                                                                            \
        Name() { Priority = Prio; }                                                                                    \
    };
QS_CAM_PRIORITY_MODE(UCamMode0, 0)
QS_CAM_PRIORITY_MODE(UCamMode3, 3)
QS_CAM_PRIORITY_MODE(UCamMode5, 5)
QS_CAM_PRIORITY_MODE(UCamMode10, 10)
QS_CAM_PRIORITY_MODE(UCamMode20, 20)

// The exploration camera with a cut blend-in, so that its first frame is its own view.
class UCamTestTPP : public UOstraCameraModeTPP
{
    QS_CLASS(UCamTestTPP, UOstraCameraModeTPP)
public:
    UCamTestTPP() { BlendInArgs.BlendTime = 0.0f; }
};

// The base mode's own view, with a cut blend-in.
class UCamBaseMode : public UOstraCameraMode
{
    QS_CLASS(UCamBaseMode, UOstraCameraMode)
public:
    UCamBaseMode() { BlendInArgs.BlendTime = 0.0f; }
};

// A character 88 high (half) that crouches to 44.
class ACamCrouchCharacter : public ACharacter
{
    QS_CLASS(ACamCrouchCharacter, ACharacter)
public:
    ACamCrouchCharacter();
};

class FCameraTest : public FEngineTest
{
protected:
    static constexpr float Tick = 1.0f / 60.0f;

    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Empty\n[/Script/Engine.Engine]\n"
                           "GameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override;
    void TearDown() override;

    UOstraGameUserSettings* Settings() const;
    // A character at the location with a camera component (begun play); possessed by the local player when asked.
    ACharacter* SpawnCameraCharacter(const FVector& At, bool bPossess = true, UClass* Class = nullptr);
    UBoxComponent* AddBox(const FVector& Centre, const FVector& Extent, UClass* ActorClass = nullptr);
    APlayerController* PC() const;
    // One evaluation of the camera's view.
    FMinimalViewInfo Evaluate(float DeltaTime = Tick);
    // The modes on the stack, bottom to top, by class name.
    std::vector<std::string> StackClasses() const;
    template <typename T>
    T* ModeOf(FOstraCameraModeHandle Handle) const
    {
        for (const FStackedCameraMode& Entry : Camera->CameraModeStack)
        {
            if (Entry.Handle == Handle)
            {
                return Cast<T>(Entry.CameraMode);
            }
        }
        return nullptr;
    }

    ACharacter* Character = nullptr;
    UOstraCameraComponent* Camera = nullptr;
};

MATCHER_P2(IsNearVector, Expected, Tolerance, "") { return arg.Equals(Expected, Tolerance); }

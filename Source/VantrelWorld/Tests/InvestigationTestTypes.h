#pragma once
// The investigations' test world: a possessed pawn with a camera, the quest (facts) and AI doubles, a front end whose
// fade overlay records its fades, a configuration asset made in code, and recorded events of every investigation.
#include "AIDoubles.h"
#include "Framework/CameraComponent.h"
#include "Framework/Pawn.h"
#include "Investigation/InvestigationComponent.h"
#include "Investigation/InvestigationPointWidget.h"
#include "Investigation/ObjectInvestigationConfig.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "WorldTestTypes.h"

class UInputAction;
class UInputMappingContext;

// What the investigations told, in order ("fade 1 0.5", "started", ...).
std::vector<FString>& InvestigationLog();

class URecordingFadeOverlay : public UFadeOverlay
{
    QS_CLASS(URecordingFadeOverlay, UFadeOverlay)
public:
    using UFadeOverlay::StartFade;
    // Covers at once on a fade out, clears at once on a fade in.
    bool StartFade(float ToAlpha, float Duration, const FLinearColor& Color, bool) override;
};

// Logs each fade ("fade 1 0.125 hold", "manual 1") and reports a fade's end only when the test finishes it.
class UFinishableFadeOverlay : public UFadeOverlay
{
    QS_CLASS(UFinishableFadeOverlay, UFadeOverlay)
public:
    using UFadeOverlay::StartFade;
    bool StartFade(float ToAlpha, float Duration, const FLinearColor&, bool bHold) override;
    void SetManualFade(float Amount, const FLinearColor&) override;
    void Finish() { OnFadeStateChangedNative.Broadcast(EFadeState::IsFading, Target); }
    EFadeState Target = EFadeState::FadedIn;
    // Answers false (and logs nothing) while set.
    bool bRefuse = false;
};

// Keeps each push for the test to complete ("push <layer>" in the log).
class UInvestigationTestFrontend : public UUIFrontend
{
    QS_CLASS(UInvestigationTestFrontend, UUIFrontend)
public:
    std::shared_ptr<FStreamableHandle> PushWidgetClassAsync(const FGameplayTag& Layer, bool, const TSoftClassPtr<UCommonActivatableWidget>&,
                                                            FPushStateCallback StateFunc, std::function<bool()>) override
    {
        InvestigationLog().push_back("push " + Layer.ToString());
        Pushes.push_back(std::move(StateFunc));
        return nullptr;
    }
    std::vector<FPushStateCallback> Pushes;
};

// Logs its three events as "<name> OnSetup" and the like.
class UTestPointWidget : public UInvestigationPointWidget
{
    QS_CLASS(UTestPointWidget, UInvestigationPointWidget)
public:
    void OnSetup() override { Log("OnSetup"); }
    void OnSpotInspected() override { Log("OnSpotInspected"); }
    void OnStateChanged() override { Log("OnStateChanged"); }

private:
    void Log(const char* Event);
};

// The least investigation kind: a fixed view, and charging on the point the test makes current.
class UTestInvestigationComponent : public UInvestigationComponent
{
    QS_CLASS(UTestInvestigationComponent, UInvestigationComponent)
public:
    void CalcInvestigationCamera(float, FMinimalViewInfo& OutView) override { OutView.FOV = 42.0f; }
    const FInvestigationTutorialFlowTags* GetTutorialFlowTags() const override { return &Tags; }
    void OnEnterFinished() override
    {
        UInvestigationComponent::OnEnterFinished();
        SetComponentTickEnabled(true);
        SetInvestigationState(EInvestigationState::Inspecting);
    }
    void OnLeaveFinished() override
    {
        UInvestigationComponent::OnLeaveFinished();
        SetInvestigationState(EInvestigationState::None);
        SetComponentTickEnabled(false);
    }
    void OnInteractInput(bool bPressed, FInvestigationPointData* Point) override
    {
        SetInvestigationState(bPressed ? EInvestigationState::PointCharging : EInvestigationState::Inspecting);
    }
    void MakeCurrent(int32 Index) { CurrentPoint = &InvestigationPoints[Index]; }
    FInvestigationTutorialFlowTags Tags;
};

class AInvestigationTestActor : public AActor
{
    QS_CLASS(AInvestigationTestActor, AActor)
public:
    AInvestigationTestActor();
    UTestInvestigationComponent* InvestigationComponent = nullptr;
};

class AInvestigationTestPawn : public APawn
{
    QS_CLASS(AInvestigationTestPawn, APawn)
public:
    AInvestigationTestPawn();
    UCameraComponent* Camera = nullptr;
};

class FInvestigationTest : public FWorldObjectsTest
{
protected:
    // An enhanced-input player, as the game configures it.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"}};
    }
    void BeforeEngineStart() override;
    void SetUp() override;
    void TearDown() override;

    // Points named A, B, ... at the locations (relative to the actor's root).
    static std::vector<FInvestigationPointData> PointsAt(const std::vector<FVector>& Locations);
    // Spawned at the transform with those points, before it begins play.
    template <typename T>
    T* SpawnInvestigated(const std::vector<FInvestigationPointData>& Points, const FTransform& Transform = FTransform(FVector(500, 0, 0)));
    // Every event of the component logged by name ("entered", "spot A", ...), native twins as "entered native".
    void Record(UInvestigationComponent* Component);
    // Unhooks the front end (no fades at all).
    void RemoveFrontend();
    int32 Fact(const FGameplayTag& Tag) const;
    UTestAISubsystem* AI() const;
    UTestQuestSystem* Quests() const;
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }

    UObjectInvestigationConfig* Config = nullptr;
    UInputAction* Interact = nullptr;
    UInputAction* CameraMove = nullptr;
    UInputAction* Navigate = nullptr;
    UInputMappingContext* Mapping = nullptr;
    UInvestigationTestFrontend* Frontend = nullptr;
    URecordingFadeOverlay* Fade = nullptr;
    AInvestigationTestPawn* Player = nullptr;
    FInvestigationTutorialFlowTags Tags;
};

template <typename T>
T* FInvestigationTest::SpawnInvestigated(const std::vector<FInvestigationPointData>& Points, const FTransform& Transform)
{
    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    T* Actor = Cast<T>(World()->SpawnActor(T::StaticClass(), Transform, Params));
    Actor->InvestigationComponent->InvestigationPoints = Points;
    Actor->FinishSpawning(Transform);
    return Actor;
}

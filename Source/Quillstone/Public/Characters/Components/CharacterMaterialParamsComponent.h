#pragma once
// Drives the shader effects on a character's meshes (blood tears, veins, boiling blood, the drink-blood look) through
// their custom primitive data. Several requesters may hold one parameter, each rising over time to its own
// target; the parameter follows the highest and fades out once released. A character gets the component on first
// request (UCharacterMaterialParamsLibrary); it destroys itself when every parameter has faded to 0. Nothing is saved.
#include "Characters/Components/CharacterMaterialParamsConfig.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <utility>
#include <vector>

struct FCharacterMaterialRequestData
{
    QS_STRUCT(FCharacterMaterialRequestData)
    // The value the requester wants, 0 to 1.
    float Value = 0.0f;
    // Where the request has risen to.
    float CurrentValue = 0.0f;
    // Seconds to rise by 1; 0 or less rises at once.
    float IncreaseDuration = 0.0f;
};

struct FCharacterMaterialParamRuntimeData
{
    QS_STRUCT(FCharacterMaterialParamRuntimeData)
    // In the order the requesters first asked.
    std::vector<std::pair<TWeakObjectPtr<UObject>, FCharacterMaterialRequestData>> Requests;
    // 0 to 1.
    float Value = 0.0f;
    // What the meshes get (Value through the config's curve, when it has one).
    float OutputValue = 0.0f;
};

class UCharacterMaterialParamsComponent : public UActorComponent
{
    QS_CLASS(UCharacterMaterialParamsComponent, UActorComponent)
public:
    UCharacterMaterialParamsComponent();

    // Ignored above 14 or without a requester. Stores the request unless bIncreaseOnly and the stored target is
    // not lower than the new one.
    void RequestParamValue(UObject* InRequester, ECharacterMaterialParamType MaterialParam, const FCharacterMaterialRequestData& InRequestParams,
                           bool bIncreaseOnly);
    void ReleaseParamValue(UObject* InRequester, ECharacterMaterialParamType MaterialParam);
    // Ignored above 14: the value becomes at least InValue (clamped to 0 .. 1).
    void IncreaseParamToValue(ECharacterMaterialParamType MaterialParam, float InValue);
    // Ignored above 14: value and output 0, every request dropped.
    void ForceClearParam(ECharacterMaterialParamType MaterialParam);
    void OnCinematicDialogueStarted();
    void OnDayTimeChanged(int64 OldTime, int64 NewTime);

    // Loads the settings' config and binds to the time and cinematic services; end play undoes both.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

    std::map<ECharacterMaterialParamType, FCharacterMaterialParamRuntimeData> MaterialParams;
    UCharacterMaterialParamsConfig* Config = nullptr;

private:
    static bool IsRequestable(ECharacterMaterialParamType Param) { return uint8(Param) <= ECharacterMaterialParamLimits::HighestRequestable; }
    void ClearWhere(bool FCharacterMaterialParamConfig::*Switch);
    void UpdateParam(ECharacterMaterialParamType Param, FCharacterMaterialParamRuntimeData& Data, float DeltaTime) const;
    float OutputOf(ECharacterMaterialParamType Param, float Value) const;

    FDelegateHandle DayTimeChangedHandle;
    FDelegateHandle DialogueStartedHandle;
};

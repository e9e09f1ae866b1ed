/*
 * Drives material parameters on a character that several requesters can raise at once, and writes
 * the results to the owner's primitive components as custom primitive data. The library functions
 * add the component on the first request or increase. From then on each tick eases the requests
 * up, takes the highest, fades the value down when requests go, and destroys the component once no
 * parameter is above zero. The MaterialParams map holds this state: per parameter the requests,
 * the raw Value and the OutputValue that comes out of the config curve.
 */
#include "Characters/Components/CharacterMaterialParamsComponent.h"
#include "Characters/Components/CharacterMaterialParamsLibrary.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/QuillstoneSettings.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FCharacterMaterialRequestData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, CurrentValue);
    QS_PROPERTY(S, IncreaseDuration);
})
QS_IMPLEMENT_STRUCT(FCharacterMaterialParamRuntimeData, "Quillstone")

QS_IMPLEMENT_CLASS(UCharacterMaterialParamsComponent, "Quillstone", [](auto& C) {
    C.Config("Engine");
    QS_PROPERTY(C, Config);
})
QS_IMPLEMENT_CLASS(UCharacterMaterialParamsLibrary, "Quillstone")

UCharacterMaterialParamsComponent::UCharacterMaterialParamsComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bStartWithTickEnabled = true;
}

void UCharacterMaterialParamsComponent::RequestParamValue(UObject* InRequester, ECharacterMaterialParamType MaterialParam,
                                                          const FCharacterMaterialRequestData& InRequestParams, bool bIncreaseOnly)
{
    if (!IsRequestable(MaterialParam) || !InRequester)
    {
        return;
    }
    // The index operator creates the entry for a first request, and that entry is what makes the
    // tick work on the parameter.
    auto& Requests = MaterialParams[MaterialParam].Requests;
    auto Found = std::find_if(Requests.begin(), Requests.end(), [&](const auto& Entry) { return Entry.first.Get() == InRequester; });
    if (Found == Requests.end())
    {
        Requests.emplace_back(TWeakObjectPtr<UObject>(InRequester), InRequestParams);
        return;
    }
    // A requester holds one request per parameter. With bIncreaseOnly a stored 0.8 survives a new
    // 0.5, and an equal value also changes nothing, so repeating a request does not restart its
    // ramp.
    if (bIncreaseOnly && Found->second.Value >= InRequestParams.Value)
    {
        return;
    }
    // This replaces CurrentValue too, so the ramp starts again from what the caller passed, which
    // is 0 when the call comes through the library.
    Found->second = InRequestParams;
}

void UCharacterMaterialParamsComponent::ReleaseParamValue(UObject* InRequester, ECharacterMaterialParamType MaterialParam)
{
    // Looked up with find, not the index operator, so that a release for an unknown parameter
    // creates no entry. Only the request goes here; the value itself falls in UpdateParam.
    const auto Param = MaterialParams.find(MaterialParam);
    if (Param == MaterialParams.end() || !InRequester)
    {
        return;
    }
    auto& Requests = Param->second.Requests;
    Requests.erase(std::remove_if(Requests.begin(), Requests.end(), [&](const auto& Entry) { return Entry.first.Get() == InRequester; }),
                   Requests.end());
}

void UCharacterMaterialParamsComponent::IncreaseParamToValue(ECharacterMaterialParamType MaterialParam, float InValue)
{
    if (!IsRequestable(MaterialParam))
    {
        return;
    }
    FCharacterMaterialParamRuntimeData& Data = MaterialParams[MaterialParam];
    // No request is stored, so nothing holds the value up: the next tick already moves it towards
    // the highest request, or 0. Raised to 1 with a FadeOutTime of 2, it is gone after two
    // seconds.
    Data.Value = std::clamp(std::max(Data.Value, InValue), 0.0f, 1.0f);
    Data.OutputValue = OutputOf(MaterialParam, Data.Value);
}

void UCharacterMaterialParamsComponent::ForceClearParam(ECharacterMaterialParamType MaterialParam)
{
    if (!IsRequestable(MaterialParam))
    {
        return;
    }
    // The entry is zeroed and kept. The next tick must still write the 0 to the primitives before
    // it erases the entry, and ClearWhere calls this while it iterates over the map.
    FCharacterMaterialParamRuntimeData& Data = MaterialParams[MaterialParam];
    Data.Requests.clear();
    Data.Value = 0.0f;
    Data.OutputValue = 0.0f;
}

// The member pointer selects which config switch is tested, so both events share one loop.
// Parameters without a config entry are left alone.
void UCharacterMaterialParamsComponent::ClearWhere(bool FCharacterMaterialParamConfig::*Switch)
{
    if (!Config)
    {
        return;
    }
    for (auto& [Param, Data] : MaterialParams)
    {
        const FCharacterMaterialParamConfig* Entry = Config->Find(Param);
        if (Entry && Entry->*Switch)
        {
            ForceClearParam(Param);
        }
    }
}

void UCharacterMaterialParamsComponent::OnCinematicDialogueStarted() { ClearWhere(&FCharacterMaterialParamConfig::bClearOnDialogueStarted); }

void UCharacterMaterialParamsComponent::OnDayTimeChanged(int64 OldTime, int64 NewTime) { ClearWhere(&FCharacterMaterialParamConfig::bClearOnDayTimeChanged); }

void UCharacterMaterialParamsComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    const UQuillstoneSettings* Settings = GetDefault<UQuillstoneSettings>();
    // Without a config the parameters still work: values pass through with no curve, fall to their
    // target at once, and the clearing events do nothing.
    Config = Settings ? Settings->CharacterMaterialParamsConfig.LoadSynchronous() : nullptr;
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        DayTimeChangedHandle = Time->AddOnDayTimeChanged(
            TDelegate<void(int64, int64)>::CreateUObject(this, &UCharacterMaterialParamsComponent::OnDayTimeChanged));
    }
    if (UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        DialogueStartedHandle = Cinematics->OnDialogueStarted.AddUObject(this, &UCharacterMaterialParamsComponent::OnCinematicDialogueStarted);
    }
}

void UCharacterMaterialParamsComponent::EndPlay(EEndPlayReason Reason)
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        // The handles from BeginPlay identify this component's own bindings, so other listeners on
        // the same events stay bound.
        Time->RemoveOnDayTimeChanged(DayTimeChangedHandle);
    }
    if (UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->OnDialogueStarted.Remove(DialogueStartedHandle);
    }
    DayTimeChangedHandle.Reset();
    DialogueStartedHandle.Reset();
    Config = nullptr;
    UActorComponent::EndPlay(Reason);
}

float UCharacterMaterialParamsComponent::OutputOf(ECharacterMaterialParamType Param, float Value) const
{
    const FCharacterMaterialParamConfig* Entry = Config ? Config->Find(Param) : nullptr;
    float Output = Value;
    if (Entry && !Entry->ValueOverTime.IsNull())
    {
        // The curve is read at 1 - Value: a full value reads time 0 and a fade runs it forwards,
        // so a Value of 0.25 reads time 0.75. Without a curve the value is returned as it is.
        Entry->ValueOverTime.Eval(1.0f - Value, Output, "CharacterMaterialParams");
    }
    return Output;
}

void UCharacterMaterialParamsComponent::UpdateParam(ECharacterMaterialParamType Param, FCharacterMaterialParamRuntimeData& Data, float DeltaTime) const
{
    auto& Requests = Data.Requests;
    // Only one vanished requester goes per tick.
    const auto Gone = std::find_if(Requests.begin(), Requests.end(), [](const auto& Entry) { return !Entry.first.IsValid(); });
    if (Gone != Requests.end())
    {
        Requests.erase(Gone);
    }
    float Target = 0.0f;
    for (auto& [Requester, Request] : Requests)
    {
        // IncreaseDuration is the time for a climb from 0 to 1, not to the requested value: with a
        // duration of 2, a Value of 0.5 is reached after one second. A duration of 0 or less jumps
        // straight there and avoids the division.
        Request.CurrentValue =
            Request.IncreaseDuration <= 0.0f ? Request.Value : std::min(Request.Value, Request.CurrentValue + DeltaTime / Request.IncreaseDuration);
        Target = std::max(Target, Request.CurrentValue);
    }
    // Without a fade time (or a config entry) the value falls to its target at once.
    const FCharacterMaterialParamConfig* Entry = Config ? Config->Find(Param) : nullptr;
    float NewValue = Target;
    // Only a fall is smoothed here, since a rise was already eased per request. FadeOutTime covers
    // the way from 1 to 0: from 0.8 with target 0.3, a step of 0.1 s and a FadeOutTime of 0.5, the
    // value becomes 0.6. It stops at the target.
    if (Target <= Data.Value && Entry && Entry->FadeOutTime > 0.0f)
    {
        NewValue = std::max(Target, Data.Value - DeltaTime / Entry->FadeOutTime);
    }
    Data.Value = std::clamp(NewValue, 0.0f, 1.0f);
    Data.OutputValue = OutputOf(Param, Data.Value);
}

void UCharacterMaterialParamsComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    for (auto& [Param, Data] : MaterialParams)
    {
        UpdateParam(Param, Data, DeltaTime);
    }
    if (AActor* Owner = GetOwner())
    {
        Owner->ForEachComponent<UPrimitiveComponent>([this](UPrimitiveComponent* Primitive) {
            for (const auto& [Param, Data] : MaterialParams)
            {
                // The numeric value of the enum is the data slot, so reordering the enum would
                // move parameters to other slots.
                Primitive->SetCustomPrimitiveDataFloat(int32(Param), Data.OutputValue);
            }
        });
    }
    // This has to follow the write above: erased earlier, a parameter that just reached 0 would
    // leave its last value on the primitives. The exact comparison works because the clamp lands
    // on 0 itself. An entry whose requests all ask for 0 goes as well.
    std::erase_if(MaterialParams, [](const auto& Entry) { return Entry.second.Value == 0.0f; });
    if (MaterialParams.empty())
    {
        // The library adds a fresh component when the next request arrives.
        DestroyComponent();
    }
}

// --- library ---

UCharacterMaterialParamsComponent* UCharacterMaterialParamsLibrary::FindMaterialParamsComponent(const AActor* InCharacter)
{
    return InCharacter ? InCharacter->FindComponentByClass<UCharacterMaterialParamsComponent>() : nullptr;
}

// Used by requests and increases. Release and clear use the plain find instead, so they do not
// create a component just to have nothing to undo.
UCharacterMaterialParamsComponent* UCharacterMaterialParamsLibrary::FindOrAddMaterialParamsComponent(AActor* InCharacter)
{
    if (!InCharacter)
    {
        return nullptr;
    }
    if (UCharacterMaterialParamsComponent* Found = FindMaterialParamsComponent(InCharacter))
    {
        return Found;
    }
    return Cast<UCharacterMaterialParamsComponent>(InCharacter->AddComponentByClass(UCharacterMaterialParamsComponent::StaticClass()));
}

void UCharacterMaterialParamsLibrary::RequestCharacterMaterialParamValue(UObject* InRequester, AActor* InCharacter, ECharacterMaterialParamType InMaterialParam,
                                                                         float InValue, float InIncreaseDuration, bool bIncreaseOnly)
{
    if (UCharacterMaterialParamsComponent* Component = FindOrAddMaterialParamsComponent(InCharacter))
    {
        FCharacterMaterialRequestData Request;
        Request.Value = InValue;
        Request.CurrentValue = 0.0f;
        Request.IncreaseDuration = InIncreaseDuration;
        Component->RequestParamValue(InRequester, InMaterialParam, Request, bIncreaseOnly);
    }
}

void UCharacterMaterialParamsLibrary::IncreaseCharacterMaterialParamValue(AActor* InCharacter, ECharacterMaterialParamType InMaterialParam, float InValue)
{
    if (UCharacterMaterialParamsComponent* Component = FindOrAddMaterialParamsComponent(InCharacter))
    {
        Component->IncreaseParamToValue(InMaterialParam, InValue);
    }
}

void UCharacterMaterialParamsLibrary::ReleaseCharacterMaterialParamValue(UObject* InRequester, AActor* InCharacter, ECharacterMaterialParamType InMaterialParam)
{
    if (UCharacterMaterialParamsComponent* Component = FindMaterialParamsComponent(InCharacter))
    {
        Component->ReleaseParamValue(InRequester, InMaterialParam);
    }
}

void UCharacterMaterialParamsLibrary::ForceClearCharacterMaterialParam(AActor* InCharacter, ECharacterMaterialParamType InMaterialParam)
{
    if (UCharacterMaterialParamsComponent* Component = FindMaterialParamsComponent(InCharacter))
    {
        Component->ForceClearParam(InMaterialParam);
    }
}

/*
 * Holds a stack of camera modes and condenses it into one view per frame. Pushing inserts a new
 * mode instance and starts its blend-in, while popping just starts the blend-out, so the entry
 * stays in the stack until its mode reports Popped. GetCameraView drives everything: it works out
 * the pitch limits, updates the modes from top to bottom, drops the popped ones, blends the rest
 * from bottom to top and stores the result in CachedView. That cached view answers calls with a
 * zero time step and feeds the next frame's pitch limits. Changes to the two camera distance
 * settings replace the matching default mode while the game runs.
 */
#include "Camera/OstraCameraComponent.h"
#include "Camera/OstraCameraMode.h"
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Core/VectorText.h"
#include "Framework/Canvas.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "OstraCameraConsoleVariables.h"
#include "OstraCameraMath.h"
#include "OstraGameUserSettings.h"

#include <atomic>

QS_DEFINE_LOG_CATEGORY(LogOstraCamera, Log);

QS_IMPLEMENT_CLASS(UOstraCameraComponent, "OstraCamera", [](auto& C) {
    QS_PROPERTY(C, ExplorationCameraModes);
    QS_PROPERTY(C, CombatCameraModes);
})
QS_IMPLEMENT_STRUCT(FOstraCameraModeHandle, "OstraCamera", [](auto& S) { QS_PROPERTY(S, Handle); })
QS_IMPLEMENT_STRUCT(FOstraCameraModeMapping, "OstraCamera", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Mode);
})
QS_IMPLEMENT_STRUCT(FOstraCameraModeSelector, "OstraCamera", [](auto& S) {
    QS_PROPERTY(S, DefaultMode);
    QS_PROPERTY(S, Modes);
})

namespace
{
// One counter for every camera component of the process: a handle is never reused.
std::atomic<int32> NextCameraModeHandle{0};

// A static entry gives FindCameraModeEntry something to return by reference on a miss, and its
// default handle doubles as the result of a failed push.
const FStackedCameraMode& InvalidEntry()
{
    static const FStackedCameraMode Entry;
    return Entry;
}

// Null when there is no engine yet or the settings object has another class, so callers have to
// test the result.
UOstraGameUserSettings* GetUserSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }
} // namespace

// Searches from the top down for the first entry whose priority is not above the new one and
// inserts directly over it, so among equals the newest lies on top. With priorities 0, 5, 10 from
// the bottom, a new 5 lands at index 2, between the old 5 and the 10.
FOstraCameraModeHandle UOstraCameraComponent::PushCameraMode(TSubclassOf<UOstraCameraMode> ModeClass)
{
    // The priority comes from the class defaults, so the place in the stack is known before an
    // instance exists, and a class without defaults leaves the stack untouched.
    const UOstraCameraMode* Defaults = GetDefault<UOstraCameraMode>(ModeClass.Get());
    if (!Defaults)
    {
        return InvalidEntry().Handle;
    }
    const int32 NewPriority = Defaults->Priority;
    size_t InsertAt = CameraModeStack.size();
    for (size_t Index = CameraModeStack.size(); Index-- > 0;)
    {
        const UOstraCameraMode* Mode = CameraModeStack[Index].CameraMode;
        // An entry with a null mode counts as priority 0.
        if ((Mode ? Mode->Priority : 0) <= NewPriority)
        {
            InsertAt = Index + 1;
            break;
        }
    }
    // The component must be the outer: the mode finds its way back to it through GetOuter, and
    // from there to the target actor.
    auto* Mode = NewObject<UOstraCameraMode>(this, ModeClass.Get());
    if (!Mode)
    {
        return InvalidEntry().Handle;
    }
    // fetch_add returns the value before the increment, so the first handle of the process is 0.
    // No number is used up when the creation above fails.
    const FOstraCameraModeHandle Handle{NextCameraModeHandle.fetch_add(1)};
    CameraModeStack.insert(CameraModeStack.begin() + std::ptrdiff_t(InsertAt), FStackedCameraMode{Handle, Mode});
    // Activation follows the insertion, so the mode is already part of the stack when it starts
    // its blend at weight 0.
    Mode->OnActivation();
    return Handle;
}

// The mappings are tried in list order and the first exact tag match wins, so their order decides
// when several tags apply. Without a match the default mode is pushed.
FOstraCameraModeHandle UOstraCameraComponent::PushCameraModeFromSelector(const FOstraCameraModeSelector& InModeSelector, const FGameplayTagContainer& InTags)
{
    for (const FOstraCameraModeMapping& Mapping : InModeSelector.Modes)
    {
        if (Mapping.Tag.IsValid() && InTags.HasTagExact(Mapping.Tag))
        {
            return PushCameraMode(Mapping.Mode);
        }
    }
    return PushCameraMode(InModeSelector.DefaultMode);
}

// Starts the blend-out and leaves the entry in place; GetCameraView erases it once the mode's
// state is Popped.
bool UOstraCameraComponent::PopCameraMode(FOstraCameraModeHandle Handle)
{
    // Entries that are blending out carry a default handle, so without this test a default handle
    // passed in would match one of them.
    if (!Handle.IsValid())
    {
        return false;
    }
    for (FStackedCameraMode& Entry : CameraModeStack)
    {
        if (Entry.Handle == Handle)
        {
            if (Entry.CameraMode)
            {
                Entry.CameraMode->OnDeactivation();
            }
            // Clearing the handle makes a second pop with the same handle return false instead of
            // restarting the blend-out.
            Entry.Handle = FOstraCameraModeHandle();
            return true;
        }
    }
    return false;
}

FOstraCameraModeHandle UOstraCameraComponent::PushDefaultMode(const std::vector<TSubclassOf<UOstraCameraMode>>& Modes, int32 Index,
                                                              FOstraCameraModeHandle& OutHandle)
{
    // Resetting the stored handle keeps a later pop of the default mode from using a handle left
    // over from an earlier push.
    if (Modes.empty())
    {
        OutHandle = FOstraCameraModeHandle();
        return OutHandle;
    }
    // An index outside the list falls back to the first mode: with two modes, both 2 and -1 select
    // index 0.
    const size_t Chosen = Index >= 0 && size_t(Index) < Modes.size() ? size_t(Index) : 0;
    OutHandle = PushCameraMode(Modes[Chosen]);
    return OutHandle;
}

FOstraCameraModeHandle UOstraCameraComponent::PushDefaultExplorationCameraMode()
{
    return PushDefaultMode(ExplorationCameraModes, ExplorationCameraModeIndex, DefaultExplorationModeHandle);
}

FOstraCameraModeHandle UOstraCameraComponent::PushDefaultCombatCameraMode()
{
    return PushDefaultMode(CombatCameraModes, CombatCameraModeIndex, DefaultCombatModeHandle);
}

UOstraCameraComponent* UOstraCameraComponent::FindOstraCameraComponent(const AActor* Actor)
{
    return Actor ? Actor->FindComponentByClass<UOstraCameraComponent>() : nullptr;
}

UOstraCameraComponent* UOstraCameraComponent::FindPlayerOstraCamera(const UObject* WorldContextObj)
{
    return FindOstraCameraComponent(UGameplayStatics::GetPlayerPawn(WorldContextObj, 0));
}

// Searches from the top. The reference points into the stack's vector, so a later push or the
// removal step in GetCameraView can invalidate it.
const FStackedCameraMode& UOstraCameraComponent::FindCameraModeEntry(const UOstraCameraMode* Mode) const
{
    for (size_t Index = CameraModeStack.size(); Index-- > 0;)
    {
        if (CameraModeStack[Index].CameraMode == Mode)
        {
            return CameraModeStack[Index];
        }
    }
    return InvalidEntry();
}

// Modes that were blending out become Popped here, but their entries remain until the next
// GetCameraView with a non-zero time step.
void UOstraCameraComponent::FinishAllModeBlends()
{
    for (const FStackedCameraMode& Entry : CameraModeStack)
    {
        if (Entry.CameraMode)
        {
            Entry.CameraMode->FinishBlend();
        }
    }
}

// OutBlendWeight is left as it was when the handle is not found, so use it just after a true
// result.
bool UOstraCameraComponent::GetCameraModeByHandle(FOstraCameraModeHandle Handle, float& OutBlendWeight) const
{
    for (const FStackedCameraMode& Entry : CameraModeStack)
    {
        if (Entry.Handle == Handle)
        {
            // A null mode has no weight to give.
            OutBlendWeight = Entry.CameraMode ? Entry.CameraMode->GetBlendWeight() : 0.0f;
            return true;
        }
    }
    return false;
}

// The back of the vector is the top of the stack. It can be a mode that is already blending out.
UOstraCameraMode* UOstraCameraComponent::GetTopMode() const { return CameraModeStack.empty() ? nullptr : CameraModeStack.back().CameraMode; }

// Loads the two indexes that PushDefaultMode uses and subscribes to later changes. No mode is
// pushed here.
void UOstraCameraComponent::BeginPlay()
{
    UCameraComponent::BeginPlay();
    UOstraGameUserSettings* Settings = GetUserSettings();
    // An absent setting reads 0.
    ExplorationCameraModeIndex = 0;
    CombatCameraModeIndex = 0;
    if (Settings)
    {
        Settings->GetSettingAsInt(EOstraSetting::Game_Interface_ExplorationCameraDistance, ExplorationCameraModeIndex);
        Settings->GetSettingAsInt(EOstraSetting::Game_Interface_CombatCameraDistance, CombatCameraModeIndex);
    }
    if (Settings)
    {
        SettingChangedHandle = Settings->OnSettingChangedNative.AddUObject(this, &UOstraCameraComponent::OnSettingChanged);
    }
}

void UOstraCameraComponent::EndPlay(EEndPlayReason Reason)
{
    UCameraComponent::EndPlay(Reason);
    // The settings are looked up again because they may be gone at this point; the stored handle
    // is reset either way.
    if (UOstraGameUserSettings* Settings = GetUserSettings())
    {
        Settings->OnSettingChangedNative.Remove(SettingChangedHandle);
    }
    SettingChangedHandle = FDelegateHandle();
}

void UOstraCameraComponent::OnSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode)
{
    if (Setting == EOstraSetting::Game_Interface_ExplorationCameraDistance)
    {
        // The index has to be stored before the push below, which reads it to choose the mode. The
        // pop merely begins a blend-out, so the old mode can still fade while its replacement
        // blends in.
        ExplorationCameraModeIndex = UOstraGameUserSettings::SettingValueToInteger(Setting, Value);
        PopDefaultExplorationCameraMode();
        PushDefaultExplorationCameraMode();
    }
    else if (Setting == EOstraSetting::Game_Interface_CombatCameraDistance)
    {
        CombatCameraModeIndex = UOstraGameUserSettings::SettingValueToInteger(Setting, Value);
        // Outside combat no default combat mode is on the stack, and none is pushed.
        if (PopDefaultCombatCameraMode())
        {
            PushDefaultCombatCameraMode();
        }
    }
}

// The topmost mode that is blending in or active sets the limits; modes on their way out are
// passed over. If none qualifies, the default limits apply.
FOstraCameraPitchLimits UOstraCameraComponent::ComputePitchLimits(float DeltaTime) const
{
    FOstraCameraPitchLimits Limits;
    for (size_t Index = CameraModeStack.size(); Index-- > 0;)
    {
        const UOstraCameraMode* Mode = CameraModeStack[Index].CameraMode;
        if (!Mode || (Mode->GetState() != ECameraModeState::BlendingIn && Mode->GetState() != ECameraModeState::Active))
        {
            continue;
        }
        Limits = {Mode->ViewPitchMin, Mode->ViewPitchMax};
        if (Mode->ClampViewSpeed > 0.0f)
        {
            // A pitch outside a newly stricter range is pulled in gradually instead of snapping.
            const double Pitch = FRotator::NormalizeAxis(CachedView.Rotation.Pitch);
            // Example: at pitch 60 with a new maximum of 40, a speed of 5 and a step of 0.1 s,
            // Alpha is 0.5 and this frame's maximum becomes 50. The next frame starts from the
            // cached 50 and gets 45.
            const double Alpha = FMath::Clamp(double(DeltaTime) * Mode->ClampViewSpeed, 0.0, 1.0);
            // Once the pitch is practically at the limit, the configured value is used as it is,
            // which ends the easing.
            if (Pitch > Limits.Max && FMath::Square(Limits.Max - Pitch) >= FMath::SmallNumber)
            {
                Limits.Max = float(Pitch + Alpha * (Limits.Max - Pitch));
            }
            if (Pitch < Limits.Min && FMath::Square(Limits.Min - Pitch) >= FMath::SmallNumber)
            {
                Limits.Min = float(Pitch + Alpha * (Limits.Min - Pitch));
            }
        }
        break;
    }
    return Limits;
}

void UOstraCameraComponent::ApplyControlRotation(const FRotator& ControlRotation) const
{
    const auto* Pawn = Cast<APawn>(GetTargetActor());
    auto* PC = Pawn ? Pawn->GetController<APlayerController>() : nullptr;
    if (!PC)
    {
        return;
    }
    // Off the game thread the controller itself is left alone and the rotation is handed to its
    // camera manager as pending.
    if (FGameThreadQueue::IsInGameThread())
    {
        PC->SetControlRotation(ControlRotation);
    }
    else if (APlayerCameraManager* Manager = PC->PlayerCameraManager)
    {
        Manager->SetPendingControlRotation(ControlRotation);
    }
}

void UOstraCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
    // A zero step repeats the last result without advancing blends or lag and without using up
    // bSkipCameraLag.
    if (DeltaTime == 0.0f)
    {
        DesiredView = CachedView;
        return;
    }
    // The base class view is the result if the stack turns out to have no bottom mode below.
    UCameraComponent::GetCameraView(DeltaTime, DesiredView);
    // Computed once before the updates, so the modes of this frame share the same limits, based on
    // last frame's view and blend states.
    const FOstraCameraPitchLimits PitchLimits = ComputePitchLimits(DeltaTime);

    bool bFreeze = false;
    // Running from the top down lets a freezing mode affect just the modes beneath it, as bFreeze
    // is raised after its own update.
    for (size_t Index = CameraModeStack.size(); Index-- > 0;)
    {
        UOstraCameraMode* Mode = CameraModeStack[Index].CameraMode;
        if (!Mode)
        {
            continue;
        }
        Mode->UpdateCameraMode(DeltaTime, bFreeze, PitchLimits, Index + 1 == CameraModeStack.size());
        if (Mode->bFreezeOtherCamerasDuringBlendIn && (Mode->GetState() == ECameraModeState::BlendingIn || Mode->GetState() == ECameraModeState::Active))
        {
            bFreeze = true;
        }
    }
    if (const UOstraCameraMode* Top = GetTopMode(); Top && OstraCameraCVars::ShowCurrent.GetValueOnAnyThread())
    {
        QS_LOG(LogOstraCamera, Display, "CAMERA MODE: %s BW: %.2f ; FOV: %.2f", Top->GetName().c_str(), Top->GetBlendWeight(), Top->GetView().FieldOfView);
    }
    // Popped modes go after the update, which may have ended their blend, and before the blending.
    // After an erase the index stays put, because the next entry has moved into the freed slot.
    for (size_t Index = 0; Index < CameraModeStack.size();)
    {
        UOstraCameraMode* Mode = CameraModeStack[Index].CameraMode;
        if (Mode && Mode->GetState() == ECameraModeState::Popped)
        {
            // Must precede the erase, as it unhooks the mode's post-process callbacks from the
            // world.
            Mode->OnRemovedFromStack();
            CameraModeStack.erase(CameraModeStack.begin() + std::ptrdiff_t(Index));
            continue;
        }
        ++Index;
    }

    // Without a bottom mode there is nothing to blend: the component's own view stands, and nothing moves.
    if (CameraModeStack.empty() || !CameraModeStack.front().CameraMode)
    {
        CachedView = DesiredView;
        bSkipCameraLag = false;
        return;
    }
    // The bottom view is the base at full strength whatever its weight; blending it with itself in
    // the loop changes nothing. With a bottom field of view of 90, a mode of 70 at weight 0.25
    // gives 85, and one of 60 at 0.5 above it gives 72.5.
    FOstraCameraModeView Blended = CameraModeStack.front().CameraMode->GetView();
    for (const FStackedCameraMode& Entry : CameraModeStack)
    {
        if (Entry.CameraMode)
        {
            Blended.Blend(Entry.CameraMode->GetView(), Entry.CameraMode->GetBlendWeight());
        }
    }
    ApplyControlRotation(Blended.ControlRotation);
    // The component's transform is moved on the game thread alone, while the cached view is
    // updated on any thread.
    if (FGameThreadQueue::IsInGameThread())
    {
        SetWorldLocationAndRotation(Blended.Location, Blended.Rotation);
    }
    FieldOfView = Blended.FieldOfView;
    // Comes before the assignments below so that the blended values have the last word over what
    // it fills in.
    FillLens(CachedView);
    CachedView.Location = Blended.Location;
    CachedView.Rotation = Blended.Rotation;
    // Partial blends do not touch the near plane, so it comes from the bottom mode or from the
    // highest mode with full weight.
    CachedView.PerspectiveNearClipPlane = Blended.PerspectiveNearClipPlane;
    CachedView.FOV = Blended.FieldOfView;
    DesiredView = CachedView;
    LastView = CachedView;
    // The skip request lasts for one update; the modes have read it in UpdateLag by now.
    bSkipCameraLag = false;
}

void UOstraCameraComponent::DrawDebugModes(FDisplayDebugManager& DebugDisplay) const
{
    const AActor* Target = GetTargetActor();
    DebugDisplay.SetDrawColor(FDebugColors::Yellow);
    DebugDisplay.DrawString(QS::Printf("OstraCameraComponent: %s", Target ? Target->GetName().c_str() : "None"));
    DebugDisplay.SetDrawColor(FDebugColors::White);
    DebugDisplay.DrawString(QS::Printf("   Location: %s", ToCompactString(GetComponentLocation()).c_str()));
    DebugDisplay.DrawString(QS::Printf("   Rotation: %s", ToCompactString(GetComponentRotation()).c_str()));
    DebugDisplay.DrawString(QS::Printf("   FOV: %f", FieldOfView));
    DebugDisplay.SetDrawColor(FDebugColors::Green);
    DebugDisplay.DrawString("--- Camera Modes (Begin) ---");
    for (size_t Index = CameraModeStack.size(); Index-- > 0;)
    {
        if (const UOstraCameraMode* Mode = CameraModeStack[Index].CameraMode)
        {
            DebugDisplay.SetDrawColor(FDebugColors::Yellow);
            Mode->DrawDebug(DebugDisplay);
        }
    }
    DebugDisplay.SetDrawColor(FDebugColors::Green);
    DebugDisplay.DrawString("--- Camera Modes (End) ---");
}

#include "Framework/WorldContextSubsystem.h"
#include "GameplayVisibilitySubsystem.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "UISystem/Credits/CreditsData.h"
#include "UISystem/Credits/CreditsEntryInterface.h"
#include "UISystem/Credits/CreditsEntryUIObject.h"
#include "UISystem/Credits/CreditsRollingWidget.h"
#include "UISystem/Credits/CreditsSlideWidgetBase.h"
#include "UISystem/Credits/CreditsSubsystem.h"
#include "UISystem/Credits/CreditsWindowBase.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Content/Texture2D.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/Image.h"
#include "UI/ListView.h"
#include "UI/SlateBrushAsset.h"

QS_DECLARE_LOG_CATEGORY(LogCredits);
QS_DEFINE_LOG_CATEGORY(LogCredits, Log);

QS_IMPLEMENT_STRUCT(FCreditsEntry, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Content);
})
QS_IMPLEMENT_STRUCT(FCreditsSlide, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, DefaultImage);
    QS_PROPERTY(S, RegionImageOverrides);
    QS_PROPERTY(S, Background);
    QS_PROPERTY(S, Entries);
})
QS_IMPLEMENT_CLASS(UCreditsData, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Slides);
    QS_PROPERTY(C, Backgrounds);
    QS_PROPERTY(C, WidgetEntryTypes);
    QS_PROPERTY(C, Entries);
})
QS_IMPLEMENT_CLASS(UCreditsSubsystem, "VantrelUI")
QS_IMPLEMENT_CLASS(UCreditsWindowBase, "VantrelUI", [](auto& C) { QS_BIND_WIDGET_OPTIONAL(C, RollingWidget); })
QS_IMPLEMENT_CLASS(UCreditsRollingWidget, "VantrelUI", [](auto& C) { QS_BIND_WIDGET_OPTIONAL(C, RollingListView); })
QS_IMPLEMENT_CLASS(UCreditsEntryUIObject, "VantrelUI")
QS_IMPLEMENT_ABSTRACT_CLASS(UCreditsEntryInterface, "VantrelUI")
QS_IMPLEMENT_CLASS(UCreditsSlideWidgetBase, "VantrelUI", [](auto& C) { QS_BIND_WIDGET_OPTIONAL(C, Image); })

namespace
{
const FName CreditsHideReason("Credits");
} // namespace

UCreditsSubsystem* UCreditsSubsystem::Get(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UCreditsSubsystem>() : nullptr;
}

void UCreditsSubsystem::Deinitialize()
{
    CancelRequest();
    RemoveHideReason();
    ShowedCreditsData = nullptr;
    bCreditsShowing = false;
    bCreditsRequested = false;
    Super::Deinitialize();
}

void UCreditsSubsystem::RemoveHideReason()
{
    if (bHideReasonRegistered)
    {
        if (UGameplayVisibilitySubsystem* Hiding = Visibility.Get())
        {
            Hiding->PopVisibilityBlocker(CreditsHideReason);
        }
        bHideReasonRegistered = false;
    }
}

void UCreditsSubsystem::CancelRequest()
{
    // A cancelled push reports its abort at once: it is no longer the push the credits wait for.
    ++PushSerial;
    if (Request)
    {
        Request->CancelHandle();
        Request.reset();
    }
}

bool UCreditsSubsystem::ShowCredits()
{
    if (bCreditsShowing || bCreditsRequested)
    {
        return false;
    }
    UWorld* World = GetWorld();
    if (UGameplayVisibilitySubsystem* Hiding = GetSubsystem<UGameplayVisibilitySubsystem>(World))
    {
        Hiding->PushVisibilityBlocker(CreditsHideReason);
        Visibility = Hiding;
        bHideReasonRegistered = true;
    }
    bCreditsRequested = true;
    // The window never comes: end them as the scripts would, on the next frame so that whoever asked can still
    // listen for the end.
    auto EndUnshown = [this, World] {
        if (World)
        {
            World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] { NotifyCreditsEnded(); }));
        }
    };
    const FSoftObjectPath& DataPath = GetDefault<UVantrelUISettings>()->CreditsData;
    if (const auto* Loaded = Cast<UCreditsData>(DataPath.ResolveObject()))
    {
        if (!ShowCustomCredits(Loaded))
        {
            EndUnshown();
        }
        return true;
    }
    TWeakObjectPtr<UCreditsSubsystem> WeakThis(this);
    Request = UAssetManager::GetStreamableManager().RequestAsyncLoad(DataPath, std::function<void()>([WeakThis, DataPath] {
        UCreditsSubsystem* Credits = WeakThis.Get();
        if (!Credits)
        {
            return;
        }
        Credits->Request.reset();
        const auto* Data = Cast<UCreditsData>(DataPath.ResolveObject());
        if (!Data)
        {
            QS_LOG(LogCredits, Warning, "The credits data %s did not load: the credits end unshown", DataPath.ToString().c_str());
        }
        if (!Data || !Credits->ShowCustomCredits(Data))
        {
            Credits->NotifyCreditsEnded();
        }
    }));
    return true;
}

bool UCreditsSubsystem::ShowCustomCredits(const UCreditsData* CreditsData)
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(this);
    if (!Frontend)
    {
        return false;
    }
    ShowedCreditsData = CreditsData;
    CancelRequest();
    const uint32 Serial = PushSerial;
    TWeakObjectPtr<UCreditsSubsystem> WeakThis(this);
    const TSoftClassPtr<UCommonActivatableWidget> WindowClass(GetDefault<UVantrelUISettings>()->CreditsWidgetClass.ToSoftObjectPath());
    Request = Frontend->PushWidgetClassAsync(TAG_UI_Layer_Modal, true, WindowClass, [WeakThis, Serial](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
        UCreditsSubsystem* Credits = WeakThis.Get();
        if (!Credits || Stage == EWidgetPushStage::Created || Serial != Credits->PushSerial)
        {
            return;
        }
        if (Stage == EWidgetPushStage::Pushed)
        {
            Credits->OnWindowPushed(Cast<UCreditsWindowBase>(Widget));
        }
        else
        {
            Credits->Request.reset();
            Credits->NotifyCreditsEnded();
        }
    });
    return true;
}

void UCreditsSubsystem::OnWindowPushed(UCreditsWindowBase* Window)
{
    if (!Window)
    {
        // Nothing would ever roll or end them: the world must not stay hidden.
        QS_LOG(LogCredits, Warning, "The credits window %s is no credits window: the credits end unshown",
               GetDefault<UVantrelUISettings>()->CreditsWidgetClass.ToSoftObjectPath().ToString().c_str());
        Request.reset();
        NotifyCreditsEnded();
        return;
    }
    Window->CreditsData = ShowedCreditsData;
    if (Window->RollingWidget)
    {
        Window->RollingWidget->Fill(ShowedCreditsData);
    }
    Window->OnCreditsReady();
    NotifyCreditsStarted();
}

void UCreditsSubsystem::NotifyCreditsStarted()
{
    bCreditsShowing = true;
    OnCreditsStarted.Broadcast();
    Request.reset();
}

void UCreditsSubsystem::NotifyCreditsEnded()
{
    RemoveHideReason();
    bCreditsShowing = false;
    OnCreditsEnded.Broadcast();
    ShowedCreditsData = nullptr;
}

void UCreditsWindowBase::NativeOnDeactivated()
{
    if (RollingWidget)
    {
        RollingWidget->Empty();
    }
    CreditsData = nullptr;
    Super::NativeOnDeactivated();
}

void UCreditsRollingWidget::Fill(const UCreditsData* Data)
{
    const int32 Count = Data ? int32(Data->Entries.size()) : 0;
    EntryObjectList.resize(Count);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        EntryObjectList[Index] = NewObject<UCreditsEntryUIObject>(this);
        EntryObjectList[Index]->SetEntry(Data, Index);
    }
    if (!RollingListView)
    {
        return;
    }
    RollingListView->SetListItems(std::vector<UObject*>(EntryObjectList.begin(), EntryObjectList.end()));
    if (Count > 0)
    {
        RollingListView->SetSelectedIndex(0);
        RollingListView->ScrollIndexIntoView(0);
    }
}

void UCreditsRollingWidget::Empty()
{
    EntryObjectList.clear();
    if (RollingListView)
    {
        RollingListView->ClearListItems();
    }
}

FCreditsEntry UCreditsEntryUIObject::GetEntry() const
{
    if (!CreditsData || Index < 0 || Index >= int32(CreditsData->Entries.size()))
    {
        return {};
    }
    return CreditsData->Entries[Index];
}

UCreditsSlideWidgetBase::~UCreditsSlideWidgetBase()
{
    if (ImageLoad)
    {
        ImageLoad->CancelHandle();
    }
}

void UCreditsSlideWidgetBase::Setup(const FCreditsSlide& InSlideData)
{
    const auto Override = InSlideData.RegionImageOverrides.find(UOstraBlueprintFunctionLibrary::GetSKURegion());
    const TSoftObjectPtr<USlateBrushAsset>& Chosen = Override != InSlideData.RegionImageOverrides.end() ? Override->second : InSlideData.DefaultImage;
    if (Chosen.IsNull())
    {
        if (Image)
        {
            Image->SetBrushFromAsset(nullptr);
        }
        return;
    }
    if (ImageLoad)
    {
        ImageLoad->CancelHandle();
        ImageLoad.reset();
    }
    if (const USlateBrushAsset* Loaded = Chosen.Get())
    {
        if (Image)
        {
            Image->SetBrushFromAsset(Loaded);
        }
        return;
    }
    TWeakObjectPtr<UCreditsSlideWidgetBase> WeakThis(this);
    const FSoftObjectPath Path = Chosen.ToSoftObjectPath();
    ImageLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(Path, std::function<void()>([WeakThis, Path] {
        UCreditsSlideWidgetBase* Slide = WeakThis.Get();
        if (!Slide)
        {
            return;
        }
        Slide->ImageLoad.reset();
        if (Slide->Image)
        {
            Slide->Image->SetBrushFromAsset(Cast<USlateBrushAsset>(Path.ResolveObject()));
        }
    }));
}

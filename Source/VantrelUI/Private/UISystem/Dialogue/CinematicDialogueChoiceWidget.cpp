#include "UISystem/Dialogue/CinematicDialogueChoiceWidget.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceLineWidget.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/VantrelUISettings.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Input/InputAction.h"
#include "Framework/GameplayStatics.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"
#include "UI/VerticalBox.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogDialogueScreen);
QS_DEFINE_LOG_CATEGORY(LogDialogueScreen, Log);

QS_IMPLEMENT_CLASS(UCinematicDialogueChoiceLineWidget, "VantrelUI")
QS_IMPLEMENT_CLASS(UCinematicDialogueChoiceWidget, "VantrelUI", [](auto& C) { QS_PROPERTY(C, ChoiceInputActions); })

UCinematicDialogueChoiceWidget::~UCinematicDialogueChoiceWidget()
{
    ClearPendingTicker();
}

std::optional<EReplacementMode> UCinematicDialogueChoiceWidget::GetUrgeReplacementMode(const USpecialDialogueChoice* Choice)
{
    // The urge kind belongs to the game's dialogue module, which builds on this one: it is known here by its
    // registered class, and its replacement mode read through its registered property.
    static const UClass* const UrgeClass = UClass::FindClass("UVampireUrgeSpecialDialogueChoice");
    if (!Choice || !Choice->IsA(UrgeClass))
    {
        return std::nullopt;
    }
    const FProperty* Property = UrgeClass->FindPropertyByName(FName("ReplacementMode"));
    if (!Property || !Property->GetType().GetEnum() || Property->GetElementSize() != sizeof(EReplacementMode))
    {
        return EReplacementMode::AlwaysVisible;
    }
    return *Property->ValuePtr<const EReplacementMode>(const_cast<USpecialDialogueChoice*>(Choice));
}

UCinematicDialogueChoiceLineWidget* UCinematicDialogueChoiceWidget::TakeWidgetFromPool()
{
    // The pool grows by a batch, so that a node's lines rarely create widgets one by one.
    constexpr int32 PoolGrowth = 8;
    UClass* WidgetClass = ChoiceButtonWidgetClass ? ChoiceButtonWidgetClass : UCinematicDialogueChoiceLineWidget::StaticClass();
    for (int32 Count = ChoiceWidgetPool.empty() ? 0 : PoolGrowth; Count < PoolGrowth; ++Count)
    {
        if (UCinematicDialogueChoiceLineWidget* Created = CreateWidget<UCinematicDialogueChoiceLineWidget>(this, WidgetClass))
        {
            ChoiceWidgetPool.push_back(Created);
        }
    }
    if (ChoiceWidgetPool.empty())
    {
        return nullptr;
    }
    UCinematicDialogueChoiceLineWidget* Widget = ChoiceWidgetPool.back();
    ChoiceWidgetPool.pop_back();
    return Widget;
}

void UCinematicDialogueChoiceWidget::ShowChoices(UCinematicNode_Choice* InChoiceNode)
{
    ClearPendingTicker();
    DisplayedChoice = InChoiceNode;
    RegularChoiceWidgets.clear();
    ChoiceWidgetMap.clear();
    ChoiceLines.clear();
    HeldBackChoices.clear();
    ChoiceWidgetPool.insert(ChoiceWidgetPool.end(), DisplayedChoiceWidgets.begin(), DisplayedChoiceWidgets.end());
    DisplayedChoiceWidgets.clear();
    if (!ChoiceContainer)
    {
        ChoiceContainer = NewObject<UVerticalBox>(this);
    }
    ChoiceContainer->ClearChildren();
    if (!InChoiceNode)
    {
        return;
    }
    for (int32 Index = 0; Index < int32(InChoiceNode->Choices.size()); ++Index)
    {
        const FCinematicChoiceLine& Line = InChoiceNode->Choices[size_t(Index)];
        ChoiceLines[Line.Guid] = Line;
        const bool bHiddenDefault = Line.TimedChoiceData.bIsTimedChoiceDefault && Line.TimedChoiceData.bIsHidden;
        if (bHiddenDefault || InChoiceNode->GetAvailability(Line.Guid) == EChoiceAvailability::Hidden)
        {
            continue;
        }
        const std::optional<EReplacementMode> UrgeMode = GetUrgeReplacementMode(Line.SpecialChoice);
        if (UrgeMode && *UrgeMode != EReplacementMode::AlwaysVisible)
        {
            HeldBackChoices.push_back({Line.Guid, Index, *UrgeMode});
            continue;
        }
        UCinematicDialogueChoiceLineWidget* Widget = TakeWidgetFromPool();
        if (!Widget)
        {
            continue;
        }
        DisplayedChoiceWidgets.push_back(Widget);
        ChoiceContainer->AddChild(Widget);
        Widget->SetupChoice(InChoiceNode, Line);
        if (!UrgeMode)
        {
            RegularChoiceWidgets.push_back(Widget);
        }
        ChoiceWidgetMap[Line.Guid] = Widget;
    }
    SetVisibility(ESlateVisibility::SelfHitTestInvisible);
    for (size_t Index = 0; Index < DisplayedChoiceWidgets.size(); ++Index)
    {
        DisplayedChoiceWidgets[Index]->SetTriggeringEnhancedInputAction(Index < ChoiceInputActions.size() ? ChoiceInputActions[Index] : nullptr);
    }
}

void UCinematicDialogueChoiceWidget::OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced)
{
    for (UCinematicDialogueChoiceLineWidget* Widget : DisplayedChoiceWidgets)
    {
        Widget->SetTriggeringEnhancedInputAction(nullptr);
    }
    SetVisibility(ESlateVisibility::HitTestInvisible);
    ClearPendingTicker();
    if (bWasForced)
    {
        const auto Line = ChoiceLines.find(ChoiceGuid);
        USpecialDialogueChoice* Special = Line != ChoiceLines.end() ? Line->second.SpecialChoice : nullptr;
        if (GetUrgeReplacementMode(Special) && Special->ShouldForceSelection(this))
        {
            PresentForcedChoice(ChoiceGuid, ChoiceIndex);
            return;
        }
    }
    CloseScreen();
}

void UCinematicDialogueChoiceWidget::RevealHeldBackChoice(const FHeldBackChoice& HeldBack)
{
    UCinematicDialogueChoiceLineWidget* Widget = TakeWidgetFromPool();
    if (!Widget)
    {
        return;
    }
    size_t Position = 0;
    if (HeldBack.ReplacementMode == EReplacementMode::ReplacePrevious)
    {
        // After the nearest earlier line that has a widget (the one it stands in for); first when there is none.
        for (int32 Index = HeldBack.LineIndex - 1; Index >= 0 && DisplayedChoice; --Index)
        {
            const auto Found = ChoiceWidgetMap.find(DisplayedChoice->Choices[size_t(Index)].Guid);
            const auto Place = Found != ChoiceWidgetMap.end()
                                   ? std::find(DisplayedChoiceWidgets.begin(), DisplayedChoiceWidgets.end(), Found->second)
                                   : DisplayedChoiceWidgets.end();
            if (Place != DisplayedChoiceWidgets.end())
            {
                Position = size_t(Place - DisplayedChoiceWidgets.begin()) + 1;
                break;
            }
        }
    }
    else
    {
        Position = size_t(FMath::RandRange(0, int32(DisplayedChoiceWidgets.size())));
    }
    DisplayedChoiceWidgets.insert(DisplayedChoiceWidgets.begin() + std::ptrdiff_t(Position), Widget);
    Widget->SetupChoice(DisplayedChoice, ChoiceLines[HeldBack.LineGuid]);
    ChoiceWidgetMap[HeldBack.LineGuid] = Widget;
    ChoiceContainer->ClearChildren();
    for (UCinematicDialogueChoiceLineWidget* Displayed : DisplayedChoiceWidgets)
    {
        ChoiceContainer->AddChild(Displayed);
    }
}

void UCinematicDialogueChoiceWidget::PresentForcedChoice(const FGuid& ChoiceGuid, int32 ChoiceIndex)
{
    const auto HeldBack = std::find_if(HeldBackChoices.begin(), HeldBackChoices.end(),
                                       [&](const FHeldBackChoice& Entry) { return Entry.LineGuid == ChoiceGuid; });
    if (HeldBack != HeldBackChoices.end() && HeldBack->ReplacementMode != EReplacementMode::AlwaysVisible &&
        !ChoiceWidgetMap.contains(ChoiceGuid))
    {
        RevealHeldBackChoice(*HeldBack);
    }
    ForcedChoiceGuid = ChoiceGuid;
    ForcedChoiceIndex = ChoiceIndex;
    NextRegularWidgetToFade = 0;
    SetPendingTicker(FTickerDelegate::CreateUObject(this, &UCinematicDialogueChoiceWidget::FadeNextRegularChoice),
                     GetDefault<UVantrelUISettings>()->VampireUrgeChoiceFadeInterval);
}

bool UCinematicDialogueChoiceWidget::FadeNextRegularChoice(float DeltaTime)
{
    if (UGameplayStatics::IsGamePaused(this))
    {
        return true;
    }
    if (NextRegularWidgetToFade < RegularChoiceWidgets.size())
    {
        UCinematicDialogueChoiceLineWidget* Widget = RegularChoiceWidgets[NextRegularWidgetToFade++];
        Widget->PlayAnimation(Widget->FadeOutBeforeUrgeAnim);
        return true;
    }
    float AnimationLength = 0.0f;
    const auto Urge = ChoiceWidgetMap.find(ForcedChoiceGuid);
    if (Urge != ChoiceWidgetMap.end())
    {
        UWidgetAnimation* Animation = Urge->second->ForceSelectUrgeAnim;
        Urge->second->PlayAnimation(Animation);
        AnimationLength = Animation ? Animation->GetEndTime() - Animation->GetStartTime() : 0.0f;
    }
    // The fade ticker's entry is running: the new one gets its own handle and this one ends by answering false.
    PendingTicker = FTSTicker::GetCoreTicker().AddTicker(
        FTickerDelegate::CreateUObject(this, &UCinematicDialogueChoiceWidget::FinishForcedChoice), std::max(AnimationLength, 0.0f));
    return false;
}

bool UCinematicDialogueChoiceWidget::FinishForcedChoice(float DeltaTime)
{
    if (UGameplayStatics::IsGamePaused(this))
    {
        return true;
    }
    PendingTicker.Reset();
    if (DisplayedChoice)
    {
        DisplayedChoice->ContinueWithChoice(ForcedChoiceIndex);
    }
    CloseScreen();
    return false;
}

void UCinematicDialogueChoiceWidget::SetPendingTicker(FTickerDelegate Delegate, float Delay)
{
    ClearPendingTicker();
    PendingTicker = FTSTicker::GetCoreTicker().AddTicker(std::move(Delegate), Delay);
}

void UCinematicDialogueChoiceWidget::ClearPendingTicker()
{
    if (PendingTicker.IsValid())
    {
        FTSTicker::RemoveTicker(PendingTicker);
        PendingTicker.Reset();
    }
}

void UCinematicDialogueChoiceWidget::CloseScreen()
{
    ClearPendingTicker();
    DisplayedChoice = nullptr;
    SetVisibility(ESlateVisibility::Collapsed);
}

void UCinematicDialogueChoiceWidget::OnChoiceButtonClicked(UCinematicDialogueChoiceLineWidget* Button)
{
    if (!Button || !DisplayedChoice || std::find(DisplayedChoiceWidgets.begin(), DisplayedChoiceWidgets.end(), Button) == DisplayedChoiceWidgets.end())
    {
        return;
    }
    const FCinematicChoiceLine& Line = Button->Line;
    if (DisplayedChoice->GetAvailability(Line.Guid) == EChoiceAvailability::Locked)
    {
        QS_LOG(LogDialogueScreen, Display, "Choice \"%s\" is locked: not taken", Line.SpokenText.ToString().c_str());
        return;
    }
    OnChoiceClickedNative.Broadcast(Line.Guid);
}

bool UCinematicDialogueChoiceWidget::PressInputAction(const UInputAction* Action)
{
    if (!Action)
    {
        return false;
    }
    if (DisplayedChoice && GetVisibility() == ESlateVisibility::SelfHitTestInvisible)
    {
        for (UCinematicDialogueChoiceLineWidget* Button : DisplayedChoiceWidgets)
        {
            if (Button->GetTriggeringInputAction() == Action)
            {
                OnChoiceButtonClicked(Button);
                return true;
            }
        }
    }
    QS_LOG(LogDialogueScreen, Display, "No choice line is shown for %s: nothing taken", Action->GetName().c_str());
    return false;
}

/*
 * Shows the lines of a choice node as buttons, broadcasts hovers and clicks, and plays out the
 * forced selection of an urge line. ShowChoices rebuilds all state for a node; OnChoiceSelected
 * later closes the screen or starts the forced sequence, whose steps run one after another on
 * PendingTicker. DisplayedChoiceWidgets and DisplayedGuids are parallel: the same index gives a
 * button and the line it shows now. Timed replacements change only the guid, so clicks and hovers
 * follow the visible line. Visibility also gates input, since a click counts only while the widget
 * is SelfHitTestInvisible.
 */
#include "UISystem/Dialogue/CinematicDialogueChoiceWidget.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceLineWidget.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/VantrelUISettings.h"
#include "OstraInputFunctionLibrary.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Input/InputAction.h"
#include "Framework/GameplayStatics.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"
#include "UI/CommonUI/CommonButtonGroupBase.h"
#include "UI/VerticalBox.h"
#include "UISystem/Dialogue/DialogueWidgetLayout.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogDialogueScreen);
QS_DEFINE_LOG_CATEGORY(LogDialogueScreen, Log);

QS_IMPLEMENT_CLASS(UCinematicDialogueChoiceLineWidget, "VantrelUI")
QS_IMPLEMENT_CLASS(UCinematicDialogueChoiceWidget, "VantrelUI", [](auto& C) {
    QS_BIND_WIDGET_OPTIONAL(C, ChoiceContainer);
    QS_PROPERTY(C, ChoiceInputActions);
})

void UCinematicDialogueChoiceWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // The binding is optional, so a layout without a container gets one created and placed here.
    if (!ChoiceContainer)
    {
        ChoiceContainer = NewObject<UVerticalBox>(this);
        DialogueWidgetLayout::Place(*this, *ChoiceContainer);
    }
}

UCinematicDialogueChoiceWidget::~UCinematicDialogueChoiceWidget()
{
    // The core ticker is shared and outlives this widget, so entries still waiting are taken out
    // before the object goes.
    ClearPendingTicker();
    ClearReplacementTicker();
    ClearFocusTicker();
}

// An empty result means the line is not an urge, and callers use it as the test for an ordinary
// line.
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
    // The raw read below is valid only for an enum property of exactly this size. If the check
    // fails, the urge counts as AlwaysVisible and gets a line of its own.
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
    // A pool that still has widgets starts Count at PoolGrowth, which skips the loop; an empty one
    // makes eight attempts.
    for (int32 Count = ChoiceWidgetPool.empty() ? 0 : PoolGrowth; Count < PoolGrowth; ++Count)
    {
        if (UCinematicDialogueChoiceLineWidget* Created = CreateWidget<UCinematicDialogueChoiceLineWidget>(this, WidgetClass))
        {
            // Bound once at creation and kept while the widget moves between pool and display, so
            // reusing a widget must not bind it again.
            Created->OnClicked.AddWeakLambda(this, [this, Created](UCommonButtonBase*) { OnChoiceButtonClicked(Created); });
            ChoiceWidgetPool.push_back(Created);
        }
    }
    // Still empty here means that no creation succeeded; callers have to handle the null.
    if (ChoiceWidgetPool.empty())
    {
        return nullptr;
    }
    UCinematicDialogueChoiceLineWidget* Widget = ChoiceWidgetPool.back();
    ChoiceWidgetPool.pop_back();
    return Widget;
}

// Needs ButtonGroup and ChoiceContainer, which ShowChoices creates before its first call. A null
// return leaves every list untouched, so the line simply has no button.
UCinematicDialogueChoiceLineWidget* UCinematicDialogueChoiceWidget::AddLineWidget(UCinematicNode_Choice& Node, const FCinematicChoiceLine& Line, bool bRegular)
{
    UCinematicDialogueChoiceLineWidget* Widget = TakeWidgetFromPool();
    if (!Widget)
    {
        return nullptr;
    }
    // These two lists must grow together, because the index of a button in the first is used to
    // look up its line in the second.
    DisplayedChoiceWidgets.push_back(Widget);
    DisplayedGuids.push_back(Line.Guid);
    ChoiceContainer->AddChild(Widget);
    ButtonGroup->AddWidget(Widget);
    // Lines are added in display order, so the first unlocked one met here is the topmost, and it
    // later receives the focus.
    if (!FirstUnlockedChoiceWidget && Node.GetAvailability(Line.Guid) == EChoiceAvailability::Unlocked)
    {
        FirstUnlockedChoiceWidget = Widget;
    }
    Widget->SetupChoice(&Node, Line);
    // Regular buttons are those that urges may take over and that fade out before a forced urge.
    if (bRegular)
    {
        RegularChoiceWidgets.push_back(Widget);
    }
    ChoiceWidgetMap[Line.Guid] = Widget;
    return Widget;
}

namespace
{
// The two ends may come in either order: (2, 6) and (6, 2) both draw a value from 2 to 6.
float ChoiceReplacementSpan(const FVector2D& Span)
{
    const double Least = std::min(Span.X, Span.Y), Most = std::max(Span.X, Span.Y);
    return float(Least + (Most - Least) * double(FMath::Rand()) / double(FMath::RandMax));
}
} // namespace

void UCinematicDialogueChoiceWidget::ShowChoices(UCinematicNode_Choice* InChoiceNode)
{
    // Callbacks still waiting work on the lists rebuilt below, so they are stopped before anything
    // is cleared.
    ClearPendingTicker();
    ClearReplacementTicker();
    ClearFocusTicker();
    DisplayedChoice = InChoiceNode;
    FirstUnlockedChoiceWidget = nullptr;
    // The group is created once and reused, which keeps the selection handler bound a single time.
    if (!ButtonGroup)
    {
        ButtonGroup = NewObject<UCommonButtonGroupBase>(this);
        ButtonGroup->OnSelectedButtonBaseChanged.AddUObject(this, &UCinematicDialogueChoiceWidget::OnChoiceGroupSelectionChanged);
    }
    ButtonGroup->RemoveAll();
    RegularChoiceWidgets.clear();
    ChoiceWidgetMap.clear();
    ChoiceLines.clear();
    HeldBackChoices.clear();
    Replacements.clear();
    DisplayedGuids.clear();
    // The old buttons return to the pool before their list is cleared, otherwise they would be
    // lost to reuse. A button added for a forced urge is in the same list and returns with them.
    ChoiceWidgetPool.insert(ChoiceWidgetPool.end(), DisplayedChoiceWidgets.begin(), DisplayedChoiceWidgets.end());
    DisplayedChoiceWidgets.clear();
    if (!ChoiceContainer)
    {
        ChoiceContainer = NewObject<UVerticalBox>(this);
    }
    ChoiceContainer->ClearChildren();
    // A null node ends here with empty lists and no tickers; visibility is left as it was.
    if (!InChoiceNode)
    {
        return;
    }
    // The default of a timed choice can be marked hidden, in which case it gets no button even
    // when its availability would show it.
    const auto IsShown = [InChoiceNode](const FCinematicChoiceLine& Line) {
        const bool bHiddenDefault = Line.TimedChoiceData.bIsTimedChoiceDefault && Line.TimedChoiceData.bIsHidden;
        return !bHiddenDefault && InChoiceNode->GetAvailability(Line.Guid) != EChoiceAvailability::Hidden;
    };
    // A random urge needs an ordinary line to take; without one it is a line of its own.
    const bool bAnyOrdinaryLine = std::any_of(InChoiceNode->Choices.begin(), InChoiceNode->Choices.end(), [&](const FCinematicChoiceLine& Line) {
        return IsShown(Line) && !GetUrgeReplacementMode(Line.SpecialChoice);
    });
    for (int32 Index = 0; Index < int32(InChoiceNode->Choices.size()); ++Index)
    {
        const FCinematicChoiceLine& Line = InChoiceNode->Choices[size_t(Index)];
        // Stored before the visibility test, so a line without a button can still be found by its
        // guid, for instance when it is selected by force.
        ChoiceLines[Line.Guid] = Line;
        if (!IsShown(Line))
        {
            continue;
        }
        const std::optional<EReplacementMode> UrgeMode = GetUrgeReplacementMode(Line.SpecialChoice);
        // The button is not chosen yet: ToggleReplacement draws one each time the urge is about to
        // appear.
        if (UrgeMode == EReplacementMode::ReplaceRandom && bAnyOrdinaryLine)
        {
            FChoiceReplacementData& Record = Replacements.emplace_back();
            Record.ReplacementMode = EReplacementMode::ReplaceRandom;
            Record.NewChoiceGuid = Line.Guid;
            continue;
        }
        // Only the line directly before counts. With lines A, U1, U2, where both urges are
        // ReplacePrevious, U1 is recorded against A's button, while U2 finds no button for U1 and
        // falls through to a line of its own.
        if (UrgeMode == EReplacementMode::ReplacePrevious && Index > 0)
        {
            // The previous line's button, when it has an ordinary one; a later urge on the same button wins.
            const auto Previous = ChoiceWidgetMap.find(InChoiceNode->Choices[size_t(Index - 1)].Guid);
            const auto Target = Previous != ChoiceWidgetMap.end() ? std::find(RegularChoiceWidgets.begin(), RegularChoiceWidgets.end(), Previous->second)
                                                                  : RegularChoiceWidgets.end();
            if (Target != RegularChoiceWidgets.end())
            {
                const int32 Button = int32(std::find(DisplayedChoiceWidgets.begin(), DisplayedChoiceWidgets.end(), *Target) - DisplayedChoiceWidgets.begin());
                std::erase_if(Replacements, [Button](const FChoiceReplacementData& Record) { return Record.ChoiceToReplace == Button; });
                FChoiceReplacementData& Record = Replacements.emplace_back();
                Record.ReplacementMode = EReplacementMode::ReplacePrevious;
                Record.NewChoiceGuid = Line.Guid;
                Record.ChoiceToReplace = Button;
                Record.OriginalChoiceGuid = Previous->first;
                continue;
            }
        }
        // Reached by ordinary lines and by urges that replace nothing. The last argument keeps
        // those urges out of the regular buttons.
        AddLineWidget(*InChoiceNode, Line, !UrgeMode);
    }
    for (FChoiceReplacementData& Record : Replacements)
    {
        const FCinematicChoiceLine& Urge = ChoiceLines[Record.NewChoiceGuid];
        if (Urge.SpecialChoice)
        {
            Urge.SpecialChoice->GetReplacementSpans(this, Record.NormalSpan, Record.ReplacedSpan);
        }
        // The first countdown uses the normal span, so the ordinary line is seen before the urge
        // takes its button.
        Record.TimeLeftUntilReplacementToggle = ChoiceReplacementSpan(Record.NormalSpan);
        // This is the position in the node's Choices, not among the buttons: for A, a hidden B and
        // a random urge it is 2, though only A has a button. RevealHeldBackChoice walks back from
        // it.
        const int32 LineIndex = int32(std::find_if(InChoiceNode->Choices.begin(), InChoiceNode->Choices.end(),
                                                   [&](const FCinematicChoiceLine& Each) { return Each.Guid == Record.NewChoiceGuid; }) -
                                      InChoiceNode->Choices.begin());
        HeldBackChoices.push_back({Record.NewChoiceGuid, LineIndex, Record.ReplacementMode});
    }
    if (!Replacements.empty())
    {
        // Runs on every tick until removed. The countdowns stand still while the game is paused,
        // because the elapsed time is not passed on.
        ReplacementTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float DeltaTime) {
            if (!UGameplayStatics::IsGamePaused(this))
            {
                TickReplacements(DeltaTime);
            }
            return true;
        }));
    }
    SetVisibility(ESlateVisibility::SelfHitTestInvisible);
    for (size_t Index = 0; Index < DisplayedChoiceWidgets.size(); ++Index)
    {
        // Pooled buttons may still carry an action from earlier use, so those past the end of the
        // list are given null. With four actions and six lines, the buttons at indexes 4 and 5
        // have none.
        DisplayedChoiceWidgets[Index]->SetTriggeringEnhancedInputAction(Index < ChoiceInputActions.size() ? ChoiceInputActions[Index] : nullptr);
    }
    UOstraInputFunctionLibrary::DisableInputForDuration(RevealInputDelaySeconds);
    // The focus waits for the input delay too, so that a held stick does not move it off the first line at once.
    if (FirstUnlockedChoiceWidget)
    {
        FocusTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float) {
                                                               // The entry ends itself by answering false, so its
                                                               // handle is dropped here and ClearFocusTicker has
                                                               // nothing left to remove.
                                                               FocusTicker.Reset();
                                                               if (FirstUnlockedChoiceWidget)
                                                               {
                                                                   FirstUnlockedChoiceWidget->SetKeyboardFocus();
                                                               }
                                                               return false;
                                                           }),
                                                           RevealInputDelaySeconds);
    }
}

void UCinematicDialogueChoiceWidget::ClearFocusTicker()
{
    if (FocusTicker.IsValid())
    {
        FTSTicker::RemoveTicker(FocusTicker);
        FocusTicker.Reset();
    }
}

void UCinematicDialogueChoiceWidget::OnChoiceGroupSelectionChanged(UCommonButtonBase* AssociatedButton, int32 ButtonIndex)
{
    const auto Place = std::find(DisplayedChoiceWidgets.begin(), DisplayedChoiceWidgets.end(), AssociatedButton);
    // A null button or one that is no longer displayed matches nothing, and listeners receive a
    // default line in place of the last hovered one.
    if (Place == DisplayedChoiceWidgets.end())
    {
        OnChoiceHoveredNative.Broadcast(FCinematicChoiceLine());
        return;
    }
    // The line the button shows now: the urge's while it holds the button.
    const auto Line = ChoiceLines.find(DisplayedGuids[size_t(Place - DisplayedChoiceWidgets.begin())]);
    OnChoiceHoveredNative.Broadcast(Line != ChoiceLines.end() ? Line->second : FCinematicChoiceLine());
}

// Only a record that holds the button at this moment counts; Except leaves out the record that is
// asking.
bool UCinematicDialogueChoiceWidget::IsButtonTaken(int32 DisplayIndex, const FChoiceReplacementData* Except) const
{
    return std::any_of(Replacements.begin(), Replacements.end(), [&](const FChoiceReplacementData& Record) {
        return &Record != Except && Record.bIsCurrentlyReplaced && Record.ChoiceToReplace == DisplayIndex;
    });
}

void UCinematicDialogueChoiceWidget::TickReplacements(float DeltaTime)
{
    for (FChoiceReplacementData& Record : Replacements)
    {
        // Time past zero is not carried over: a countdown at 0.02 with a step of 0.05 ends at
        // -0.03, and the toggle then sets a freshly drawn span.
        Record.TimeLeftUntilReplacementToggle -= DeltaTime;
        if (Record.TimeLeftUntilReplacementToggle <= 0.0f)
        {
            ToggleReplacement(Record);
        }
    }
}

// Switches one record between showing its urge and the original line, and draws the time until the
// next switch. Going back uses the button and guid stored on the way in.
void UCinematicDialogueChoiceWidget::ToggleReplacement(FChoiceReplacementData& Record)
{
    if (!Record.bIsCurrentlyReplaced && Record.ReplacementMode == EReplacementMode::ReplaceRandom)
    {
        // An ordinary button no other urge holds now; with none free the urge waits another span.
        std::vector<int32> Free;
        for (UCinematicDialogueChoiceLineWidget* Regular : RegularChoiceWidgets)
        {
            const int32 Button = int32(std::find(DisplayedChoiceWidgets.begin(), DisplayedChoiceWidgets.end(), Regular) - DisplayedChoiceWidgets.begin());
            if (Button < int32(DisplayedChoiceWidgets.size()) && !IsButtonTaken(Button, &Record))
            {
                Free.push_back(Button);
            }
        }
        if (Free.empty())
        {
            Record.TimeLeftUntilReplacementToggle = ChoiceReplacementSpan(Record.NormalSpan);
            return;
        }
        // RandRange includes both ends, hence the minus one: three free buttons give 0 to 2.
        Record.ChoiceToReplace = Free[size_t(FMath::RandRange(0, int32(Free.size()) - 1))];
        // Read before DisplayedGuids is overwritten below, since this is the line to restore
        // later.
        Record.OriginalChoiceGuid = DisplayedGuids[size_t(Record.ChoiceToReplace)];
    }
    if (Record.ChoiceToReplace < 0 || Record.ChoiceToReplace >= int32(DisplayedChoiceWidgets.size()))
    {
        return;
    }
    UCinematicDialogueChoiceLineWidget* Widget = DisplayedChoiceWidgets[size_t(Record.ChoiceToReplace)];
    Record.bIsCurrentlyReplaced = !Record.bIsCurrentlyReplaced;
    // The flag has just been flipped, so it names the state being entered and selects that state's
    // span.
    Record.TimeLeftUntilReplacementToggle = ChoiceReplacementSpan(Record.bIsCurrentlyReplaced ? Record.ReplacedSpan : Record.NormalSpan);
    const FGuid& Shown = Record.bIsCurrentlyReplaced ? Record.NewChoiceGuid : Record.OriginalChoiceGuid;
    // Updated before the broadcast, so a click or hover caused by a listener already resolves to
    // the new line.
    DisplayedGuids[size_t(Record.ChoiceToReplace)] = Shown;
    if (Record.bIsCurrentlyReplaced)
    {
        Widget->OnChoiceReplaced.Broadcast(Record, ChoiceLines[Shown]);
    }
    else
    {
        Widget->OnChoiceRestored.Broadcast(Record, ChoiceLines[Shown]);
    }
}

void UCinematicDialogueChoiceWidget::ClearReplacementTicker()
{
    if (ReplacementTicker.IsValid())
    {
        FTSTicker::RemoveTicker(ReplacementTicker);
        ReplacementTicker.Reset();
    }
}

void UCinematicDialogueChoiceWidget::OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced)
{
    // Without their actions the buttons no longer match in PressInputAction; the next ShowChoices
    // assigns them again.
    for (UCinematicDialogueChoiceLineWidget* Widget : DisplayedChoiceWidgets)
    {
        Widget->SetTriggeringEnhancedInputAction(nullptr);
    }
    // The buttons stay drawn, but OnChoiceButtonClicked and PressInputAction both require
    // SelfHitTestInvisible and so ignore input from here on.
    SetVisibility(ESlateVisibility::HitTestInvisible);
    ClearPendingTicker();
    // Stopping the toggles freezes the buttons as they are, so an urge that holds one now keeps it
    // for the forced presentation.
    ClearReplacementTicker();
    if (bWasForced)
    {
        const auto Line = ChoiceLines.find(ChoiceGuid);
        USpecialDialogueChoice* Special = Line != ChoiceLines.end() ? Line->second.SpecialChoice : nullptr;
        // A mode is returned only for a non-null choice, so the call after it is valid. A forced
        // line that is no urge, or an urge that declines, closes the screen at once.
        if (GetUrgeReplacementMode(Special) && Special->ShouldForceSelection(this))
        {
            PresentForcedChoice(ChoiceGuid, ChoiceIndex);
            return;
        }
    }
    CloseScreen();
}

// Gives a held-back urge its own button among those displayed. The button is not added to
// RegularChoiceWidgets, so the fade passes it by.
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
        // The upper end is included and means appending: with three buttons the result is 0 to 3.
        Position = size_t(FMath::RandRange(0, int32(DisplayedChoiceWidgets.size())));
    }
    // Both lists take the entry at the same position to stay parallel. Later buttons shift by one,
    // so indexes stored in Replacements may no longer fit; the replacement ticker has to be
    // stopped before this point.
    DisplayedChoiceWidgets.insert(DisplayedChoiceWidgets.begin() + std::ptrdiff_t(Position), Widget);
    DisplayedGuids.insert(DisplayedGuids.begin() + std::ptrdiff_t(Position), HeldBack.LineGuid);
    Widget->SetupChoice(DisplayedChoice, ChoiceLines[HeldBack.LineGuid]);
    ChoiceWidgetMap[HeldBack.LineGuid] = Widget;
    // AddChild puts a widget at the end, so the box is emptied and refilled to get the new order.
    ChoiceContainer->ClearChildren();
    for (UCinematicDialogueChoiceLineWidget* Displayed : DisplayedChoiceWidgets)
    {
        ChoiceContainer->AddChild(Displayed);
    }
}

void UCinematicDialogueChoiceWidget::PresentForcedChoice(const FGuid& ChoiceGuid, int32 ChoiceIndex)
{
    // An urge that holds a button now is presented on it.
    for (const FChoiceReplacementData& Record : Replacements)
    {
        if (Record.NewChoiceGuid == ChoiceGuid && Record.bIsCurrentlyReplaced && Record.ChoiceToReplace >= 0 &&
            Record.ChoiceToReplace < int32(DisplayedChoiceWidgets.size()))
        {
            // With this entry the urge counts as having a button, so it is not revealed a second
            // time and the fade leaves that button alone.
            ChoiceWidgetMap[ChoiceGuid] = DisplayedChoiceWidgets[size_t(Record.ChoiceToReplace)];
        }
    }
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
    // The first fade comes after one interval, and the delegate is called again at that interval
    // for as long as it answers true.
    SetPendingTicker(FTickerDelegate::CreateUObject(this, &UCinematicDialogueChoiceWidget::FadeNextRegularChoice),
                     GetDefault<UVantrelUISettings>()->VampireUrgeChoiceFadeInterval);
}

// Fades one regular button per call, then starts the urge's own animation. With three regular
// buttons and the urge on the second, the first two calls fade the first and third, and the third
// call plays the urge.
bool UCinematicDialogueChoiceWidget::FadeNextRegularChoice(float DeltaTime)
{
    // Answering true keeps the entry, so a pause delays the step without skipping a button.
    if (UGameplayStatics::IsGamePaused(this))
    {
        return true;
    }
    const auto Urge = ChoiceWidgetMap.find(ForcedChoiceGuid);
    const UCinematicDialogueChoiceLineWidget* UrgeWidget = Urge != ChoiceWidgetMap.end() ? Urge->second : nullptr;
    while (NextRegularWidgetToFade < RegularChoiceWidgets.size() && RegularChoiceWidgets[NextRegularWidgetToFade] == UrgeWidget)
    {
        ++NextRegularWidgetToFade;
    }
    if (NextRegularWidgetToFade < RegularChoiceWidgets.size())
    {
        UCinematicDialogueChoiceLineWidget* Widget = RegularChoiceWidgets[NextRegularWidgetToFade++];
        Widget->PlayAnimation(Widget->FadeOutBeforeUrgeAnim);
        return true;
    }
    // If the urge has no widget or no animation the length stays 0, and the choice is finished
    // without a wait.
    float AnimationLength = 0.0f;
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
    // This entry ends by answering false, so the handle is dropped first and CloseScreen does not
    // try to remove a running entry.
    PendingTicker.Reset();
    if (DisplayedChoice)
    {
        // Has to come before CloseScreen, which sets DisplayedChoice to null.
        DisplayedChoice->ContinueWithChoice(ForcedChoiceIndex);
    }
    CloseScreen();
    return false;
}

void UCinematicDialogueChoiceWidget::SetPendingTicker(FTickerDelegate Delegate, float Delay)
{
    // Replacing whatever was waiting keeps the forced sequence to a single pending step.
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
    ClearReplacementTicker();
    ClearFocusTicker();
    // Clicks and actions are ignored once this is null. The buttons and lists stay until the next
    // ShowChoices returns the widgets to the pool.
    DisplayedChoice = nullptr;
    SetVisibility(ESlateVisibility::Collapsed);
}

void UCinematicDialogueChoiceWidget::OnChoiceButtonClicked(UCinematicDialogueChoiceLineWidget* Button)
{
    // Between the selection and the next node the buttons take no hits (a click and its action arriving together).
    const auto Place = std::find(DisplayedChoiceWidgets.begin(), DisplayedChoiceWidgets.end(), Button);
    if (!Button || !DisplayedChoice || Place == DisplayedChoiceWidgets.end() || GetVisibility() != ESlateVisibility::SelfHitTestInvisible)
    {
        return;
    }
    // The line the button stands for now: the urge's while it holds the button.
    const FGuid Shown = DisplayedGuids[size_t(Place - DisplayedChoiceWidgets.begin())];
    if (DisplayedChoice->GetAvailability(Shown) == EChoiceAvailability::Locked)
    {
        QS_LOG(LogDialogueScreen, Display, "Choice \"%s\" is locked: not taken", ChoiceLines[Shown].SpokenText.ToString().c_str());
        return;
    }
    QS_LOG(LogDialogueScreen, Display, "Dialogue choice: %s of %d", Shown.ToString().c_str(), int32(DisplayedChoiceWidgets.size()));
    // Only announces the click; the screen stays open until OnChoiceSelected is called.
    OnChoiceClickedNative.Broadcast(Shown);
}

// True means that a displayed button owns the action, even if the click was then refused because
// its line is locked.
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

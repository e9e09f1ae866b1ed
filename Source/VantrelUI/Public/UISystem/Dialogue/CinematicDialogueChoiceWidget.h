#pragma once
// The dialogue's choice screen: the lines of the active choice node, one button each, and what the screen does when
// the node announces a selection. A picked line closes the screen. An urge line that replaces another takes that
// line's button for random spans of its effect (the previous line's button, or a random ordinary one each time);
// with no button to take (the first line, a line before it without a button, no ordinary line at all) it gets a
// button of its own, and of two urges naming one button the later takes it. A forced vampire urge is presented first: its
// line is shown (inserted when it was held back), the other lines fade out one per fade interval, the urge line plays
// its selection animation, and only then is the node told to go on (it waits for that).
//
// Showing -> (selection) -> closed, or -> presenting the urge: fading the regular lines (one per interval) -> playing
// the urge's animation -> continuing the node -> closed. While the game is paused the presentation stands still.
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Framework/Ticker.h"
#include "UI/UserWidget.h"
#include "UISystem/Dialogue/DialogueChoiceTypes.h"

#include <map>
#include <optional>

class UCinematicDialogueChoiceLineWidget;
class UCommonButtonBase;
class UCommonButtonGroupBase;
class UInputAction;
class UVerticalBox;

class UCinematicDialogueChoiceWidget : public UUserWidget
{
    QS_CLASS(UCinematicDialogueChoiceWidget, UUserWidget)
public:
    ~UCinematicDialogueChoiceWidget() override;

    // The box showing the line widgets in display order: the layout's, else one made as the layout's root (or in its
    // root panel) when the widget is initialised, so that its buttons are live wherever the screen is.
    UVerticalBox* ChoiceContainer = nullptr;
    UCinematicNode_Choice* DisplayedChoice = nullptr;
    // The line widgets' class (the plain line widget when unset).
    UClass* ChoiceButtonWidgetClass = nullptr;
    std::vector<UCinematicDialogueChoiceLineWidget*> DisplayedChoiceWidgets;
    // The widgets of the ordinary lines (not an urge), in display order: the ones that fade before a forced urge.
    std::vector<UCinematicDialogueChoiceLineWidget*> RegularChoiceWidgets;
    std::vector<UCinematicDialogueChoiceLineWidget*> ChoiceWidgetPool;
    std::map<FGuid, UCinematicDialogueChoiceLineWidget*> ChoiceWidgetMap;
    std::map<FGuid, FCinematicChoiceLine> ChoiceLines;
    // The input action of the displayed line at each index; lines beyond it are pressed by pointer and focus only.
    std::vector<UInputAction*> ChoiceInputActions;
    // The displayed buttons, of which the one the player's focus rests on is selected (made with the first lines).
    UCommonButtonGroupBase* ButtonGroup = nullptr;
    // The first displayed line the player may take: it gets the focus once the reveal's input delay has passed.
    UCinematicDialogueChoiceLineWidget* FirstUnlockedChoiceWidget = nullptr;
    const std::map<FGuid, FCinematicChoiceLine>& GetChoiceLines() const { return ChoiceLines; }

    // One widget per line of the node in order, leaving out hidden lines and hidden timer defaults, and urge lines that
    // take another's button; an urge line that is always visible gets its widget beside the others. The player's
    // input is held back 0.15 s, so that the press that ended the last line does not pick one.
    virtual void ShowChoices(UCinematicNode_Choice* InChoiceNode);
    static constexpr float RevealInputDelaySeconds = 0.15f;
    // The node announced a selection (the dialogue widget hands it on).
    virtual void OnChoiceSelected(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced);
    // Forgets the node and hides the screen.
    void CloseScreen();

    // A displayed button was pressed for its line (the GUID it shows now): the dialogue screen hands it to the node.
    TMulticastDelegate<void(const FGuid& ChoiceGuid)> OnChoiceClickedNative;
    // The player's focus moved to a button: the line it shows (an empty line when the selection was cleared).
    TMulticastDelegate<void(const FCinematicChoiceLine& Line)> OnChoiceHoveredNative;
    void OnChoiceGroupSelectionChanged(UCommonButtonBase* AssociatedButton, int32 ButtonIndex);
    // A displayed button was pressed: its line is passed on, unless the line is locked (shown, not selectable), which
    // is logged and changes nothing.
    void OnChoiceButtonClicked(UCinematicDialogueChoiceLineWidget* Button);
    // Presses the displayed button that the input action triggers. An action that no displayed button carries (a
    // hidden line gets no button, and no line is shown between choices) is logged and presses nothing: false.
    bool PressInputAction(const UInputAction* Action);

    // The replacement mode of an urge choice, none for any other special choice or none.
    static std::optional<EReplacementMode> GetUrgeReplacementMode(const USpecialDialogueChoice* Choice);
    // The line displayed button Index stands for now (the replacing line while an urge holds it); none out of range.
    FGuid GetDisplayedGuid(int32 Index) const { return Index >= 0 && Index < int32(DisplayedGuids.size()) ? DisplayedGuids[size_t(Index)] : FGuid(); }
    const std::vector<FChoiceReplacementData>& GetReplacements() const { return Replacements; }
    // Moves the urges' clocks on by DeltaTime (the screen's per-frame ticker calls it; nothing while the game is
    // paused) and swaps each whose span ran out.
    void TickReplacements(float DeltaTime);
    bool IsPresentingForcedChoice() const { return PendingTicker.IsValid(); }

protected:
    void NativeOnInitialized() override;

private:
    struct FHeldBackChoice
    {
        FGuid LineGuid;
        int32 LineIndex = -1;
        EReplacementMode ReplacementMode = EReplacementMode::AlwaysVisible;
    };

    UCinematicDialogueChoiceLineWidget* TakeWidgetFromPool();
    // A button for the line at the end of the displayed ones.
    UCinematicDialogueChoiceLineWidget* AddLineWidget(UCinematicNode_Choice& Node, const FCinematicChoiceLine& Line, bool bRegular);
    void ToggleReplacement(FChoiceReplacementData& Record);
    bool IsButtonTaken(int32 DisplayIndex, const FChoiceReplacementData* Except) const;
    void ClearReplacementTicker();
    void PresentForcedChoice(const FGuid& ChoiceGuid, int32 ChoiceIndex);
    void RevealHeldBackChoice(const FHeldBackChoice& HeldBack);
    bool FadeNextRegularChoice(float DeltaTime);
    bool FinishForcedChoice(float DeltaTime);
    void SetPendingTicker(FTickerDelegate Delegate, float Delay);
    void ClearPendingTicker();
    void ClearFocusTicker();

    std::vector<FHeldBackChoice> HeldBackChoices;
    std::vector<FChoiceReplacementData> Replacements;
    // One per displayed widget: the line it stands for now.
    std::vector<FGuid> DisplayedGuids;
    FTSTicker::FDelegateHandle ReplacementTicker;
    FTSTicker::FDelegateHandle PendingTicker;
    FTSTicker::FDelegateHandle FocusTicker;
    FGuid ForcedChoiceGuid;
    int32 ForcedChoiceIndex = -1;
    size_t NextRegularWidgetToFade = 0;
};

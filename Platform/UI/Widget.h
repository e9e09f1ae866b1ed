#pragma once
// The base of every widget: what it shows (visibility, render opacity and transform, enabled state), where it sits
// (its panel's slot, its parent), the keyboard focus and the navigation it names, and its layout: the desired size its
// content asks for and the geometry the last layout pass gave it (see WidgetLayout.h for the pass, WidgetDump.h for
// the text that lists it). Nothing is drawn: a paint pass records what a widget would draw (SlateWindowElementList.h).
//
// A widget is live while its layout root is on a viewport or in a widget component: user widgets construct when they
// become live and destruct when they leave, and only live, visible widgets tick.
//
// Input: the UI application (SlateApplication.h) hands key and analog events to the focused widget and the pointer's
// to the widget under it, each bubbling up through the widgets it is laid out in until one answers handled; its hooks
// below answer unhandled unless a widget class overrides them.
#include "Core/FunctionRef.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "UI/Reply.h"
#include "UI/WidgetTransform.h"
#include "UI/WidgetTypes.h"

#include <memory>

class FSlateWindowElementList;
class SWidget;
enum class EInvalidateWidgetReason : uint8;
class UPanelSlot;
class UPanelWidget;
class UWidget;

// Whether a widget shows and takes clicks (values the engine's widgets use). Collapsed takes no space; Hidden keeps
// its space but shows nothing.
QS_ENUM(ESlateVisibility, uint8, Visible = 0, Collapsed = 1, Hidden = 2, HitTestInvisible = 3, SelfHitTestInvisible = 4)

// What moving focus in one direction from the widget does; Widget, when set, is the explicit target, else
// WidgetToFocus names it in the widget's tree.
struct FWidgetNavigationData
{
    QS_STRUCT(FWidgetNavigationData)

    EUINavigationRule Rule = EUINavigationRule::Escape;
    FName WidgetToFocus;
    TWeakObjectPtr<UWidget> Widget;
};

class UWidget : public UObject
{
    QS_CLASS(UWidget, UObject)
public:
    UWidget();
    ~UWidget() override;
    void BeginDestroy() override;

    // --- what it shows ---
    void SetVisibility(ESlateVisibility InVisibility);
    ESlateVisibility GetVisibility() const { return Visibility; }
    // Visible, HitTestInvisible or SelfHitTestInvisible (not Collapsed, not Hidden).
    bool IsVisible() const;
    // 0 (transparent) to 1; a value that is not finite is refused.
    void SetRenderOpacity(float InOpacity);
    float GetRenderOpacity() const { return RenderOpacity; }
    void SetRenderTransform(const FWidgetTransform& InTransform);
    void SetRenderTranslation(FVector2D Translation);
    void SetRenderScale(FVector2D Scale);
    void SetRenderShear(FVector2D Shear);
    void SetRenderTransformAngle(float Angle);
    const FWidgetTransform& GetRenderTransform() const { return RenderTransform; }
    float GetRenderTransformAngle() const { return RenderTransform.Angle; }
    // Fractions of the widget's size (0.5, 0.5 is its centre) about which it is scaled and turned.
    void SetRenderTransformPivot(FVector2D Pivot);
    FVector2D GetRenderTransformPivot() const { return RenderTransformPivot; }
    void SetIsEnabled(bool bEnabled);
    bool GetIsEnabled() const { return bIsEnabled; }
    // Whether the widget is drawn anew every frame rather than from a cache. Nothing is cached headless: the switch
    // is only recorded, for the widgets that ask for it.
    void ForceVolatile(bool bForce) { bForceVolatile = bForce; }
    bool IsVolatile() const { return bForceVolatile; }

    // --- where it sits ---
    // The panel that holds it, or null.
    UPanelWidget* GetParent() const;
    // Takes the widget out of its panel (a user widget also leaves the viewport); false when it was in none.
    virtual bool RemoveFromParent();
    // Whether its layout root is on a viewport or in a widget component.
    bool IsLive() const { return bLive; }

    // The widget this one is laid out in (its panel, its container, the user widget whose root it is), or null.
    UWidget* GetLayoutParentWidget() const { return GetLayoutParent(); }

    // --- keyboard focus: one record for the one player; the input path moves it ---
    // Widgets that leave the focus path (the focused widget and the widgets it is laid out in) are told, the innermost
    // first, then those that join it, the outermost first.
    void SetKeyboardFocus();
    bool HasKeyboardFocus() const;
    // Whether navigation may move the focus to it (buttons are; other widgets when their class or designer says so).
    void SetIsFocusable(bool bFocusable) { bIsFocusable = bFocusable; }
    bool IsFocusable() const { return bIsFocusable; }
    // Whether the focused widget lies inside this one (through panels and user widgets' trees), itself excluded.
    bool HasFocusedDescendants() const;
    static UWidget* GetKeyboardFocusedWidget();
    static void ClearKeyboardFocus();

    // --- navigation, as data the input path reads ---
    void SetNavigationRuleBase(EUINavigation Direction, EUINavigationRule Rule);
    void SetNavigationRuleExplicit(EUINavigation Direction, UWidget* Target);
    const FWidgetNavigationData& GetNavigation(EUINavigation Direction) const;

    // --- layout ---
    // Where the last layout pass put it (zero before any, and while it is collapsed or not arranged).
    FGeometry GetCachedGeometry() const;
    // Whether the last layout pass arranged it (not while it, or an ancestor, is collapsed).
    bool HasCachedGeometry() const;
    // What its content asks for, as of the last layout prepass (ForceLayoutPrepass computes it now).
    FVector2D GetDesiredSize() const { return DesiredSize; }
    void ForceLayoutPrepass();
    // Asks for layout again (a reason of SlateWidget.h); invalidates the toolkit widget too when it exists.
    void Invalidate(EInvalidateWidgetReason Reason);

    // --- the toolkit widget, made on first take; GetCachedWidget is null until then ---
    std::shared_ptr<SWidget> TakeWidget();
    SWidget* GetCachedWidget() const { return CachedWidget.get(); }

    // The panel's slot holding the widget (its placement there); null outside a panel.
    UPanelSlot* Slot = nullptr;

protected:
    // The size the content asks for, from the children's desired sizes already computed (collapsed children count
    // nothing), in layout units.
    virtual FVector2D ComputeDesiredSize() const = 0;
    // Places every child that is not collapsed through ArrangeChild; nothing for a widget without children.
    virtual void ArrangeChildren(const FVector2D& AllottedSize) {}
    // Every widget laid out inside this one (a panel's children, a user widget's root, a list's entries), in order.
    virtual void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const {}
    // The children that show (and tick) when this widget does: all of them, but for a panel showing only some.
    virtual void ForEachShownChild(TFunctionRef<void(UWidget&)> Visitor) const { ForEachLayoutChild(Visitor); }
    // Records what the widget draws over its geometry (nothing for most).
    virtual void OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const {}
    // The widget became live, or stopped being live: a user widget constructs or destructs. Children are told first
    // when it becomes live and last when it stops.
    virtual void OnLiveChanged(bool bNowLive) {}

    // --- input from the UI application, with the widget's geometry of the last layout ---
    virtual FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
    virtual FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
    virtual FReply NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent) { return FReply::Unhandled(); }
    virtual FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
    virtual FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
    virtual FReply NativeOnMouseButtonDoubleClick(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
    virtual FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
    // The pointer moved over the widget (or one inside it); a handled move goes to no widget below and not to the game.
    virtual FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) { return FReply::Unhandled(); }
    // The pointer came over the widget (or one inside it), or left it.
    virtual void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) {}
    virtual void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) {}
    // Where focus goes from the focused widget in a direction: the default reply is the widget's navigation data
    // for the direction (an explicit target, stop, or escape to the nearest focusable widget that way).
    virtual FNavigationReply NativeOnNavigation(const FGeometry& InGeometry, const FNavigationEvent& InNavigationEvent,
                                                const FNavigationReply& InDefaultReply)
    {
        return InDefaultReply;
    }
    // After SetIsEnabled changed the state.
    virtual void NativeOnEnabledChanged(bool bNowEnabled) {}
    virtual void NativeOnAddedToFocusPath() {}
    virtual void NativeOnRemovedFromFocusPath() {}

    bool bIsFocusable = false;

    // From ArrangeChildren: the child's place in this widget's layout units and its size (in its own units, Scale
    // times smaller than here).
    void ArrangeChild(UWidget& Child, FVector2D Position, FVector2D Size, float Scale = 1.0f) const;
    // Makes a widget laid out inside this one without a slot (an entry, an inline widget) this one's child: it
    // becomes live with this one and asks this one for layout.
    void AdoptLayoutChild(UWidget& Child);
    void ReleaseLayoutChild(UWidget& Child);
    // Makes the subtree live or not (user widgets construct or destruct).
    void SetLive(bool bNowLive);

private:
    friend class FSlateApplication;
    friend class FWidgetDump;
    friend class FWidgetLayout;
    friend class SWidget;
    friend class UPanelWidget;

    // The widget that lays this one out: the panel of its slot, else the widget that adopted it or last arranged it.
    UWidget* GetLayoutParent() const;
    static void MoveKeyboardFocus(UWidget* NewFocus);
    // This widget must compute its desired size again; its ancestors are on the path to it.
    void MarkLayoutDirty();
    // False when it or an ancestor has no geometry.
    bool ComputeAbsoluteGeometry(FGeometry& OutGeometry) const;

    ESlateVisibility Visibility = ESlateVisibility::Visible;
    float RenderOpacity = 1.0f;
    FWidgetTransform RenderTransform;
    FVector2D RenderTransformPivot{0.5, 0.5};
    bool bIsEnabled = true;
    bool bForceVolatile = false;
    FWidgetNavigationData Navigation[6];

    std::shared_ptr<SWidget> CachedWidget;
    bool bLive = false;

    // Layout state (WidgetLayout.h). Positions are in the layout parent's units, relative to its corner.
    UWidget* LayoutParent = nullptr;
    bool bAdopted = false;
    FVector2D DesiredSize;
    FVector2D LocalPosition;
    FVector2D LocalSize;
    float LocalScale = 1.0f;
    bool bHasGeometry = false;
    // Placed by the arrange of its parent that is running.
    bool bPlaced = false;
    // Its desired size is out of date; a widget inside it is.
    bool bLayoutDirty = true;
    bool bPrepassPath = false;
    // Its children must be placed again (its size or a child's desired size changed); a widget inside it must be.
    bool bArrangeDirty = true;
    bool bArrangePath = false;

    // The dump's last line of the widget (WidgetDump.h) and what it was written for; dirty after an invalidation.
    FString DumpLine;
    FGeometry DumpGeometry;
    FName DumpName;
    int64 DumpZOrder = 0;
    int32 DumpDepth = -1;
    bool bDumpPlaced = false;
    bool bDumpDirty = true;
};

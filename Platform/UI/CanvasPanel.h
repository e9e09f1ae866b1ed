#pragma once
// A panel that places each child freely: the child's slot keeps its anchors (fractions of the panel, 0 to 1, from the
// top left), which is all a headless build records of the placement.
#include "Core/Math.h"
#include "UI/UserWidget.h"

struct FAnchors
{
    FVector2D Minimum;
    FVector2D Maximum;
};

// Where a panel holds one child.
class UPanelSlot : public UObject
{
    QS_CLASS(UPanelSlot, UObject)
public:
    UUserWidget* Content = nullptr;
    UUserWidget* Parent = nullptr;
};

class UCanvasPanelSlot : public UPanelSlot
{
    QS_CLASS(UCanvasPanelSlot, UPanelSlot)
public:
    void SetAnchors(const FAnchors& InAnchors) { Anchors = InAnchors; }
    const FAnchors& GetAnchors() const { return Anchors; }

private:
    FAnchors Anchors;
};

class UCanvasPanel : public UUserWidget
{
    QS_CLASS(UCanvasPanel, UUserWidget)
public:
    // Takes the child into a new slot of the panel (null for none); the child's Slot names it.
    UCanvasPanelSlot* AddChildToCanvas(UUserWidget* Child);
    void ForEachChild(const std::function<void(UUserWidget&)>& Visitor) const override;

private:
    std::vector<UCanvasPanelSlot*> Slots;
};

#pragma once
// A box of entry widgets of one class (EntryWidgetClass), made and removed by code in order. The entries line up along
// the box (Horizontal or Vertical) at their desired lengths, EntrySpacing apart (BoxLayout.h).
#include "Object/SubclassOf.h"
#include "UI/BoxLayout.h"
#include "UI/Widget.h"

#include <vector>

class UUserWidget;

QS_ENUM(EDynamicBoxType, uint8, Horizontal, Vertical)

// Where a radial menu's entries sit, in degrees: the first entry's angle and the sector all entries share.
struct FRadialBoxSettings
{
    QS_STRUCT(FRadialBoxSettings)
    float StartingAngle = 0.0f;
    float SectorCentralAngle = 360.0f;
};

class UDynamicEntryBox : public UWidget
{
    QS_CLASS(UDynamicEntryBox, UWidget)
public:
    // A new last entry of EntryWidgetClass (made for the box's player); null, with an error, without a class.
    UUserWidget* CreateEntry();
    template <typename T>
    T* CreateEntry()
    {
        return Cast<T>(CreateEntry());
    }
    // False for a widget that is no entry of the box.
    bool RemoveEntry(UUserWidget* Entry);
    // Removes every entry; with bDeleteWidgets they are destroyed, otherwise kept for the next CreateEntry.
    void Reset(bool bDeleteWidgets = false);
    const std::vector<UUserWidget*>& GetAllEntries() const { return Entries; }
    int32 GetNumEntries() const { return int32(Entries.size()); }

    TSubclassOf<UUserWidget> EntryWidgetClass;
    EDynamicBoxType EntryBoxType = EDynamicBoxType::Horizontal;
    float EntrySpacing = 0.0f;
    // Read by the game's radial menus; the box itself lines its entries up.
    FRadialBoxSettings RadialBoxSettings;

protected:
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const override;

private:
    void VisitEntries(TFunctionRef<void(UWidget&, const FBoxChildLayout&)> Visit) const;

    std::vector<UUserWidget*> Entries;
    std::vector<UUserWidget*> Pool;
};

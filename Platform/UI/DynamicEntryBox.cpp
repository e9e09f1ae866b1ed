/*
 * Keeps two lists of entry widgets: Entries, shown in order, and Pool, removed ones waiting for
 * reuse. CreateEntry moves a widget from Pool to Entries or makes one, and RemoveEntry moves it
 * back. Layout reads Entries alone: VisitEntries turns the spacing into padding, and the shared
 * box layout code measures and arranges from that.
 */
#include "UI/DynamicEntryBox.h"
#include "UI/BoxLayout.h"
#include "UI/SlateWidget.h"
#include "UI/UILog.h"
#include "UI/UserWidget.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FRadialBoxSettings, "UMG", [](auto& S) {
    QS_PROPERTY(S, StartingAngle);
    QS_PROPERTY(S, SectorCentralAngle);
})

QS_IMPLEMENT_CLASS(UDynamicEntryBox, "UMG", [](auto& C) {
    QS_PROPERTY(C, EntryWidgetClass);
    QS_PROPERTY(C, EntryBoxType);
    QS_PROPERTY(C, EntrySpacing);
    QS_PROPERTY(C, RadialBoxSettings);
})

namespace
{
EOrientation OrientationOf(EDynamicBoxType Type)
{
    return Type == EDynamicBoxType::Vertical ? EOrientation::Orient_Vertical : EOrientation::Orient_Horizontal;
}
} // namespace

UUserWidget* UDynamicEntryBox::CreateEntry()
{
    UClass* Class = EntryWidgetClass.Get();
    if (!Class)
    {
        QS_LOG(LogUMG, Error, "%s: %s has no entry widget class", __func__, GetName().c_str());
        return nullptr;
    }
    UUserWidget* Entry = nullptr;
    // Pool may still hold widgets of an earlier EntryWidgetClass, so a widget is reused only when
    // its class is exactly the present one. A reused widget comes back as it was left; nothing
    // here resets its state.
    if (const auto Free = std::find_if(Pool.begin(), Pool.end(), [Class](const UUserWidget* Each) { return Each->GetClass() == Class; }); Free != Pool.end())
    {
        Entry = *Free;
        Pool.erase(Free);
    }
    else
    {
        Entry = CreateWidgetOfClass(this, Class, UUserWidget::StaticClass());
    }
    if (Entry)
    {
        Entries.push_back(Entry);
        AdoptLayoutChild(*Entry);
    }
    return Entry;
}

bool UDynamicEntryBox::RemoveEntry(UUserWidget* Entry)
{
    const auto Found = std::find(Entries.begin(), Entries.end(), Entry);
    if (!Entry || Found == Entries.end())
    {
        return false;
    }
    // Out of Entries before the release, so the box no longer lists the widget as a layout child
    // by then.
    Entries.erase(Found);
    ReleaseLayoutChild(*Entry);
    Pool.push_back(Entry);
    return true;
}

void UDynamicEntryBox::Reset(bool bDeleteWidgets)
{
    // Taken from the back, so Pool receives the entries in reverse. With an empty Pool before, A,
    // B, C is stored as C, B, A, and the next CreateEntry hands out C first.
    while (!Entries.empty())
    {
        UUserWidget* Entry = Entries.back();
        RemoveEntry(Entry);
    }
    if (bDeleteWidgets)
    {
        // By now Pool holds the entries just removed and those removed earlier, so both are
        // destroyed.
        for (UUserWidget* Entry : Pool)
        {
            Entry->MarkAsGarbage();
        }
        Pool.clear();
    }
}

void UDynamicEntryBox::ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const
{
    // Walks by index, since a visitor that adds an entry could reallocate the vector and
    // invalidate iterators.
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        Visitor(*Entries[Index]);
    }
}

// With EntrySpacing 8, three horizontal entries get left paddings of 0, 8 and 8; a vertical box
// puts the same gaps on top.
void UDynamicEntryBox::VisitEntries(TFunctionRef<void(UWidget&, const FBoxChildLayout&)> Visit) const
{
    const bool bVertical = EntryBoxType == EDynamicBoxType::Vertical;
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        // The spacing stands before every entry but the first.
        const float Gap = Index == 0 ? 0.0f : EntrySpacing;
        FBoxChildLayout Layout;
        Layout.Padding = bVertical ? FMargin(0.0f, Gap, 0.0f, 0.0f) : FMargin(Gap, 0.0f, 0.0f, 0.0f);
        Visit(*Entries[Index], Layout);
    }
}

FVector2D UDynamicEntryBox::ComputeDesiredSize() const
{
    return QSBoxLayout::ComputeDesiredSize(OrientationOf(EntryBoxType), [this](auto Visit) { VisitEntries(Visit); });
}

void UDynamicEntryBox::ArrangeChildren(const FVector2D& AllottedSize)
{
    QSBoxLayout::Arrange(OrientationOf(EntryBoxType), AllottedSize, 0.0, false, [this](auto Visit) { VisitEntries(Visit); },
                         [this](UWidget& Child, FVector2D Position, FVector2D Size) { ArrangeChild(Child, Position, Size); });
}

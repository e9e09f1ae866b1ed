/*
 * Resolves keys to brushes in three stages: remap, toolkit icon, drawn picture. Both look-ups fall
 * back on DrawKeys and share its cache, so a single key and a one-key list end at the same entry.
 * The output brush is written here only once a picture exists.
 */
#include "RiRIZOCommonInputBaseControllerData.h"
#include "RiRIZOFunctionLibrary.h"
#include "RiRIZOKeysWidget.h"
#include "Framework/TextureRenderTarget2D.h"
#include "UI/UserWidget.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(URiRIZOKeysWidget, "RiRIZOCommonUI", [](auto& C) { QS_PROPERTY(C, Keys); })
QS_IMPLEMENT_STRUCT(FRiRIZOKeysWidgetData, "RiRIZOCommonUI", [](auto& S) {
    QS_PROPERTY(S, Keys);
    QS_PROPERTY(S, Widget);
    QS_PROPERTY(S, Texture);
    QS_PROPERTY(S, Size);
})
QS_IMPLEMENT_CLASS(URiRIZOCommonInputBaseControllerData, "RiRIZOCommonUI", [](auto& C) {
    QS_PROPERTY(C, KeysWidget);
    QS_PROPERTY(C, KeysWidgetData);
})

URiRIZOKeysWidget::URiRIZOKeysWidget() : Keys{FKey(FName(","))} {}

bool URiRIZOCommonInputBaseControllerData::TryGetInputBrush(FSlateBrush& OutBrush, const FKey& Key) const
{
    const FKey Shown = URiRIZOFunctionLibrary::RemapKey_QwertyToSystem(Key);
    if (Super::TryGetInputBrush(OutBrush, Shown))
    {
        return true;
    }
    const std::optional<FSlateBrush> Drawn = Shown.IsValid() ? DrawKeys({Shown}) : std::nullopt;
    if (Drawn)
    {
        OutBrush = *Drawn;
    }
    return Drawn.has_value();
}

bool URiRIZOCommonInputBaseControllerData::TryGetInputBrush(FSlateBrush& OutBrush, const std::vector<FKey>& Keys) const
{
    if (Keys.size() < 2)
    {
        // Passed on without remapping, because a one-key list comes back through the single-key
        // look-up, which remaps it. Doing it here too would turn a French Q into A and back into
        // Q.
        return Super::TryGetInputBrush(OutBrush, Keys);
    }
    std::vector<FKey> Shown;
    Shown.reserve(Keys.size());
    std::ranges::transform(Keys, std::back_inserter(Shown), &URiRIZOFunctionLibrary::RemapKey_QwertyToSystem);
    if (Super::TryGetInputBrush(OutBrush, Shown))
    {
        return true;
    }
    // Dropped only after the toolkit has seen the full list; {Q, none, E} is then drawn and cached
    // as {Q, E}.
    std::erase_if(Shown, [](const FKey& Each) { return !Each.IsValid(); });
    const std::optional<FSlateBrush> Drawn = Shown.empty() ? std::nullopt : DrawKeys(Shown);
    if (Drawn)
    {
        OutBrush = *Drawn;
    }
    return Drawn.has_value();
}

std::optional<FSlateBrush> URiRIZOCommonInputBaseControllerData::DrawKeys(const std::vector<FKey>& Keys) const
{
    const auto Drawn = [](const FRiRIZOKeysWidgetData& Entry) {
        FSlateBrush Brush;
        Brush.ResourceObject = Entry.Texture;
        Brush.ImageSize = Entry.Size;
        return Brush;
    };
    // Order counts, so {Q, E} and {E, Q} are separate entries. The keys are already remapped, so a
    // layout switch simply leads to another list.
    if (const auto Cached = std::ranges::find(KeysWidgetData, Keys, &FRiRIZOKeysWidgetData::Keys); Cached != KeysWidgetData.end())
    {
        return Drawn(*Cached);
    }
    if (!KeysWidget.Get())
    {
        return std::nullopt;
    }
    auto* Widget = CreateWidget<URiRIZOKeysWidget>(GetTransientPackage(), KeysWidget.Get());
    if (!Widget)
    {
        return std::nullopt;
    }
    // Must be set before the layout pass, since the widget is measured from these labels.
    Widget->Keys = Keys;
    Widget->ForceLayoutPrepass();
    const FVector2D Size = Widget->GetDesiredSize();
    // Written as a negation so that NaN is refused too. Every failing exit precedes the insertion
    // below, so a failure is not cached and the next request tries again.
    if (!(Size.X > 0.0) || !(Size.Y > 0.0))
    {
        return std::nullopt;
    }
    FRiRIZOKeysWidgetData& Entry = KeysWidgetData.emplace_back();
    Entry.Keys = Keys;
    Entry.Widget = Widget;
    Entry.Size = Size;
    Entry.Texture = NewObject<UTextureRenderTarget2D>(GetTransientPackage());
    // Rounded up so a fractional size is not cut off: 24.5 gives 25 texels, while the brush keeps
    // 24.5.
    Entry.Texture->InitAutoFormat(int32(std::ceil(Size.X)), int32(std::ceil(Size.Y)));
    Entry.Renderer = std::make_shared<FWidgetRenderer>(false);
    Entry.Renderer->DrawWidget(Entry.Texture, Widget->TakeWidget(), Size, 0.0f);
    return Drawn(Entry);
}

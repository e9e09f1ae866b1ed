#pragma once
// The toolkit's key icons on the user's keyboard layout: a key (or a list of keys) is looked up as the key at the same
// place on the user's layout; where the toolkit has no icon of it, the keys are drawn once with KeysWidget into a
// picture of the widget's size, which is kept and served again for the same list. Game thread only.
#include "UI/CommonUI/CommonInputBaseControllerData.h"
#include "Object/SubclassOf.h"
#include "UI/WidgetRenderer.h"

#include <memory>
#include <optional>
#include <vector>

class URiRIZOKeysWidget;
class UTextureRenderTarget2D;

struct FRiRIZOKeysWidgetData
{
    QS_STRUCT(FRiRIZOKeysWidgetData)
    std::vector<FKey> Keys;
    URiRIZOKeysWidget* Widget = nullptr;
    UTextureRenderTarget2D* Texture = nullptr;
    FVector2D Size;
    std::shared_ptr<FWidgetRenderer> Renderer;
};

class URiRIZOCommonInputBaseControllerData : public UCommonInputBaseControllerData
{
    QS_CLASS(URiRIZOCommonInputBaseControllerData, UCommonInputBaseControllerData)
public:
    TSubclassOf<URiRIZOKeysWidget> KeysWidget;
    // The lists drawn so far, each once: a cache the look-ups fill, so it changes under const.
    mutable std::vector<FRiRIZOKeysWidgetData> KeysWidgetData;

    bool TryGetInputBrush(FSlateBrush& OutBrush, const FKey& Key) const override;
    bool TryGetInputBrush(FSlateBrush& OutBrush, const std::vector<FKey>& Keys) const override;

private:
    // The drawn picture of the list; none without KeysWidget or for a widget of no size.
    std::optional<FSlateBrush> DrawKeys(const std::vector<FKey>& Keys) const;
};

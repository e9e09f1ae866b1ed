/*
 * Registers the hub message base class, the message receiver and the prestream asset with its two
 * texture lists; it adds no behaviour.
 */
#include "UISystem/HubMessage.h"
#include "UISystem/HubMessageReceiver.h"
#include "UISystem/HubPrestreamResourcesDataAsset.h"
#include "Content/Texture2D.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UHubMessage, "VantrelUI")
QS_IMPLEMENT_CLASS(UHubMessageReceiver, "VantrelUI")
QS_IMPLEMENT_CLASS(UHubPrestreamResourcesDataAsset, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Textures);
    QS_PROPERTY(C, AlwaysLoadedLowMipTextures);
})

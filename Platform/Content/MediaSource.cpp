/*
 * Registers the media source class and its fields as reflected properties.
 */
#include "Content/MediaSource.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UMediaSource, "MediaAssets", [](auto& C) {
    QS_PROPERTY(C, FilePath);
    QS_PROPERTY(C, DurationSeconds);
    QS_PROPERTY(C, bFailToOpen);
})

#pragma once
// The fog scattering of the first frame drawn with a world: its pass count on the scene colour's size, how many
// compute and copy passes it recorded, then each pass's label in order. Nothing when the frame recorded none (a map
// without fog).
class UEngine;

namespace QuillstoneFogLog
{
void Watch(UEngine* Engine);
} // namespace QuillstoneFogLog

#pragma once
// Which of the content's optional chunks are installed locally (a voice-over language's chunk, say). The bundled
// content is whole: every chunk is present unless a test takes one away. Game thread.
#include "Core/CoreTypes.h"

namespace FContentChunks
{
bool IsChunkPresent(int32 ChunkId);
void SetChunkPresentForTests(int32 ChunkId, bool bPresent);
// Every chunk present again.
void ResetForTests();
} // namespace FContentChunks

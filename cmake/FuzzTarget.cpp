// A fuzz target is linked from libraries: its entry point and what it reads are theirs, so this source is empty.

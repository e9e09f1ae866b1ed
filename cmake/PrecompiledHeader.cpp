// The precompiled header of a kind of target is compiled with this empty source; every target of the kind reuses it.

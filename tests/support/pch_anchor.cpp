// Holds the precompiled headers the tests share.

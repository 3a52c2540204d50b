// The owner of the tests' precompiled header: it compiles the header once for all of them.

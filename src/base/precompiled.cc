// The owner of the libraries' precompiled header: it compiles the header once for all of them.

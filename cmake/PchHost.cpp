// Compiled only so that its target builds the precompiled header the libraries of one Qt
// module set share.

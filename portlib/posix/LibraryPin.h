#pragma once

// Keeps the shared library that holds this code loaded until the process ends, for threads of
// its own that may outlive its unloading. Does nothing in a program that links it statically.
void KeepThisLibraryLoaded();

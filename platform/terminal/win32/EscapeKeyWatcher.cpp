#include "platform/terminal/EscapeKeyWatcher.h"

// No logger runs the client from a raw console on Windows: nothing is watched.
struct EscapeKeyWatcher::State {};

EscapeKeyWatcher::EscapeKeyWatcher(std::function<void()>) {}

EscapeKeyWatcher::~EscapeKeyWatcher() = default;

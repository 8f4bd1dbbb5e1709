#pragma once

// The application title that start-up sets and the windows' captions are built from.
inline constexpr const char* kApplicationTitle = "Talmona 1.1b";

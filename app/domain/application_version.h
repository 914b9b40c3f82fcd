#pragma once

// The version of this build of the application, as users and the journal see it.
inline constexpr char applicationVersion[] = "1.0.32";

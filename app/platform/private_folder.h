#pragma once

#include <QString>
#include <optional>

// Creates PARENT/PREFIX.XXXXXX with a random suffix, mode 700, and checks that
// what was created is a folder of this user before handing it out. None when
// that fails.
std::optional<QString> createPrivateFolder(const QString& parent, const QString& prefix);

// Whether PATH is a folder itself (not a link to one), owned by this user, that
// no one else may enter or change.
bool isPrivateFolder(const QString& path);

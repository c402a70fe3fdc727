#pragma once

#include "platform/atomicwrite.h"

#include <QString>

#include <functional>

namespace melvane {

class SearchWindow;

// Applies settings.ini to both windows (the lyrics window is made, hidden, when needed). A
// missing file sets the defaults; an empty or unreadable one changes nothing. skipSplash runs
// when the file asks to start without the splash window.
void loadSettings(SearchWindow &search, const QString &path,
                  const std::function<void()> &skipSplash);

// Writes the lines from the windows, their boxes and the font dialog, whole or not at all, and
// says why not.
WriteOutcome saveSettings(SearchWindow &search, const QString &path);

} // namespace melvane

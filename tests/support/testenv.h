#pragma once

#include <QString>

namespace melvane::test {

// Sets what every test binary needs before the application object exists: the offscreen
// platform unless a display is wanted, and a private runtime folder.
void prepareEnvironment();

// A folder under tests/fixtures (from the MELVANE_FIXTURES variable ctest sets).
QString fixturePath(const QString &name);

} // namespace melvane::test

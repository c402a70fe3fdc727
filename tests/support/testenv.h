#pragma once

#include <QString>

#include <functional>

namespace melvane::test {

// Sets what every test binary needs before the application object exists: the offscreen
// platform unless a display is wanted, and a private runtime folder.
void prepareEnvironment();

// Runs the event loop until condition holds or ms pass; unlike QTest::qWaitFor it never sleeps,
// so events are handled the moment they arrive. Returns whether the condition came true.
bool waitUntil(const std::function<bool()> &condition, int ms);

// A folder under tests/fixtures (from the MELVANE_FIXTURES variable ctest sets).
QString fixturePath(const QString &name);

} // namespace melvane::test

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace melvane::test {

// Sets what every test binary needs before the application object exists: the offscreen
// platform unless a display is wanted, and a private runtime folder.
void prepareEnvironment();

// Runs the event loop until condition holds or ms pass; unlike QTest::qWaitFor it never sleeps,
// so events are handled the moment they arrive. Returns whether the condition came true.
bool waitUntil(const std::function<bool()> &condition, int ms);

// Sets an environment variable for one scope, or removes it, and puts it back after.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char *name, std::optional<QByteArray> value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedEnvironmentVariable() { set(m_old); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char *m_name;
    std::optional<QByteArray> m_old;
};

// A folder under tests/fixtures (from the MELVANE_FIXTURES variable ctest sets).
QString fixturePath(const QString &name);

} // namespace melvane::test

#pragma once

#include "platform/codec1252.h"
#include "testenv.h"

#include <QFile>

namespace melvane::test {

// The bytes of a file under tests/fixtures; empty when it cannot be read.
inline QByteArray fixtureBytes(const QString &name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same file as the program reads a reply: one character per byte.
inline QString fixtureText(const QString &name)
{
    return codec1252::toUnicode(fixtureBytes(name));
}

} // namespace melvane::test

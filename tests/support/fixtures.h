#pragma once

#include "platform/codec1252.h"
#include "testenv.h"

#include <QFile>

namespace melvane::test {

// A file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bytes of a file under tests/fixtures.
inline QByteArray fixtureBytes(const QString &name)
{
    return fileBytes(fixturePath(name));
}

// The same file as the program reads a reply: one character per byte.
inline QString fixtureText(const QString &name)
{
    return codec1252::toUnicode(fixtureBytes(name));
}

} // namespace melvane::test

#pragma once

// Song files looked at from outside the program: their sound through ffmpeg, their lyrics tags
// through mutagen (tests/support/tagtool.py), neither of them TagLib.

#include <QByteArray>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace melvane::test {

// Runs a program to its end; its standard output, empty when it failed.
inline QByteArray outputOf(const QString &program, const QStringList &arguments,
                           QByteArray *errors = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (errors)
            *errors = process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

// The MD5 of the sound's packets as they are in the file, by ffmpeg: the same for two files
// whose sound is byte for byte the same, whatever their tags.
inline QByteArray soundChecksum(const QString &path)
{
    return outputOf(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                     QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c"),
                     QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("md5"),
                     QStringLiteral("-")})
        .trimmed();
}

// The lyrics tags as mutagen reads them (see tagtool.py); empty when it cannot.
inline QJsonObject mutagenTags(const QString &path, QByteArray *errors = nullptr)
{
    return QJsonDocument::fromJson(
               outputOf(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(MELVANE_TAGTOOL), QStringLiteral("read"), path}, errors))
        .object();
}

// Writes tags with mutagen; false when it could not.
inline bool writeMutagenTags(const QString &path, const QJsonObject &tags)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(MELVANE_TAGTOOL), QStringLiteral("write"), path,
                   QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact))});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace melvane::test

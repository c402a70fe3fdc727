#pragma once

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

#include <optional>

namespace melvane::test {

// A key and a self-signed certificate for 127.0.0.1, made with openssl for one test and trusted
// by nothing else.
struct TestCertificate {
    QSslKey key;
    QSslCertificate certificate;
    QString certificatePath;

    // The two files are folder/name.key and folder/name.pem, and the certificate is valid for two
    // days from when it is made.
    static std::optional<TestCertificate> make(const QString &folder, const QString &name)
    {
        const QString keyPath = folder + u'/' + name + QStringLiteral(".key");
        const QString certificatePath = folder + u'/' + name + QStringLiteral(".pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // A non-zero exit code, or no finish within 30 seconds, makes the whole certificate fail.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return std::nullopt;
        QFile keyFile(keyPath);
        QFile certificateFile(certificatePath);
        if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The key is read as an EC key to match the -newkey ec request; under Qt's default RSA
        // algorithm it would come out null, and make would fail at the check below.
        TestCertificate made{QSslKey(keyFile.readAll(), QSsl::Ec),
                             QSslCertificate(certificateFile.readAll()), certificatePath};
        if (made.key.isNull() || made.certificate.isNull())
            return std::nullopt;
        return made;
    }

    QSslConfiguration serverConfiguration() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        // With VerifyNone the server asks no client for a certificate; a client still has to
        // accept this one on its own side, since nothing else trusts it.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        return configuration;
    }
};

} // namespace melvane::test

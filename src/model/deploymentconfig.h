#pragma once

#include "platform/hostport.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace melvane {

struct SourceSite {
    HostPort address;
    QString label; // caption of the source's box and text of its rows' "Engine" column
};

// What a deployment names: the lyrics sites, the web search and store hosts and the About
// window's addresses. Read from melvane.conf in the program's folder; every key is optional.
struct DeploymentConfig {
    // One for each of the program's sources, in their order.
    QList<SourceSite> sources;
    HostPort webSearch;
    HostPort store;
    QString homepage;
    QString email;
    QString notice;
    // [lrclib]: where LRCLIB is asked, and whether it is asked at all.
    QUrl lrclibBase;
    bool lrclibEnabled = true;

    // Compiled-in values. The lyrics sites are under the reserved ".invalid" domain, so nothing
    // is sent to anyone's server until a deployment names its sites.
    static DeploymentConfig defaults();

    // Reads INI text over the defaults. Every line that cannot be used is kept in problems,
    // with its line number, and leaves its key at the value it had. Control characters in a
    // problem are written as "\x1B".
    static DeploymentConfig parse(QStringView ini, QList<QString> *problems = nullptr);

    // No deployment needs more; a larger file is not read.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // A missing file gives the defaults; so does one over kMaxFileBytes, with one problem.
    static DeploymentConfig load(const QString &path, QList<QString> *problems = nullptr);
};

} // namespace melvane

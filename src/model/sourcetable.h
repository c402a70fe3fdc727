#pragma once

#include "model/sourcekinds.h"
#include "platform/deploymentconfig.h"

#include <QString>
#include <QUrl>

#include <array>

namespace melvane {

struct SourceRow {
    int index = 0;
    SourceKind kind = SourceKind::Page;
    QString enableBox;    // the search window's box that enables the source
    QString pathTemplate; // FIRST, ARTIST, SONG and THESONG are filled by the request builder
    HostPort address;
    QString label;
    QUrl apiBase;          // an Api source's address
    QString apiUserAgent;  // and how the program names itself to it
    bool available = true; // false: the deployment turned the source off; it is never asked
};

// The five lyrics sources, in the order of their indices and of their boxes.
class SourceTable final {
public:
    explicit SourceTable(const DeploymentConfig &config = DeploymentConfig::defaults());

    const SourceRow &row(int index) const { return m_rows.at(index); }
    static constexpr int size() { return kSourceCount; }

    // The index of the source whose label this is, or -1.
    int indexOfLabel(const QString &label) const;

    static QString pathTemplate(int index);

private:
    std::array<SourceRow, kSourceCount> m_rows;
};

} // namespace melvane

#pragma once

#include "model/deploymentconfig.h"
#include "model/siterules.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <span>

namespace melvane {

struct SourceRow {
    int index = 0;
    const SiteRule *rule = nullptr;
    SourceKind kind = SourceKind::Page;
    QString enableBox; // the search window's box that enables the source
    QString pathTemplate;
    HostPort address;
    QString label;
    QUrl apiBase;         // an Api source's address
    QString apiUserAgent; // and how the program names itself to it
    // False: the source has no box and no mark of its own. Either the deployment turned it off,
    // and it is never asked; or it is the song's own lyrics (SourceKind::Local), which the
    // search reads whenever the player names a song that may hold some.
    bool available = true;
    // False: a site still on its reserved ".invalid" name. It is not asked: asking would only
    // fail, and a failure keeps a search from being stored.
    bool named = true;

    // Asked whenever its box is ticked.
    bool askable() const { return available && named; }
};

// The sources of a search, in the order of their indices and of their boxes: the site rules
// with the addresses and labels the deployment gave them.
class SourceTable final {
public:
    explicit SourceTable(const DeploymentConfig &config = DeploymentConfig::defaults(),
                         std::span<const SiteRule> rules = kSiteRules);

    const SourceRow &row(int index) const { return m_rows.at(index); }
    int size() const { return int(m_rows.size()); }
    std::span<const SiteRule> rules() const { return m_rules; }

private:
    std::span<const SiteRule> m_rules;
    QList<SourceRow> m_rows;
};

} // namespace melvane

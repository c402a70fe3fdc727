/*
 * Builds one row per site rule, in the rules' order, pairing each rule with the deployment's
 * address and label for its index, or with the rule's own defaults. An Api row also takes the
 * LRCLIB base, a user agent and its on/off switch from the config. A Local row loses its address
 * and is never available. Any other row is marked unnamed while its host stays under the reserved
 * domain.
 */
#include "sourcetable.h"

namespace melvane {

namespace {

const QString kReservedDomain = QStringLiteral(".invalid");

} // namespace

SourceTable::SourceTable(const DeploymentConfig &config, std::span<const SiteRule> rules)
    : m_rules(rules)
{
    for (int i = 0; i < int(rules.size()); ++i) {
        const SiteRule &rule = rules[i];
        SourceRow row;
        row.index = i;
        row.rule = &rule;
        row.kind = rule.kind;
        if (rule.enableBox)
            row.enableBox = QString::fromLatin1(rule.enableBox);
        row.pathTemplate =
            QString::fromUtf16(rule.pathTemplate.data(), qsizetype(rule.pathTemplate.size()));
        // Rules past the end of config.sources fall back to their defaults; a defaultHost that
        // does not parse gives an empty HostPort.
        if (i < config.sources.size()) {
            row.address = config.sources[i].address;
            row.label = config.sources[i].label;
        } else {
            row.address =
                HostPort::parse(QString::fromLatin1(rule.defaultHost)).value_or(HostPort());
            row.label = QString::fromLatin1(rule.defaultLabel);
        }
        if (row.kind == SourceKind::Api) {
            row.apiBase = config.lrclibBase;
            row.apiUserAgent = QStringLiteral("Melvane/%1 (%2)")
                                   .arg(QStringLiteral(MELVANE_VERSION), config.homepage);
            row.available = config.lrclibEnabled;
        } else if (row.kind == SourceKind::Local) {
            row.address = {};
            row.available = false;
        } else {
            QString host = row.address.host;
            // A fully qualified name such as "lyrics.invalid." loses its final dot first, so it
            // still counts as reserved.
            if (host.endsWith(u'.'))
                host.chop(1);
            row.named = !host.endsWith(kReservedDomain, Qt::CaseInsensitive);
        }
        m_rows.append(row);
    }
}

} // namespace melvane

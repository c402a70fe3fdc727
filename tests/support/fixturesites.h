#pragma once

#include "fivesites.h"
#include "fixtures.h"

namespace melvane::test {

// The five fake sites answering with the fixture pages: the four page sites with their own
// pages, the listing site with a small listing whose two song pages it serves as well.
inline void scriptFixtureSites(FiveSites &sites)
{
    sites[0]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source0.html"))));
    sites[1]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("not-found.html"))));
    sites[2]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source2.html"))));
    sites[3]->setScript(
        SiteScript::whole(fixtureBytes(QStringLiteral("source3-listing-small.html"))));
    sites[3]->setRoute("/song/hello.html",
                       SiteScript::httpOk("<PRE style=\"font:12px arial\">hello lyrics</PRE>"));
    sites[3]->setRoute("/song/hell.html",
                       SiteScript::httpOk("<PRE style=\"font:12px arial\">hell lyrics</PRE>"));
    sites[4]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source4.html"))));
}

inline bool serveFixtureSites(FiveSites &sites)
{
    if (!sites.listen(fixtureBytes(QStringLiteral("not-found.html"))))
        return false;
    scriptFixtureSites(sites);
    return true;
}

} // namespace melvane::test

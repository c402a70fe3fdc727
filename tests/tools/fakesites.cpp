// Serves the fixture pages as the five lyrics sites on loopback ports until it is stopped. The
// first line it prints is the five ports, source 0 first.
#include "support/fixturesites.h"
#include "support/testenv.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    melvane::test::prepareEnvironment();
    QCoreApplication app(argc, argv);
    melvane::test::FiveSites sites;
    if (!melvane::test::serveFixtureSites(sites)) {
        std::fprintf(stderr, "fakesites: cannot listen on 127.0.0.1\n");
        return 1;
    }
    for (const auto &site : sites)
        std::printf("%u ", unsigned(site->port()));
    std::printf("\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

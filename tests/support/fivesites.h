#pragma once

#include "fakelyricssite.h"
#include "model/deploymentconfig.h"

#include <array>
#include <memory>

namespace melvane::test {

// One fake lyrics site per source, and the configuration that points the sources at them.
class FiveSites final {
public:
    static constexpr int kCount = 5;

    // Starts the five sites, each answering every request with reply and closing.
    bool listen(const QByteArray &reply)
    {
        for (auto &site : m_sites) {
            site = std::make_unique<FakeLyricsSite>();
            if (!site->listen())
                return false;
            site->setScript(SiteScript::whole(reply));
        }
        return true;
    }

    DeploymentConfig config() const
    {
        DeploymentConfig config = DeploymentConfig::defaults();
        for (int i = 0; i < kCount; ++i)
            config.sources[i].address = *HostPort::parse(m_sites[i]->hostWithPort());
        // Nothing in a test asks the real LRCLIB; the tests that want it name a fake.
        config.lrclibEnabled = false;
        return config;
    }

    FakeLyricsSite *operator[](int index) const { return m_sites.at(index).get(); }
    auto begin() const { return m_sites.begin(); }
    auto end() const { return m_sites.end(); }

private:
    std::array<std::unique_ptr<FakeLyricsSite>, kCount> m_sites;
};

} // namespace melvane::test

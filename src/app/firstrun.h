#pragma once

#include <QObject>

namespace melvane {

class MprisFollower;
class SearchWindow;

// A first start, with no settings.ini yet, while an MPRIS player plays: auto-get starts ticked,
// so that the program follows that song at once and its title says so. The follower may know
// its players only after the settings are read: the choice is made once it is ready, once, and
// only while auto-get is still as the defaults left it.
class FirstRun final : public QObject {
    Q_OBJECT
public:
    FirstRun(SearchWindow &search, const MprisFollower &follower, QObject *parent = nullptr);

    // True once the choice is made, whichever way.
    bool decided() const { return m_decided; }

Q_SIGNALS:
    void decidedNow(bool autoget);

private:
    void decide();

    SearchWindow &m_search;
    const MprisFollower &m_follower;
    bool m_decided = false;
};

} // namespace melvane

#pragma once

#include "platform/deploymentconfig.h"

#include <QString>

namespace melvane {

// The music store's search for an artist, with the artist exactly as typed.
QString storeSearchAddress(const HostPort &store, const QString &artist);

} // namespace melvane

#pragma once

#include "model/settingsrecord.h"

#include <Qt>

namespace melvane {

// A check box's state as the windows offer it and settings.ini keeps it.
constexpr BoxState boxStateOf(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return BoxState::Checked;
    case Qt::PartiallyChecked:
        return BoxState::Partial;
    case Qt::Unchecked:
        break;
    }
    return BoxState::Unchecked;
}

constexpr Qt::CheckState checkStateOf(BoxState state)
{
    switch (state) {
    case BoxState::Checked:
        return Qt::Checked;
    case BoxState::Partial:
        return Qt::PartiallyChecked;
    case BoxState::Unchecked:
        break;
    }
    return Qt::Unchecked;
}

} // namespace melvane

#pragma once

class QWidget;

namespace melvane {

// Keeps a window above the others, or lets it go back among them, without moving, sizing,
// showing or hiding it.
void setOnTop(QWidget *window, bool onTop);

} // namespace melvane

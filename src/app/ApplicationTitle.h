#pragma once

#include <QString>

namespace app {

// The application title: start-up sets the program's name, the base
// document window copies its caption into it, message boxes carry it. Kept
// apart from Qt's application display name, which the window system would
// append to every window title ("caption — title"): window titles stay
// exactly the captions.
QString applicationTitle();
void setApplicationTitle(const QString &title);

} // namespace app

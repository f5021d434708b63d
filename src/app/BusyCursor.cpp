/*
 * Shows the wait cursor for an object's lifetime; destruction restores the overridden cursor.
 */
#include "BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace app {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace app

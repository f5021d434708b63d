/*
 * Holds the application title in a function-local static that each setter call replaces.
 */
#include "ApplicationTitle.h"

namespace app {

namespace {
QString &title()
{
    static QString t;
    return t;
}
} // namespace

QString applicationTitle()
{
    return title();
}

void setApplicationTitle(const QString &t)
{
    title() = t;
}

} // namespace app

/*
 * Fills the session for user 1 under menu 101 on company DEMO, dated today, then opens the company
 * connection.
 */
#include "DemoDesk.h"

#include "Dm.h"
#include "DmConfig.h"

#include <QDateTime>

namespace testsupport {

void signOnDemoDesk()
{
    app::TDMConfig &s = app::TDMConfig::instance();
    s.MenuId = 101;
    s.UserId = 1;
    s.WorkDate = QDateTime(QDate::currentDate(), QTime());
    s.GetCompanyConfig(QStringLiteral("DEMO"));
    s.CheckRight(101, 1);
    app::TDM::instance().CompanyConnection();
}

} // namespace testsupport

#include "LaunchArguments.h"

#include "Conversions.h"

#include <stdexcept>

namespace startup {

namespace {

// Started by hand, the program is best started again from the sign-on menu,
// which passes every argument in its right form.
const char *const StartFromMenu = "กรุณาเริ่มโปรแกรมจากเมนู frtrade-menu";

[[noreturn]] void refuse(const QString &text)
{
    throw std::runtime_error((text + QLatin1Char(' ') + QString::fromUtf8(StartFromMenu)).toStdString());
}

int integerArgument(const QString &text, const QString &what)
{
    try {
        return app::StrToInt(text);
    } catch (const app::ConvertError &) {
        refuse(QStringLiteral("%1 '%2' ไม่ใช่ตัวเลข").arg(what, text));
    }
}

} // namespace

LaunchArguments LaunchArguments::parse(const QStringList &args)
{
    if (args.size() < 7)
        refuse(QStringLiteral("โปรแกรมนี้ต้องเริ่มด้วยข้อมูล 6 รายการ (รหัสเมนู รหัสผู้ใช้ ฐานข้อมูลบริษัท - รหัสแบบฟอร์ม "
                              "วันที่ทำงาน) แต่ได้รับ %1 รายการ")
                   .arg(args.size() - 1));
    LaunchArguments a;
    // The order of the checks is that of the conversions at start-up: the
    // working date first, then the menu and the user.
    try {
        a.workDate = QDateTime(app::StrToDate(args[6]), QTime());
    } catch (const app::ConvertError &) {
        refuse(QStringLiteral("วันที่ทำงาน '%1' ไม่ถูกต้อง ต้องเป็น วัน/เดือน/ปี ค.ศ. เช่น 31/12/2004").arg(args[6]));
    }
    a.menuId = integerArgument(args[1], QStringLiteral("รหัสเมนู"));
    a.userId = integerArgument(args[2], QStringLiteral("รหัสผู้ใช้"));
    a.databaseName = args[3];
    a.formCode = args[5];
    return a;
}

} // namespace startup

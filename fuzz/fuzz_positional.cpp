// The rewriting of ":Name" placeholders into positional markers and the
// splitting of schema scripts into statements: any text, from templates or
// the program's own statements, must come back without a crash, and every
// name found must be a placeholder name.
#include "Connection.h"
#include "FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = FuzzInput(data, size).part(0);
    QStringList names;
    const QString positional = data::toPositional(sql, &names);
    // Each placeholder became one '?': the text cannot hold fewer of them.
    if (positional.count(u'?') < names.size())
        std::abort();
    for (const QString &name : names)
        if (name.isEmpty())
            std::abort();
    data::splitScript(sql);
    return 0;
}

/*
 * Maps the form code of the launch arguments to the document window it opens and the document kind
 * that window gets. launchTable builds the table once, on its first call, and keeps it.
 * createLaunchForm walks that table for an exact, case-sensitive match on the code, creates that
 * entry's window and sets its DocKind from the entry. A code the table lacks gives null.
 */
#include "LaunchForms.h"

#include "FrForm.h"
#include "Fr_MiscPaidImEx.h"
#include "Fr_PreRCPT.h"
#include "Fr_Rc.h"
#include "Fr_WHTAX.h"

namespace startup {

namespace {

// Gives every window class a creator that takes no arguments and returns the base form pointer,
// the same shape the table's lambda has.
template <class Form> framework::TFrForm *create()
{
    return new Form;
}

} // namespace

const std::vector<LaunchEntry> &launchTable()
{
    // Several codes share a document kind (FRPRERCPT and FRRC both give "R"), so only the code
    // tells the windows apart; a code listed twice would only ever reach its first entry.
    static const std::vector<LaunchEntry> table = {
        {QStringLiteral("BEGIN_PRERCPT"), QStringLiteral("BR"), create<deposits::TFrBeginPreRCPT>},
        {QStringLiteral("FRPRERCPT"), QStringLiteral("R"), create<deposits::TFrPreRCPT>},
        {QStringLiteral("FRRC"), QStringLiteral("R"), create<receipts::TFrRc>},
        {QStringLiteral("BEGIN_PREPAID"), QStringLiteral("BP"), create<deposits::TFrBeginPrePDPT>},
        {QStringLiteral("FRPREPAID"), QStringLiteral("P"), create<deposits::TFrPrePDPT>},
        {QStringLiteral("FRPD"), QStringLiteral("P"), create<receipts::TFrPD>},
        {QStringLiteral("FRMISCPAID"), QStringLiteral("B"),
         [] {
             // This window needs options set before it is returned, which a plain create<> cannot
             // do.
             auto *w = new miscpay::TFrMiscPaidImEx;
             w->BillDateLimit = true;
             w->ManualNumbering = false;
             w->PettyCashMode = false;
             return w;
         }},
        // The certificate window on its own, with the session's rights (demo
        // and tests); the payment window opens it for a payment instead.
        {QStringLiteral("FRWHTAX"), QString(), create<whtax::TFrWHTax>},
    };
    return table;
}

framework::TFrForm *createLaunchForm(const QString &formCode)
{
    for (const LaunchEntry &entry : launchTable()) {
        if (entry.formCode == formCode) {
            framework::TFrForm *form = entry.create();
            // Set after construction, so the window's constructor still sees DocKind unset.
            form->DocKind = entry.docKind;
            return form;
        }
    }
    return nullptr;
}

} // namespace startup

#pragma once

// The deposit the deposit benchmarks save again and again: one deposit
// received of 1,000 at 35.25 with a bank charge of 25, its baht amount and
// bank total worked out as the window does.

#include "DataSet.h"
#include "DepositDocument.h"

inline deposits::DepositKind receivedKind()
{
    deposits::DepositKind kind;
    deposits::DepositKind::forDocKind("R", &kind);
    return kind;
}

inline void fillDeposit(deposits::DepositDocument &doc)
{
    doc.load(QString());
    doc.edit();
    data::DataSet &q = doc.QPRE();
    q.setValue("PreDate", QDateTime(QDate::currentDate(), QTime(0, 0)));
    q.setValue("FrCustomer", 1);
    q.setValue("Currency", 1);
    q.setValue("PreAmount", 1000);
    q.setValue("PreExchange", 35.25);
    q.setValue("CompanyBank", 1);
    q.setValue("TaxCode", 1);
    q.setValue("PreCharge", 25);
    doc.computeBahtAmount();
    doc.computeBankTotal();
}

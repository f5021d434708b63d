#pragma once

// The receipt the settlement benchmarks save: customer 1 in currency 1 at
// 35.5 with a bank charge of 25, settling `lines` seeded invoices of 100.00
// each in full, numbered prefix + ten digits from `first` on.

#include "DataSet.h"
#include "SettlementDocument.h"

inline QString seededInvoiceNo(const QString &prefix, int n)
{
    return prefix + QString("%1").arg(n, 10, 10, QChar('0'));
}

inline void fillReceipt(receipts::SettlementDocument &doc, const QString &prefix, int first, int lines,
                        const QString &remark)
{
    doc.load(QString());
    doc.edit();
    data::DataSet &h = doc.QHD();
    h.setValue("RcDate", QDateTime(QDate::currentDate(), QTime(0, 0)));
    h.setValue("FrCustomer", 1);
    h.setValue("Remark", remark);
    h.setValue("RcAmount", 100.0 * lines);
    h.setValue("Currency", 1);
    h.setValue("RcExchange", 35.5);
    h.setValue("RcCharge", 25.0);
    h.setValue("CompanyBank", 1);
    h.setValue("Discount", 0.0);
    h.setValue("OverAmount", 0.0);
    data::DataSet &d = doc.QDT();
    for (int i = 0; i < lines; ++i) {
        const int row = i == 0 ? 0 : d.append();
        const QString number = seededInvoiceNo(prefix, first + i);
        d.setValue(row, "RcDocType", "I");
        d.setValue(row, "DocNo", number);
        doc.takeLineDocument(row, number);
        d.setValue(row, "RcDocAmount", 100.0);
    }
}

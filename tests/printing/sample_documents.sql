-- One document of each printed kind for the sample templates, on top of the
-- demo data. Parameters: ThisYear (the year of the demo; no apostrophe in
-- these comments: the driver would take it for a quote) and YY (its last two
-- digits). Statements separated by lines holding only "/". Every document
-- adds up as an accountant would check it:
--  - the receipt settles invoice EX-0000001 (1,000 USD) and deposit
--    PR-0000001 (a deposit line is negative: -300 USD), so 700 USD were
--    received: 700 x 35.125 = 24,587.50 baht, less the bank charge of 162.50
--    = 24,425.00 into the bank;
--  - the payment settles IM-0000002 (4,200 EUR x 37.9 = 159,180.00 baht),
--    plus a charge of 350.00 = 159,530.00 out of the bank;
--  - the miscellaneous payment: freight 18,500.00 + 7 % purchase tax
--    1,295.00 = 19,795.00, customs brokerage 8,500.00, withholding 1 % of
--    18,500.00 = 185.00 and 3 % of 8,500.00 = 255.00; lines
--    19,795 + 8,500 - 185 - 255 = 27,855.00 = the bank transfer = the total;
--  - its certificate states the same two incomes and 440.00 withheld.
INSERT INTO FrRCHD (Id, RcNo, RcDate, FrCustomer, Remark, RcAmount, Currency, RcExchange, RcBahtAmount, RcCharge,
                    RcBankTotal, CompanyBank)
VALUES (801, 'RC' || :YY || '-0000001', DATEFROMPARTS(:ThisYear, 3, 15), 1,
        'รับชำระค่าสินค้าตามใบกำกับ หักเงินมัดจำ', 700, 1, 35.125, 24587.5, 162.5, 24425, 2)
/
INSERT INTO FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, Description, RcDocTotal, RcDocAmount) VALUES
    (1, 801, 'I', 1, '', 1000, 1000),
    (2, 801, 'P', 1, '', -300, -300)
/
INSERT INTO FrPDHD (Id, PDNo, PDDate, FrVendor, Remark, PDAmount, Currency, PDExchange, PDBahtAmount, PDCharge,
                    PDBankTotal, CompanyBank)
VALUES (802, 'PD' || :YY || '-0000001', DATEFROMPARTS(:ThisYear, 3, 18), 2,
        'จ่ายชำระค่าอะไหล่', 4200, 2, 37.9, 159180, 350, 159530, 1)
/
INSERT INTO FrPDDT (RecNo, FrPDHD, PDDoctype, PDDocId, Description, PDDocTotal, PDDocAmount) VALUES
    (1, 802, 'M', 2, '', 4200, 4200)
/
INSERT INTO FrMiscPdHd (Id, PdNo, PdDate, Department, CashAmount, ChqAmount, BankAmount, CompanyBank, Reference, Remark,
                        Total, Expense, ExpenseAmount, SubType)
VALUES (803, 'MEI' || :YY || '-000001', DATEFROMPARTS(:ThisYear, 3, 20), 22, 0, 0, 27855, 1,
        'IM' || :YY || '-0000001', 'ค่าใช้จ่ายนำเข้าเครื่องจักร', 27855, 0, 0, 'EI')
/
INSERT INTO FrMiscPdDt (FrMiscPdHd, RecNo, PdDocType, PdDocId, DocAmount, PaidAmount, PdDate, UseTax, CanUseTax, TaxNo,
                        TaxDate, TaxCode, Amount, TaxAmount) VALUES
    (803, 1, 'E', 1, 19795, 19795, DATEFROMPARTS(:ThisYear, 3, 20), 'Y', 'Y', 'IV-88871',
     DATEFROMPARTS(:ThisYear, 3, 19), 1, 18500, 1295),
    (803, 2, 'E', 2, 8500, 8500, DATEFROMPARTS(:ThisYear, 3, 20), 'N', 'N', '', NULL, NULL, 0, 0),
    (803, 3, 'T', 1, -185, -185, DATEFROMPARTS(:ThisYear, 3, 20), 'N', 'N', '', NULL, NULL, 0, 0),
    (803, 4, 'T', 3, -255, -255, DATEFROMPARTS(:ThisYear, 3, 20), 'N', 'N', '', NULL, NULL, 0, 0)
/
INSERT INTO HoldingTAX (Id, Code, WHTAXDate, Name, Address, TaxNO, OName, OAddress, OTaxNO, VName, VAddress, VTaxNO,
                        OrderId, OrderValue1, OrderValue2, OrderValue3, OrderValue4, OrderValue5, OrderValue6,
                        OrderValue7, Pay1, Pay2, Pay3, Pay4, PayDetail, SocialSecurity, SaveMoney,
                        Section40_2a, Section40_2b, Section40_2c, Section40_4b1aa, Section40_4b1ab, Section40_4b1ac,
                        Section40_4b1ad, Section40_6a, Section40_6b, Section40_6c, Section40_6d, Total, HoldingTotal)
VALUES (804, 'WT' || :YY || '-0000001', DATEFROMPARTS(:ThisYear, 3, 20),
        'บริษัท เดโม่ เทรดดิ้ง จำกัด',
        '99/9 อาคารเดโม่ทาวเวอร์ ชั้น 12 ถนนสีลม แขวงสุริยวงศ์ เขตบางรัก กรุงเทพมหานคร 10500', '0105551234567',
        '', '', '', 'บริษัท โกลบอล ชิปปิ้ง (ประเทศไทย) จำกัด', '55 ถนนเจริญกรุง แขวงบางรัก เขตบางรัก กรุงเทพมหานคร 10500',
        '0105559876543', '12', '', '', '', '', '', '', 'Y', 'Y', '', '', '', '', 0, 0,
        DATEFROMPARTS(:ThisYear, 3, 20), 8500, 255, '', NULL, 0, 0, 'ค่าขนส่ง',
        DATEFROMPARTS(:ThisYear, 3, 20), 18500, 185, 27000, 440)

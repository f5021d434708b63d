-- Set-up rows every company database starts with: the Config row, the
-- chart of accounts with the posting set-up, the number series of this year
-- and next, the account periods and the printable forms. Parameters:
-- ThisYear (the current year). The demo rows (company_demo.sql) build on them.
INSERT INTO Config (Id, RunYear, LastIvRunMonth, LastRcptRunMonth, AutoRunDocMonth, AutoGenGL, LockInputProject,
                    ShowLastSearch, OnhandDecimal, UnitLeft, UnitRight)
VALUES (1, :ThisYear, 'N', 'N', 'N', 'Y', 'N', 'Y', 2, '(', ')')
/
INSERT INTO GLAccount (Code, Name) VALUES
    ('1101', 'เงินสดย่อย'),
    ('1110', 'เงินฝากธนาคาร'),
    ('1112', 'เงินฝากธนาคาร - กรุงเทพ สีลม'),
    ('1113', 'เงินฝากธนาคาร - กสิกรไทย FCD'),
    ('1130', 'ลูกหนี้การค้าต่างประเทศ'),
    ('1160', 'เงินมัดจำจ่ายล่วงหน้า - ต่างประเทศ'),
    ('1170', 'ภาษีซื้อ'),
    ('2110', 'เจ้าหนี้การค้าต่างประเทศ'),
    ('2120', 'เช็คจ่ายล่วงหน้า'),
    ('2130', 'เงินรับล่วงหน้า - ต่างประเทศ'),
    ('2140', 'ภาษีหัก ณ ที่จ่ายค้างจ่าย'),
    ('2141', 'ภาษีหัก ณ ที่จ่ายค้างจ่าย - ภ.ง.ด. 54'),
    ('2150', 'ค่าใช้จ่ายค้างจ่าย'),
    ('3900', 'ยอดยกมา'),
    ('4210', 'กำไร (ขาดทุน) จากอัตราแลกเปลี่ยน'),
    ('4220', 'ส่วนลดรับ'),
    ('4230', 'เงินรับเกิน'),
    ('5100', 'ค่าใช้จ่ายนำเข้า - ส่งออก'),
    ('5110', 'ค่าขนส่งระหว่างประเทศ'),
    ('5111', 'ค่าพิธีการศุลกากร'),
    ('5120', 'ค่าธรรมเนียมธนาคาร'),
    ('5130', 'ส่วนลดจ่าย'),
    ('5140', 'เงินจ่ายเกิน'),
    ('5190', 'ผลต่างจากการปัดเศษ')
/
INSERT INTO GLPostingAccount (DocCode, Role, AccountCode) VALUES
    ('FRPRERCPT', 'BANK', '1110'),
    ('FRPRERCPT', 'CHARGE', '5120'),
    ('FRPRERCPT', 'DEPOSIT', '2130'),
    ('FRPRERCPT', 'OPENING', '3900'),
    ('FRPREPAID', 'BANK', '1110'),
    ('FRPREPAID', 'CHARGE', '5120'),
    ('FRPREPAID', 'DEPOSIT', '1160'),
    ('FRPREPAID', 'OPENING', '3900'),
    ('FRRC', 'BANK', '1110'),
    ('FRRC', 'CHARGE', '5120'),
    ('FRRC', 'RECEIVABLE', '1130'),
    ('FRRC', 'DEPOSIT', '2130'),
    ('FRRC', 'DISCOUNT', '5130'),
    ('FRRC', 'OVER', '4230'),
    ('FRRC', 'EXCHANGE', '4210'),
    ('FRPD', 'BANK', '1110'),
    ('FRPD', 'CHARGE', '5120'),
    ('FRPD', 'PAYABLE', '2110'),
    ('FRPD', 'DEPOSIT', '1160'),
    ('FRPD', 'DISCOUNT', '4220'),
    ('FRPD', 'OVER', '5140'),
    ('FRPD', 'EXCHANGE', '4210'),
    ('FRMISCPAID', 'CASH', '1101'),
    ('FRMISCPAID', 'CHEQUE', '2120'),
    ('FRMISCPAID', 'BANK', '1110'),
    ('FRMISCPAID', 'ACCRUED', '2150'),
    ('FRMISCPAID', 'EXPENSE', '5100'),
    ('FRMISCPAID', 'WHT', '2140'),
    ('FRMISCPAID', 'INPUTVAT', '1170'),
    ('FRMISCPAID', 'DISCOUNT', '4220'),
    ('FRMISCPAID', 'OVER', '5140'),
    ('FRMISCPAID', 'ROUNDING', '5190')
/
-- Number series for this year and next: Prefix = stem + two-digit year + "-",
-- counter padded to 12 characters in all.
WITH Years(Y) AS (SELECT CAST(:ThisYear AS INTEGER) UNION ALL SELECT CAST(:ThisYear AS INTEGER) + 1),
Series(Code, Stem, Description, AutoRun, DocType) AS (VALUES
    ('FRPRERCPT', 'PR', 'รับเงินมัดจำ ต่างประเทศ', 'Y', 'R'),
    ('FRPREPAID', 'PP', 'จ่ายเงินมัดจำ ต่างประเทศ', 'Y', 'P'),
    ('FRRC', 'RC', 'รับชำระเงิน ต่างประเทศ', 'Y', 'R'),
    ('FRPD', 'PD', 'จ่ายชำระเงิน ต่างประเทศ', 'Y', 'P'),
    ('EXIV-T', 'EX', 'ใบกำกับสินค้าส่งออก', 'N', 'I'),
    ('FRSO-P', 'IM', 'ใบนำเข้าสินค้าจากต่างประเทศ', 'N', 'M'),
    ('HOLDINGTAX', 'WT', 'หนังสือรับรองการหักภาษี ณ ที่จ่าย', 'Y', 'T'),
    ('FRMISCPAID-EI', 'MEI', 'จ่ายเงินเบ็ดเตล็ด ต่างประเทศ - งานติดตั้ง', 'Y', 'B'),
    ('FRMISCPAID-EJ', 'MEJ', 'จ่ายเงินเบ็ดเตล็ด ต่างประเทศ - งานโครงการ', 'Y', 'B'),
    ('FRMISCPAID-EP', 'MEP', 'จ่ายเงินเบ็ดเตล็ด ต่างประเทศ - งานอะไหล่', 'Y', 'B'),
    ('FRMISCPAID-MS', 'MMS', 'จ่ายเงินเบ็ดเตล็ด ต่างประเทศ - บริการแบบไม่มีสัญญา (ป้อนเลขที่เอง)', 'N', 'B'),
    ('FRMISCPAID-SR', 'MSR', 'จ่ายเงินเบ็ดเตล็ด ต่างประเทศ - ซ่อมด่วน', 'Y', 'B'))
INSERT INTO DocumentNo (Code, DocYear, Description, Prefix, LastNo, DocumentLength, AutoRun, DocType)
SELECT S.Code, Y.Y, S.Description, S.Stem || CASE WHEN Y.Y % 100 < 10 THEN '0' ELSE '' END || (Y.Y % 100) || '-', 0, 12, S.AutoRun, S.DocType
FROM Series S CROSS JOIN Years Y
ORDER BY S.Code, Y.Y
/
-- Monthly series of sub type EJ (Misc.AutoRunDocMonth = Y): FRMISCPAID01-EJ ...
WITH RECURSIVE Years(Y) AS (SELECT CAST(:ThisYear AS INTEGER) UNION ALL SELECT CAST(:ThisYear AS INTEGER) + 1),
Months(M) AS (SELECT 1 UNION ALL SELECT M + 1 FROM Months WHERE M < 12)
INSERT INTO DocumentNo (Code, DocYear, Description, Prefix, LastNo, DocumentLength, AutoRun, DocType)
SELECT 'FRMISCPAID' || CASE WHEN M.M < 10 THEN '0' ELSE '' END || M.M || '-EJ', Y.Y, 'จ่ายเงินเบ็ดเตล็ด ต่างประเทศ - งานโครงการ เดือน ' || CASE WHEN M.M < 10 THEN '0' ELSE '' END || M.M,
       'EJ' || CASE WHEN Y.Y % 100 < 10 THEN '0' ELSE '' END || (Y.Y % 100) || CASE WHEN M.M < 10 THEN '0' ELSE '' END || M.M || '-', 0, 12, 'Y', 'B'
FROM Years Y CROSS JOIN Months M
ORDER BY Y.Y, M.M
/
-- Twelve monthly periods per year; December of last year is locked.
WITH Years(Y) AS (SELECT CAST(:ThisYear AS INTEGER) - 1 UNION ALL SELECT CAST(:ThisYear AS INTEGER)
                  UNION ALL SELECT CAST(:ThisYear AS INTEGER) + 1)
INSERT INTO AccountPeriod (AccountYear, Start1, Stop1, Lock1, Start2, Stop2, Lock2, Start3, Stop3, Lock3, Start4, Stop4, Lock4, Start5, Stop5, Lock5, Start6, Stop6, Lock6, Start7, Stop7, Lock7, Start8, Stop8, Lock8, Start9, Stop9, Lock9, Start10, Stop10, Lock10, Start11, Stop11, Lock11, Start12, Stop12, Lock12)
SELECT Y, DATEFROMPARTS(Y, 1, 1),
       EOMONTH(DATEFROMPARTS(Y, 1, 1)),
       'N',
       DATEFROMPARTS(Y, 2, 1),
       EOMONTH(DATEFROMPARTS(Y, 2, 1)),
       'N',
       DATEFROMPARTS(Y, 3, 1),
       EOMONTH(DATEFROMPARTS(Y, 3, 1)),
       'N',
       DATEFROMPARTS(Y, 4, 1),
       EOMONTH(DATEFROMPARTS(Y, 4, 1)),
       'N',
       DATEFROMPARTS(Y, 5, 1),
       EOMONTH(DATEFROMPARTS(Y, 5, 1)),
       'N',
       DATEFROMPARTS(Y, 6, 1),
       EOMONTH(DATEFROMPARTS(Y, 6, 1)),
       'N',
       DATEFROMPARTS(Y, 7, 1),
       EOMONTH(DATEFROMPARTS(Y, 7, 1)),
       'N',
       DATEFROMPARTS(Y, 8, 1),
       EOMONTH(DATEFROMPARTS(Y, 8, 1)),
       'N',
       DATEFROMPARTS(Y, 9, 1),
       EOMONTH(DATEFROMPARTS(Y, 9, 1)),
       'N',
       DATEFROMPARTS(Y, 10, 1),
       EOMONTH(DATEFROMPARTS(Y, 10, 1)),
       'N',
       DATEFROMPARTS(Y, 11, 1),
       EOMONTH(DATEFROMPARTS(Y, 11, 1)),
       'N',
       DATEFROMPARTS(Y, 12, 1),
       EOMONTH(DATEFROMPARTS(Y, 12, 1)),
       CASE WHEN Y = CAST(:ThisYear AS INTEGER) - 1 THEN 'Y' ELSE 'N' END
FROM Years
/
INSERT INTO SystemForm (FormOrderNo, FormCode, FormDesc, FrfName, SpName, DocCode, DocParaName, ShowPrintPreview) VALUES
    (1, 'FRPRERCPT', 'ใบรับเงินมัดจำ ต่างประเทศ', 'FRPRERCPT.frf', '', 'FRPRERCPT', 'DocNo', 'Y'),
    (1, 'FRPREPAID', 'ใบจ่ายเงินมัดจำ ต่างประเทศ', 'FRPREPAID.frf', '', 'FRPREPAID', 'DocNo', 'Y'),
    (1, 'FRRC', 'ใบรับชำระเงิน ต่างประเทศ', 'FRRC.frf', 'SP_PrintSettlement', 'FRRC', 'DocNo', 'Y'),
    (1, 'FRPD', 'ใบจ่ายชำระเงิน ต่างประเทศ', 'FRPD.frf', 'SP_PrintSettlement', 'FRPD', 'DocNo', 'Y'),
    (1, 'FRMISCPAID', 'ใบสำคัญจ่ายเงินเบ็ดเตล็ด ต่างประเทศ', 'FRMISCPAID.frf', '', 'FRMISCPAID', 'DocNo', 'Y'),
    (1, 'HOLDINGTAX', 'หนังสือรับรองการหักภาษี ณ ที่จ่าย', 'HOLDINGTAX.frf', '', 'HOLDINGTAX', 'DocNo', 'Y'),
    (1, 'PND3', 'ใบแนบ ภ.ง.ด.3', 'PND3ATTACH.frf', 'SP_PrintWHTaxAttachment', 'PND3', 'DocNo', 'Y'),
    (1, 'PND53', 'ใบแนบ ภ.ง.ด.53', 'PND53ATTACH.frf', 'SP_PrintWHTaxAttachment', 'PND53', 'DocNo', 'Y'),
    (1, 'PURCTAX', 'รายงานภาษีซื้อ', 'PURCTAX.frf', 'SP_PrintPurchaseTax', 'PURCTAX', 'DocNo', 'Y')

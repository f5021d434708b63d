-- Demo rows of the company database, added after the set-up rows of
-- company_setup.sql. Parameters: ThisYear (the current year), YY and LastYY
-- (its last two digits and those of the year before, as text). Ids are given
-- explicitly so that rows can refer to each other; see docs/demo-data.md for
-- what the demo holds.
INSERT INTO Misc (Id, GroupCode, Code, Description, AutoRunDocMonth) VALUES
    (1, 'CURRENCY', 'USD', 'ดอลลาร์สหรัฐ', 'N'),
    (2, 'CURRENCY', 'EUR', 'ยูโร', 'N'),
    (3, 'CURRENCY', 'JPY', 'เยน', 'N'),
    (4, 'CURRENCY', 'GBP', 'ปอนด์สเตอร์ลิง', 'N'),
    (5, 'CURRENCY', 'CNY', 'หยวน', 'N'),
    (6, 'CURRENCY', 'THB', 'บาท', 'N'),
    (11, 'CITY', 'BKK', 'กรุงเทพมหานคร', 'N'),
    (12, 'CITY', 'NBI', 'นนทบุรี', 'N'),
    (13, 'CITY', 'CBI', 'ชลบุรี', 'N'),
    (14, 'CITY', 'CMI', 'เชียงใหม่', 'N'),
    (21, 'DEPARTMENT', 'ACC', 'แผนกบัญชี', 'N'),
    (22, 'DEPARTMENT', 'IMP', 'แผนกนำเข้า', 'N'),
    (23, 'DEPARTMENT', 'EXP', 'แผนกส่งออก', 'N'),
    (24, 'DEPARTMENT', 'ADM', 'แผนกธุรการ', 'N'),
    (31, 'SubType', 'EI', 'งานติดตั้ง', 'N'),
    (32, 'SubType', 'EJ', 'งานโครงการ', 'Y'),
    (33, 'SubType', 'EP', 'งานอะไหล่', 'N'),
    (34, 'SubType', 'MC', 'บริการแบบมีสัญญา', 'N'),
    (35, 'SubType', 'MI', 'บริการติดตั้ง', 'N'),
    (36, 'SubType', 'MS', 'บริการแบบไม่มีสัญญา', 'N'),
    (37, 'SubType', 'MW', 'บริการอยู่ในประกันซ่อมซ้ำ', 'N'),
    (38, 'SubType', 'RW', 'บริการเดิม', 'N'),
    (39, 'SubType', 'SF', 'ดูหน้างาน', 'N'),
    (40, 'SubType', 'SR', 'ซ่อมด่วน', 'N'),
    (41, 'TRANSPORT', 'TRUCK', 'รถบรรทุก', 'N'),
    (42, 'TRANSPORT', 'SEA', 'ทางเรือ', 'N'),
    (45, 'PRICETYPE', 'P1', 'ราคาขายปกติ', 'N'),
    (46, 'PRICETYPE', 'P2', 'ราคาขายส่ง', 'N'),
    (51, 'BANK', 'BBL', 'ธนาคารกรุงเทพ', 'N'),
    (52, 'BANK', 'KBANK', 'ธนาคารกสิกรไทย', 'N'),
    (53, 'BANK', 'SCB', 'ธนาคารไทยพาณิชย์', 'N'),
    (61, 'REM_FINPD', 'R01', 'ค่าขนส่งสินค้านำเข้า', 'N'),
    (62, 'REM_FINPD', 'R02', 'ค่าพิธีการศุลกากร', 'N'),
    (63, 'REM_FINPD', 'R03', 'ค่าธรรมเนียมธนาคารต่างประเทศ', 'N'),
    (71, 'COUNTRY', 'US', 'สหรัฐอเมริกา', 'N'),
    (72, 'COUNTRY', 'DE', 'เยอรมนี', 'N'),
    (73, 'COUNTRY', 'JP', 'ญี่ปุ่น', 'N'),
    (74, 'COUNTRY', 'CN', 'จีน', 'N'),
    (75, 'COUNTRY', 'GB', 'สหราชอาณาจักร', 'N'),
    (81, 'JOBSTATUS', 'OPEN', 'เปิดงาน', 'N'),
    (82, 'JOBSTATUS', 'DONE', 'ปิดงาน', 'N')
/
INSERT INTO Tax (Id, Code, Description, Rate) VALUES
    (1, 'V7', 'ภาษีมูลค่าเพิ่ม 7%', 7),
    (2, 'V0', 'ภาษีมูลค่าเพิ่ม 0%', 0),
    (3, 'NV', 'ไม่มีภาษีมูลค่าเพิ่ม', 0)
/
INSERT INTO WithHoldingTax (Id, Code, Description, Rate, RcPd, AccountCode) VALUES
    (1, 'W1', 'ค่าขนส่ง 1%', 1, 'P', ''),
    (2, 'W2', 'ค่าโฆษณา 2%', 2, 'P', ''),
    (3, 'W3', 'ค่าบริการ 3%', 3, 'P', ''),
    (4, 'W5', 'ค่าเช่า 5%', 5, 'P', ''),
    (5, 'W15', 'ค่าบริการต่างประเทศ 15%', 15, 'P', '2141'),
    (6, 'R3', 'ภาษีถูกหัก ณ ที่จ่าย 3%', 3, 'R', '')
/
INSERT INTO Expense (Id, Code, Description, Blocked, AccountCode) VALUES
    (1, 'FRT', 'ค่าขนส่งระหว่างประเทศ', 'N', '5110'),
    (2, 'CUS', 'ค่าพิธีการศุลกากร', 'N', '5111'),
    (3, 'INS', 'ค่าประกันภัยสินค้า', 'N', ''),
    (4, 'BNK', 'ค่าธรรมเนียมธนาคาร', 'N', '5120'),
    (5, 'ACR', 'ค่าใช้จ่ายนำเข้าค้างจ่าย', 'N', '2150'),
    (6, 'OLD', 'ค่าใช้จ่ายเลิกใช้', 'Y', '')
/
INSERT INTO Salesman (Id, Code, Name, Surname, Department, Status, StartDate, Address1, Province, ZipCode, PhoneNo, Email)
VALUES
    (1, 'S01', 'สมชาย', 'ใจดี', 23, 'Y', DATEFROMPARTS(:ThisYear - 3, 1, 1), '12 ซอยสีลม 3', 11, '10500', '081-111-1111', 'somchai@demo-trading.example'),
    (2, 'S02', 'สมหญิง', 'ขยันยิ่ง', 23, 'N', DATEFROMPARTS(:ThisYear - 5, 1, 1), '45 ถนนงามวงศ์วาน', 12, '11000', '081-222-2222', '')
/
INSERT INTO Vendor (Id, Code, Name, Blocked, HeadCode, TaxNumber, ThaiIdNo, TaxCode, DueDays, CreditLimit, OpenAccount,
                    DirectVendor, Remark, PhoneNo, FaxNo, Address1, Address2, Address3, Province, ZipCode) VALUES
    (1, 'V001', 'บริษัท ขนส่งไทย จำกัด', 'N', 'V001', '0105540000012', '', 1, 30, 500000, 'Y', 'N', 'ขนส่งสินค้านำเข้า', '02-222-0001', '02-222-0002', '1 ถนนพระราม 4', 'แขวงคลองเตย', 'เขตคลองเตย', 11, '10110'),
    (2, 'V002', 'บริษัท ชิปปิ้ง เอ็กซ์เพรส จำกัด', 'N', 'V002', '0205550000022', '', 1, 15, 200000, 'Y', 'N', 'ตัวแทนออกของ', '038-111-222', '', '8 ถนนสุขุมวิท', 'ตำบลบางปลาสร้อย', 'อำเภอเมือง', 13, '20000'),
    (3, 'V003', 'ห้างหุ้นส่วน เลิกกิจการ', 'Y', 'V003', '0103530000033', '', 1, 0, 0, 'N', 'N', 'ระงับการใช้งาน', '', '', '3 ถนนเจริญกรุง', '', '', 11, '10100'),
    (4, 'V004', 'นายประเสริฐ รับจ้างดี', 'N', 'V004', '', '3100500123458', 3, 0, 0, 'N', 'N', 'ผู้รับจ้างบุคคลธรรมดา', '089-999-0000', '', '77 หมู่ 2', 'ตำบลสันทราย', 'อำเภอสันทราย', 14, '50210')
/
INSERT INTO VendorContact (Vendor, Name) VALUES
    (1, 'คุณวิชัย ขนส่ง'), (2, 'คุณมาลี ชิปปิ้ง')
/
INSERT INTO VenAttrGroup (Id, Code, Description) VALUES (1, 'TYP', 'ประเภทผู้ขาย'), (2, 'GRD', 'ระดับผู้ขาย')
/
INSERT INTO VenAttrCode (Id, VenAttrGroup, Code, Description) VALUES
    (1, 1, 'TR', 'ขนส่ง'), (2, 1, 'CS', 'ชิปปิ้ง'), (3, 1, 'SV', 'บริการ'), (4, 2, 'A', 'เกรด A'), (5, 2, 'B', 'เกรด B')
/
INSERT INTO VendorAttribute (Vendor, GroupCode) VALUES (1, 'TYPTR'), (1, 'GRDA'), (2, 'TYPCS'), (4, 'TYPSV'), (4, 'GRDB')
/
INSERT INTO Customer (Id, Code, Name, NameEng, Blocked, HeadCode, TaxNumber, TaxCode, Address1, Address2, Address3,
                      Province, ZipCode, PhoneNo, FaxNo, OpenAccount, DueDays, CreditLimit, Transport, PriceLevel,
                      DirectCus, LocalCustomer, DropCredit, Salesman) VALUES
    (1, 'C001', 'บริษัท ค้าปลีกไทย จำกัด', 'Thai Retail Co., Ltd.', 'N', 'C001', '0105560000101', 1, '100 ถนนรัชดาภิเษก', 'แขวงดินแดง', 'เขตดินแดง', 11, '10400', '02-333-0001', '', 'Y', 30, 1000000, 41, 45, 'N', 'Y', 'N', 1),
    (2, 'C002', 'ร้านเชียงใหม่พาณิชย์', 'Chiang Mai Trading', 'N', 'C002', '0505550000202', 1, '5 ถนนนิมมานเหมินท์', 'ตำบลสุเทพ', 'อำเภอเมือง', 14, '50200', '053-111-222', '', 'Y', 15, 300000, 41, 46, 'N', 'Y', 'N', 1),
    (3, 'C003', 'บริษัท ระงับ จำกัด', 'Suspended Co., Ltd.', 'Y', 'C003', '0105540000303', 1, '9 ถนนเพชรบุรี', '', '', 11, '10400', '', '', 'N', 0, 0, 41, 45, 'N', 'Y', 'N', 2),
    (4, 'C004', 'บริษัท ปิดบัญชี จำกัด', 'Closed Account Co., Ltd.', 'Z', 'C004', '0105540000404', 1, '10 ถนนสาทร', '', '', 11, '10120', '', '', 'N', 0, 0, 41, 45, 'N', 'Y', 'N', 2)
/
INSERT INTO CusAttrGroup (Id, Code, Description) VALUES (1, 'REG', 'ภาค')
/
INSERT INTO CusAttrCode (Id, CusAttrGroup, Code, Description) VALUES (1, 1, 'C', 'ภาคกลาง'), (2, 1, 'N', 'ภาคเหนือ')
/
INSERT INTO CustomerAttribute (Customer, GroupCode) VALUES (1, 'REGC'), (2, 'REGN')
/
INSERT INTO VendorGroup (Id, Code, Description, TaxCode) VALUES
    (1, 'FR-IMP', 'ผู้ขายสินค้าต่างประเทศ', 1),
    (2, 'FR-SVC', 'ผู้ให้บริการต่างประเทศ', 2)
/
INSERT INTO FrCustomer (Id, Code, Name, Address1, Address2, Country, Currency, Blocked) VALUES
    (1, 'FC001', 'Pacific Trading Inc.', '200 Market Street', 'San Francisco, CA 94105', 71, 1, 'N'),
    (2, 'FC002', 'Rhein Handels GmbH', 'Hafenstrasse 12', '50667 Koeln', 72, 2, 'N'),
    (3, 'FC003', 'Sakura Foods Co., Ltd.', '3-1 Marunouchi', 'Chiyoda-ku, Tokyo', 73, 3, 'N'),
    (4, 'FC004', 'Dormant Imports Ltd.', '1 Old Road', 'London', 75, 4, 'Y')
/
INSERT INTO FrVendor (Id, Code, Name, Address1, Address2, Country, Currency, VendorGroup, DueDays, OpenAccount, CreditLimit, Blocked) VALUES
    (1, 'FV001', 'Osaka Machinery Co., Ltd.', '5-2 Umeda', 'Kita-ku, Osaka', 73, 3, 1, 60, 'Y', 50000000, 'N'),
    (2, 'FV002', 'Hamburg Parts GmbH', 'Speicherstadt 4', '20457 Hamburg', 72, 2, 1, 30, 'Y', 200000, 'N'),
    (3, 'FV003', 'Global Freight LLC', '1 Harbor Way', 'Long Beach, CA', 71, 1, 2, 15, 'N', 0, 'N')
/
INSERT INTO CompanyBank (Id, BankCode, BankName, AccountNo, Blocked, AccountCode) VALUES
    (1, 'BBL-01', 'ธนาคารกรุงเทพ สาขาสีลม', '101-3-45678-9', 'N', '1112'),
    (2, 'KB-USD', 'ธนาคารกสิกรไทย บัญชีเงินฝากเงินตราต่างประเทศ', '202-9-00123-4', 'N', '1113'),
    (3, 'SCB-OLD', 'ธนาคารไทยพาณิชย์ (ปิดบัญชีแล้ว)', '303-1-11111-1', 'Y', '')
/
INSERT INTO Employee (Id, Code, Name, Status) VALUES
    (1, 'E001', 'นายสมศักดิ์ รักงาน', 'Y'),
    (2, 'E002', 'นางสาวสุดา ตั้งใจ', 'Y'),
    (3, 'E003', 'นายลาออก ไปแล้ว', 'N')
/
INSERT INTO Project (Id, Code, Description, Blocked, Closed) VALUES
    (1, 'P001', 'โครงการนำเข้าเครื่องจักร', 'N', 'N'),
    (2, 'P002', 'โครงการส่งออกอาหาร', 'N', 'Y'),
    (3, 'P003', 'โครงการระงับ', 'Y', 'N')
/
INSERT INTO PrettyCash (Id, Code, Description, AccountCode) VALUES
    (1, 'PC01', 'เงินสดย่อย สำนักงานใหญ่', '1101'),
    (2, 'PC02', 'เงินสดย่อย คลังสินค้า', '')
/
INSERT INTO ImportLotNo (Id, Code, Description, Active) VALUES
    (1, 'LOT' || :YY || '-001', 'เครื่องจักรจากญี่ปุ่น', 'Y'),
    (2, 'LOT' || :YY || '-002', 'อะไหล่จากเยอรมนี', 'Y'),
    (3, 'LOT' || :LastYY || '-001', 'ล็อตปีก่อน (ปิดแล้ว)', 'N')
/
INSERT INTO Warehouse (Id, Code, Description) VALUES (1, 'WH1', 'คลังสินค้าหลัก'), (2, 'WH2', 'คลังอะไหล่')
/
INSERT INTO Product (Id, Code, ThaiName, EngName) VALUES
    (1, 'PD-001', 'น้ำมันหล่อลื่น', 'Lubricant'),
    (2, 'PD-002', 'เครื่องบรรจุกล่อง', 'Packing machine')
/
INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SmallUnitFlag, StockUnitFlag, PurcFlag, SaleFlag, BarCode) VALUES
    (1, 1, 'PCS', 1, 'Y', 'N', 'N', 'Y', '8850000000011'),
    (2, 1, 'BOX', 12, 'N', 'Y', 'Y', 'Y', '8850000000028'),
    (3, 2, 'SET', 1, 'Y', 'Y', 'Y', 'Y', '8850000000035')
/
INSERT INTO Model (Id, Code, Description) VALUES (1, 'M-100', 'รุ่นมาตรฐาน')
/
INSERT INTO BomHd (Id, BomNo, Product, Model, Description) VALUES (1, 'BOM-001', 2, 1, 'สูตรประกอบเครื่องบรรจุกล่อง')
/
INSERT INTO WorkOrderHd (Id, WorkOrderNo, WorkOrderDate, BomHd, Model, Product, ProductUnits, Customer, Warehouse,
                         Quantity, Approved, Clear, DelFlag, Remark) VALUES
    (1, 'WO' || :YY || '-00001', DATEFROMPARTS(:ThisYear, 2, 1), 1, 1, 2, 3, 1, 1, 2, 'Y', 'N', 'N', 'ผลิตตามคำสั่งลูกค้า')
/
INSERT INTO SoHd (Id, SoNo, SoDate, SoType, Customer, JobStatus, Remark, Approved, ApproveUser, ApproveDate, Total, DelFlag) VALUES
    (1, 'SV' || :YY || '-00001', DATEFROMPARTS(:ThisYear, 3, 1), 'S', 1, 81, 'ติดตั้งเครื่องจักร', 'Y', 'ADMIN', DATEFROMPARTS(:ThisYear, 3, 2), 15000, 'N'),
    (2, 'SV' || :YY || '-00002', DATEFROMPARTS(:ThisYear, 4, 1), 'S', 2, 82, 'ซ่อมด่วน', 'N', '', NULL, 3500, 'N')
/
INSERT INTO SoShip (SoHd, ShipDate, Quantity) VALUES (1, DATEFROMPARTS(:ThisYear, 3, 5), 1)
/
INSERT INTO PaidChq (Id, ChqNo, ChqDate, PaidNo, TransactionCode, Amount, CompanyBank) VALUES
    (1, '00012345', DATEFROMPARTS(:ThisYear, 1, 20), 'AP-DEMO-0001', 'A', 25000, 1)
/
INSERT INTO PdChqDepositHd (Id, DpNo, DpDate, CompanyBank, DelFlag) VALUES
    (1, 'DP' || :YY || '-00001', DATEFROMPARTS(:ThisYear, 1, 31), 1, 'N')
/
INSERT INTO PdChqDepositDt (PdChqDepositHd, PaidChq) VALUES (1, 1)
/
INSERT INTO EXIVHD (Id, IvNo, IvDate, FrCustomer, Reference, Currency, ExRate, Total, DelFlag, BeginBalance) VALUES
    (1, 'EX' || :YY || '-0000001', DATEFROMPARTS(:ThisYear, 1, 10), 1, 'PO-PT-7781', 1, 34.5, 1000, 'N', 'N'),
    (2, 'EX' || :YY || '-0000002', DATEFROMPARTS(:ThisYear, 2, 14), 1, 'PO-PT-7802', 1, 35.0, 2500, 'N', 'N'),
    (3, 'EX' || :YY || '-0000003', DATEFROMPARTS(:ThisYear, 3, 3), 2, 'BE-2231', 2, 38.2, 800, 'N', 'N'),
    (4, 'EX' || :YY || '-0000004', DATEFROMPARTS(:ThisYear, 3, 20), 3, 'SK-009', 3, 0.2345, 150000, 'N', 'N'),
    (5, 'EX' || :YY || '-0000005', DATEFROMPARTS(:ThisYear, 4, 1), 1, 'cancelled', 1, 35.0, 999, 'Y', 'N'),
    (6, 'EX' || :LastYY || '-0009001', DATEFROMPARTS(:ThisYear - 1, 12, 15), 1, 'brought forward', 1, 33.8, 1200, 'N', 'Y')
/
UPDATE DocumentNo SET LastNo = 4 WHERE Code = 'EXIV-T' AND DocYear = :ThisYear
/
INSERT INTO IMHD (Id, ImNo, ImDate, FrVendor, ImportLotNo, Reference, Currency, ExRate, Total, DelFlag, BeginBalance) VALUES
    (1, 'IM' || :YY || '-0000001', DATEFROMPARTS(:ThisYear, 1, 25), 1, 1, 'INV-OSK-551', 3, 0.235, 2000000, 'N', 'N'),
    (2, 'IM' || :YY || '-0000002', DATEFROMPARTS(:ThisYear, 2, 18), 2, 2, 'HP-10442', 2, 37.9, 4200, 'N', 'N'),
    (3, 'IM' || :YY || '-0000003', DATEFROMPARTS(:ThisYear, 3, 11), 3, 1, 'GF-778', 1, 34.9, 650, 'N', 'N'),
    (4, 'IM' || :LastYY || '-0009001', DATEFROMPARTS(:ThisYear - 1, 11, 30), 2, 3, 'brought forward', 2, 37.1, 1500, 'N', 'Y')
/
UPDATE DocumentNo SET LastNo = 3 WHERE Code = 'FRSO-P' AND DocYear = :ThisYear
/
INSERT INTO FrPreRcpt (Id, PreNo, PreDate, FrCustomer, Remark, TaxCode, PreAmount, Currency, PreExchange, PreBahtAmount,
                       PreCharge, PreBankTotal, CompanyBank, Delflag, Printed, Clear, Transfer, RcPtAmount, BeginBalance) VALUES
    (1, 'PR' || :YY || '-0000001', DATEFROMPARTS(:ThisYear, 1, 5), 1, 'มัดจำค่าสินค้า PO-PT-7781', 1, 300, 1, 34.25, 10275, 75, 10200, 2, 'N', 'N', 'N', 'N', 0, 'N'),
    (2, 'PR' || :YY || '-0000002', DATEFROMPARTS(:ThisYear, 2, 2), 2, 'มัดจำค่าสินค้า BE-2231', 1, 200, 2, 38.1, 7620, 0, 7620, 1, 'N', 'N', 'N', 'N', 0, 'N'),
    (3, 'PR' || :YY || '-0000003', DATEFROMPARTS(:ThisYear, 1, 2), 1, 'มัดจำยกมาจากระบบเดิม', -1, 500, 1, 33.9, 16950, 0, 0, -1, 'N', 'N', 'N', 'N', 0, 'Y')
/
UPDATE DocumentNo SET LastNo = 3 WHERE Code = 'FRPRERCPT' AND DocYear = :ThisYear
/
INSERT INTO FrPrePaid (Id, PreNo, PreDate, FrVendor, Remark, PreAmount, Currency, PreExchange, PreBahtAmount,
                       PreCharge, CompanyBank, Delflag, Printed, Clear, Transfer, PaidAmount, BeginBalance) VALUES
    (1, 'PP' || :YY || '-0000001', DATEFROMPARTS(:ThisYear, 1, 8), 1, 'มัดจำค่าเครื่องจักร', 500000, 3, 0.2341, 117050, 350, 1, 'N', 'N', 'N', 'N', 0, 'N'),
    (2, 'PP' || :YY || '-0000002', DATEFROMPARTS(:ThisYear, 1, 2), 2, 'มัดจำยกมาจากระบบเดิม', 1000, 2, 37.5, 37500, 0, -1, 'N', 'N', 'N', 'N', 0, 'Y')
/
UPDATE DocumentNo SET LastNo = 2 WHERE Code = 'FRPREPAID' AND DocYear = :ThisYear
/
-- The series of last year, so that documents dated last year (brought-forward
-- deposits entered late) can be numbered: a copy of those of this year with
-- the two digits of last year in the prefix ("PR26-" -> "PR25-", "EJ2607-" -> "EJ2507-").
-- (No apostrophe in these comments: the server driver reads it as a quote.)
INSERT INTO DocumentNo (Code, DocYear, Description, Prefix, LastNo, DocumentLength, AutoRun, DocType)
SELECT Code, DocYear - 1, Description,
       CASE WHEN Prefix LIKE '%' || :YY || '-' THEN REPLACE(Prefix, :YY || '-', :LastYY || '-')
            ELSE SUBSTR(Prefix, 1, 2) || :LastYY || SUBSTR(Prefix, 5) END,
       0, DocumentLength, AutoRun, DocType
FROM DocumentNo WHERE DocYear = :ThisYear

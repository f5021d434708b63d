-- Rows every configuration database starts with: the menu entries of this
-- program (form code in MenuOption) and the administrator ADMIN with every
-- right on them. ADMIN has no password yet; the first sign-on on the menu
-- (frtrade-menu) sets it, and only its salted hash is kept.
INSERT INTO Menu (Id, Command, MenuOption, Description, EngDescription, Version) VALUES
    (101, 'FRTRADE', 'FRPRERCPT', 'รับเงินมัดจำ ต่างประเทศ', 'Foreign Pre-Receipt', 3),
    (102, 'FRTRADE', 'BEGIN_PRERCPT', 'รับเงินมัดจำยกมา ต่างประเทศ', 'Foreign Pre-Receipt Brought Forward', 3),
    (103, 'FRTRADE', 'FRPREPAID', 'จ่ายเงินมัดจำ ต่างประเทศ', 'Foreign Pre-Payment', 3),
    (104, 'FRTRADE', 'BEGIN_PREPAID', 'จ่ายเงินมัดจำยกมา ต่างประเทศ', 'Foreign Pre-Payment Brought Forward', 3),
    (105, 'FRTRADE', 'FRRC', 'รับชำระเงิน ต่างประเทศ', 'Foreign Receipt', 3),
    (106, 'FRTRADE', 'FRPD', 'จ่ายชำระเงิน ต่างประเทศ', 'Foreign Payment', 3),
    (107, 'FRTRADE', 'FRMISCPAID', 'จ่ายเงินเบ็ดเตล็ด นำเข้า-ส่งออก', 'Foreign Miscellaneous Payment', 3),
    (108, 'FRTRADE', 'FRWHTAX', 'หนังสือรับรองการหักภาษี ณ ที่จ่าย', 'Withholding Tax Certificate', 3)
/
INSERT INTO UserName (Id, Code, FullName, Password, LanguageNo, Salesman, EditSalePrice, Approve_Quo, Approve_SO,
                      Approve_IV, Approve_PO, Approved_PORQ, ApproveTranWH, ApproveTranBranch, ApproveWorkOrder,
                      CanSeeCost, CanSeeSalePrice, CanModifyCusSale, Approve_PreIs) VALUES
    (1, 'ADMIN', 'ผู้ดูแลระบบ', '', 1, 0, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')
/
INSERT INTO UserMenuRight (UserName, Menu, Access_R, Add_R, Modify_R, Delete_R)
SELECT 1, Id, 'Y', 'Y', 'Y', 'Y' FROM Menu

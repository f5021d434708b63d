-- Settlement bookkeeping on PostgreSQL: the same rule as company_triggers.sql
-- (read its notes first; keep the two alike), in the trigger language this
-- engine has. A settled row (export invoice, import document, deposit)
-- computes its settled amount and Clear flag from the live settlement lines
-- itself, before every write of the row; a change of a settlement line, or
-- the cancelling of its header, rewrites the settled rows it names. That
-- rewrite locks the settled row first and sums afterwards, so two desks
-- settling the same document queue on that row and the second one counts
-- the lines the first one committed.
--
-- The settled amount of a document: its live settlement lines of one type
-- (I = invoice, P = deposit received: receipt lines; M = import document,
-- D = deposit paid: payment lines), summed and rounded to 2 decimals. It
-- reads the lines afresh each call (not a STABLE function), so a row locked
-- after another desk's commit counts that desk's lines.
CREATE FUNCTION Settled_Amount(kind text, doc integer) RETURNS numeric LANGUAGE plpgsql AS $$
BEGIN
    IF kind IN ('I', 'P') THEN
        RETURN (SELECT round(COALESCE(SUM(d.RcDocAmount), 0), 2) FROM FrRcDt d JOIN FrRCHD h ON h.Id = d.FrRcHD
                WHERE upper(d.RcDoctype) = kind AND d.RcDocId = doc AND COALESCE(h.Delflag, 'N') <> 'Y');
    END IF;
    RETURN (SELECT round(COALESCE(SUM(d.PDDocAmount), 0), 2) FROM FrPDDT d JOIN FrPDHD h ON h.Id = d.FrPDHD
            WHERE upper(d.PDDoctype) = kind AND d.PDDocId = doc AND COALESCE(h.Delflag, 'N') <> 'Y');
END
$$
/
-- The Clear flag of a settled document: "Y" once something is settled and
-- nothing is left open.
CREATE FUNCTION Settled_Clear(settled numeric, left_open numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN settled <> 0 AND round(left_open, 2) <= 0 THEN 'Y' ELSE 'N' END
$$
/
CREATE FUNCTION EXIVHD_Settled() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.RcptAmount := Settled_Amount('I', NEW.Id);
    NEW.Clear := Settled_Clear(NEW.RcptAmount, NEW.Total - NEW.RcptAmount);
    RETURN NEW;
END
$$
/
CREATE TRIGGER EXIVHD_Settle BEFORE INSERT OR UPDATE ON EXIVHD FOR EACH ROW EXECUTE FUNCTION EXIVHD_Settled()
/
CREATE FUNCTION FrPreRcpt_Settled() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.RcPtAmount := Settled_Amount('P', NEW.Id);
    NEW.Clear := Settled_Clear(NEW.RcPtAmount, NEW.PreAmount + NEW.RcPtAmount);
    -- A used deposit (see company_triggers.sql, FrPreRcpt_Used): a save of the
    -- deposit itself may not lower it below what is used, nor change its
    -- party or currency, nor cancel it.
    IF TG_OP = 'UPDATE' AND NEW.RcPtAmount <> 0
       AND (NEW.PreAmount <> OLD.PreAmount OR NEW.FrCustomer <> OLD.FrCustomer OR NEW.Currency <> OLD.Currency
            OR NEW.Delflag <> OLD.Delflag)
       AND (round(NEW.PreAmount + NEW.RcPtAmount, 2) < 0 OR NEW.FrCustomer <> OLD.FrCustomer OR NEW.Currency <> OLD.Currency
            OR (NEW.Delflag = 'Y' AND OLD.Delflag <> 'Y')) THEN
        RAISE EXCEPTION 'เงินมัดจำนี้ถูกใช้ตัดชำระแล้ว จำนวนเงินต้องไม่น้อยกว่ายอดที่ใช้ไป และเปลี่ยนคู่ค้า สกุลเงิน หรือยกเลิกไม่ได้';
    END IF;
    RETURN NEW;
END
$$
/
CREATE TRIGGER FrPreRcpt_Settle BEFORE INSERT OR UPDATE ON FrPreRcpt FOR EACH ROW EXECUTE FUNCTION FrPreRcpt_Settled()
/
CREATE FUNCTION IMHD_Settled() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.PaidAmount := Settled_Amount('M', NEW.Id);
    NEW.Clear := Settled_Clear(NEW.PaidAmount, NEW.Total - NEW.PaidAmount);
    RETURN NEW;
END
$$
/
CREATE TRIGGER IMHD_Settle BEFORE INSERT OR UPDATE ON IMHD FOR EACH ROW EXECUTE FUNCTION IMHD_Settled()
/
CREATE FUNCTION FrPrePaid_Settled() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.PaidAmount := Settled_Amount('D', NEW.Id);
    NEW.Clear := Settled_Clear(NEW.PaidAmount, NEW.PreAmount + NEW.PaidAmount);
    -- A used deposit (see company_triggers.sql, FrPrePaid_Used): a save of the
    -- deposit itself may not lower it below what is used, nor change its
    -- party or currency, nor cancel it.
    IF TG_OP = 'UPDATE' AND NEW.PaidAmount <> 0
       AND (NEW.PreAmount <> OLD.PreAmount OR NEW.FrVendor <> OLD.FrVendor OR NEW.Currency <> OLD.Currency
            OR NEW.Delflag <> OLD.Delflag)
       AND (round(NEW.PreAmount + NEW.PaidAmount, 2) < 0 OR NEW.FrVendor <> OLD.FrVendor OR NEW.Currency <> OLD.Currency
            OR (NEW.Delflag = 'Y' AND OLD.Delflag <> 'Y')) THEN
        RAISE EXCEPTION 'เงินมัดจำนี้ถูกใช้ตัดชำระแล้ว จำนวนเงินต้องไม่น้อยกว่ายอดที่ใช้ไป และเปลี่ยนคู่ค้า สกุลเงิน หรือยกเลิกไม่ได้';
    END IF;
    RETURN NEW;
END
$$
/
CREATE TRIGGER FrPrePaid_Settle BEFORE INSERT OR UPDATE ON FrPrePaid FOR EACH ROW EXECUTE FUNCTION FrPrePaid_Settled()
/
-- The settled row a receipt line (I = invoice, P = deposit) or a payment
-- line (M = import document, D = deposit) names, rewritten so that its
-- trigger above recomputes it.
CREATE FUNCTION Settle_Document(kind text, doc integer) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    CASE upper(kind)
    WHEN 'I' THEN UPDATE EXIVHD SET RcptAmount = RcptAmount WHERE Id = doc;
    WHEN 'P' THEN UPDATE FrPreRcpt SET RcPtAmount = RcPtAmount WHERE Id = doc;
    WHEN 'M' THEN UPDATE IMHD SET PaidAmount = PaidAmount WHERE Id = doc;
    WHEN 'D' THEN UPDATE FrPrePaid SET PaidAmount = PaidAmount WHERE Id = doc;
    ELSE NULL;
    END CASE;
END
$$
/
CREATE FUNCTION FrRcDt_Settle() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM Settle_Document(OLD.RcDoctype, OLD.RcDocId);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        PERFORM Settle_Document(NEW.RcDoctype, NEW.RcDocId);
    END IF;
    RETURN NULL;
END
$$
/
CREATE TRIGGER FrRcDt_Settle AFTER INSERT OR UPDATE OR DELETE ON FrRcDt FOR EACH ROW EXECUTE FUNCTION FrRcDt_Settle()
/
CREATE FUNCTION FrPDDT_Settle() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM Settle_Document(OLD.PDDoctype, OLD.PDDocId);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        PERFORM Settle_Document(NEW.PDDoctype, NEW.PDDocId);
    END IF;
    RETURN NULL;
END
$$
/
CREATE TRIGGER FrPDDT_Settle AFTER INSERT OR UPDATE OR DELETE ON FrPDDT FOR EACH ROW EXECUTE FUNCTION FrPDDT_Settle()
/
-- Cancelling (or restoring) a receipt or payment header.
CREATE FUNCTION FrRCHD_Settle_Cancel() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM Settle_Document(d.RcDoctype, d.RcDocId) FROM FrRcDt d WHERE d.FrRcHD = NEW.Id;
    RETURN NULL;
END
$$
/
CREATE TRIGGER FrRCHD_Settle_Cancel AFTER UPDATE OF Delflag ON FrRCHD FOR EACH ROW EXECUTE FUNCTION FrRCHD_Settle_Cancel()
/
CREATE FUNCTION FrPDHD_Settle_Cancel() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM Settle_Document(d.PDDoctype, d.PDDocId) FROM FrPDDT d WHERE d.FrPDHD = NEW.Id;
    RETURN NULL;
END
$$
/
CREATE TRIGGER FrPDHD_Settle_Cancel AFTER UPDATE OF Delflag ON FrPDHD FOR EACH ROW EXECUTE FUNCTION FrPDHD_Settle_Cancel()
/
-- A settled document that settlement lines name cannot be deleted.
CREATE FUNCTION Settled_Referenced() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF (TG_TABLE_NAME = 'exivhd' AND EXISTS (SELECT 1 FROM FrRcDt WHERE RcDocId = OLD.Id AND upper(RcDoctype) = 'I'))
       OR (TG_TABLE_NAME = 'frprercpt' AND EXISTS (SELECT 1 FROM FrRcDt WHERE RcDocId = OLD.Id AND upper(RcDoctype) = 'P'))
       OR (TG_TABLE_NAME = 'imhd' AND EXISTS (SELECT 1 FROM FrPDDT WHERE PDDocId = OLD.Id AND upper(PDDoctype) = 'M'))
       OR (TG_TABLE_NAME = 'frprepaid' AND EXISTS (SELECT 1 FROM FrPDDT WHERE PDDocId = OLD.Id AND upper(PDDoctype) = 'D'))
    THEN
        RAISE EXCEPTION 'DELETE statement conflicted with COLUMN REFERENCE constraint: settlement lines refer to %', TG_TABLE_NAME;
    END IF;
    RETURN OLD;
END
$$
/
CREATE TRIGGER EXIVHD_Referenced BEFORE DELETE ON EXIVHD FOR EACH ROW EXECUTE FUNCTION Settled_Referenced()
/
CREATE TRIGGER FrPreRcpt_Referenced BEFORE DELETE ON FrPreRcpt FOR EACH ROW EXECUTE FUNCTION Settled_Referenced()
/
CREATE TRIGGER IMHD_Referenced BEFORE DELETE ON IMHD FOR EACH ROW EXECUTE FUNCTION Settled_Referenced()
/
CREATE TRIGGER FrPrePaid_Referenced BEFORE DELETE ON FrPrePaid FOR EACH ROW EXECUTE FUNCTION Settled_Referenced()

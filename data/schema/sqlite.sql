-- Database schema for SQLite (3.40 or later).
-- Dates are stored as text 'yyyy-MM-dd', date-times as 'yyyy-MM-dd HH:mm:ss'.
-- Runs as one transaction; each statement ends with ';' at the end of a line.

-- Settings: exactly one row, read at start-up and edited on the settings screen.
create table ini (
    UnitName          TEXT NOT NULL,
    UnitMan           TEXT NOT NULL,
    UnitTel           TEXT NOT NULL,
    UnitFax           TEXT NOT NULL,
    UnitAddr          TEXT NOT NULL,
    BillString        TEXT NOT NULL,
    CardPayPass       INTEGER NOT NULL,
    FreePayPass       INTEGER NOT NULL,
    FreePayPassWord   TEXT NOT NULL,
    ArrearPayPass     INTEGER NOT NULL,
    ArrearPayPassWord TEXT NOT NULL,
    DibsMax           NUMERIC NOT NULL,
    ServiceTC         INTEGER NOT NULL,
    ServicePresentTC  INTEGER NOT NULL,
    OnDutyTime        TEXT NOT NULL,
    OffDutyTime       TEXT NOT NULL,
    PrintPage         INTEGER NOT NULL,
    Remind            INTEGER NOT NULL,
    BakDir            TEXT NOT NULL
);

-- Emptied by initialisation and clean-up; nothing else uses it.
create table LOG (
    LOGNO   INTEGER PRIMARY KEY AUTOINCREMENT,
    LOGMemo TEXT
);

-- Operators. BOPNO 1 is the built-in admin. Rights: one '1'/'0' per menu item, one string per menu group.
create table BOperator (
    BOPNO     INTEGER PRIMARY KEY AUTOINCREMENT,
    BOPName   TEXT,
    BOPPass   TEXT,
    BOPUsed   INTEGER,
    BOPRightA TEXT,
    BOPRightB TEXT,
    BOPRightC TEXT,
    BOPRightD TEXT,
    BOPRightE TEXT,
    BOPRightF TEXT,
    BOPRightG TEXT,
    BOPMemo   TEXT
);

-- Student grades; rates are the percentage of the list price paid (100 = full price).
create table BCardType (
    BCTNO          INTEGER PRIMARY KEY AUTOINCREMENT,
    BCTName        TEXT,
    BCTGoodsRate   NUMERIC,
    BCTServiceRate NUMERIC,
    BCTMemo        TEXT
);

-- Students, one row per card. BMLNO 1 is the walk-in customer.
-- Registration leaves balance, count and the two flags to these defaults.
create table BMemberList (
    BMLNO        INTEGER PRIMARY KEY AUTOINCREMENT,
    BMLCardNO    TEXT,
    BMLpassword  TEXT,
    BMLName      TEXT,
    BMLSpelling  TEXT,
    BMLSex       TEXT,
    BMLIDCard    TEXT,
    BMLBirthday  TEXT,
    BMLPhoneCode TEXT,
    BMLAddress   TEXT,
    BMLCTNO      INTEGER,
    BMLBeginDate TEXT,
    BMLEndDate   TEXT,
    BMLCash      NUMERIC DEFAULT 0,
    BMLTimes     INTEGER DEFAULT 0,
    BMLUse       INTEGER DEFAULT 1,
    BMLNotDel    INTEGER DEFAULT 1,
    BMLMemo      TEXT,
    BMMinZu      TEXT,
    BMZhiDao     TEXT,
    BMMuDi       TEXT,
    BMFQXM       TEXT,
    BMFQDW       TEXT,
    BMFQDH       TEXT,
    BMMQXM       TEXT,
    BMMQDW       TEXT,
    BMMQDH       TEXT,
    BMXXJL       TEXT,
    BMYSJL       TEXT,
    BMXW         TEXT,
    BMPhoto      BLOB
);

-- Teacher grades. BWTRateTyp: 0 per lesson, 1 per student, 2 percentage of the fee.
create table BWorkType (
    BWTNO      INTEGER PRIMARY KEY AUTOINCREMENT,
    BWTName    TEXT,
    BWTRateTyp INTEGER,
    BWTRate    NUMERIC,
    BWTMemo    TEXT
);

-- Staff, teachers included. BELNO 1 stands for nobody; 9999-12-30 means no date.
create table BEmployeeList (
    BELNO        INTEGER PRIMARY KEY AUTOINCREMENT,
    BELCode      TEXT,
    BELName      TEXT,
    BELSpelling  TEXT,
    BELSex       TEXT,
    BELBirthday  TEXT,
    BELIDCard    TEXT,
    BELPhoneCode TEXT,
    BELAddress   TEXT,
    BELInDate    TEXT,
    BELOutDate   TEXT,
    BELStay      INTEGER,
    BELOffice    INTEGER,
    BELWTNO      INTEGER,
    BELLaborage  NUMERIC,
    BELPhoto     BLOB,
    BELMemo      TEXT
);

-- Course types (specialities).
create table BServiceType (
    BSTNO   INTEGER PRIMARY KEY AUTOINCREMENT,
    BSTName TEXT,
    BSTMemo TEXT
);

-- Course types a teacher teaches. No key and no unique constraint:
-- saving a staff record deletes the teacher's rows and writes them again.
create table BEmployeeServiceType (
    BESELNO INTEGER,
    BESSTNO INTEGER
);

-- Teachers' weekly timetable; BETWeek 1 = Sunday ... 7 = Saturday.
create table BEmployeeTime (
    BETNO   INTEGER PRIMARY KEY AUTOINCREMENT,
    BETELNO INTEGER,
    BETSTNO INTEGER,
    BETWeek INTEGER,
    BETTime TEXT,
    BETRoom TEXT
);

-- Courses: BSLForm 0 public class, 1 small class. BSLSElCount stays NULL until the first settlement.
create table BServiceList (
    BSLNO       INTEGER PRIMARY KEY AUTOINCREMENT,
    BSLCode     TEXT,
    BSLName     TEXT,
    BSLSpelling TEXT,
    BSLType     INTEGER,
    BSLForm     INTEGER,
    BSLELNO     INTEGER,
    BSLPrice    NUMERIC,
    BSLAmount   INTEGER,
    BSLSum      NUMERIC,
    BSLCount    INTEGER,
    BSLSElCount INTEGER,
    BSLLong     INTEGER,
    BSLRate     NUMERIC,
    BSLRateType INTEGER,
    BSLStart    INTEGER DEFAULT 0,
    BSLEnd      INTEGER DEFAULT 0,
    BSLMemo     TEXT
);

-- Scheduled lessons with the teacher's attendance. New sessions are inserted with
-- course, date, time, room and teacher only; the rest must start live and untaught.
-- BSCFromNO: on a void row split off a moved or handed-over lesson, that lesson's BSCNO.
create table BServiceCompose (
    BSCNO       INTEGER PRIMARY KEY AUTOINCREMENT,
    BSCSLNO     INTEGER,
    BSCDate     TEXT,
    BSCTime     TEXT,
    BSCRoom     TEXT,
    BSCELNO     INTEGER,
    BSCDutyTime TEXT,
    BSCAssess   TEXT,
    BSCAmerce   NUMERIC DEFAULT 0,
    BSCUnuseful INTEGER DEFAULT 0,
    BSCOPName   TEXT,
    BSCMemo     TEXT,
    BSCEnd      INTEGER DEFAULT 0,
    BSCRate     NUMERIC DEFAULT 0,
    BSCFromNO   INTEGER NOT NULL DEFAULT 0
);

-- Goods categories.
create table BGoodsType (
    BGTNO   INTEGER PRIMARY KEY AUTOINCREMENT,
    BGTName TEXT,
    BGTMemo TEXT
);

-- Goods. Stock may hold decimals; it is only ever changed relative to itself, so it needs a start value.
-- BGLRateType is the unit text of the commission: '元' or '%'.
create table BGoodsList (
    BGLNO        INTEGER PRIMARY KEY AUTOINCREMENT,
    BGLCode      TEXT,
    BGLName      TEXT,
    BGLSpelling  TEXT,
    BGLType      INTEGER,
    BGLSpecs     TEXT,
    BGLPrice     NUMERIC,
    BGLPriceIn   NUMERIC,
    BGLStockpile NUMERIC DEFAULT 0,
    BGLRate      NUMERIC,
    BGLRateType  TEXT,
    BGLMemo      TEXT
);

-- Suppliers.
create table BProviderList (
    BPLNO        INTEGER PRIMARY KEY AUTOINCREMENT,
    BPLName      TEXT,
    BPLSpelling  TEXT,
    BPLLinkman   TEXT,
    BPLPhoneCode TEXT,
    BPLAddress   TEXT,
    BPLPostcode  TEXT,
    BPLEmail     TEXT,
    BPLBank      TEXT,
    BPLAccounts  TEXT,
    BPLMemo      TEXT
);

-- Salary items (shares the BST prefix with BServiceType).
create table BSalaryType (
    BSTNO   INTEGER PRIMARY KEY AUTOINCREMENT,
    BSTName TEXT,
    BSTMemo TEXT
);

-- Emptied by initialisation; nothing else uses it.
create table BEmployeeWorkTypt (
    BEWNO   INTEGER PRIMARY KEY AUTOINCREMENT,
    BEWName TEXT
);

-- Bills. The key is assigned by the program: yyyyMMdd and a serial, text so it may grow past 999 a day.
-- A bill is opened with only its number and student; amounts start at 0 and the bill open.
create table CCashMain (
    CCMNO       TEXT NOT NULL PRIMARY KEY,
    CCMMLNO     INTEGER,
    CCMGoods    NUMERIC DEFAULT 0,
    CCMService  NUMERIC DEFAULT 0,
    CCMDiscount NUMERIC DEFAULT 0,
    CCMDibs     NUMERIC DEFAULT 0,
    CCMCardPay  NUMERIC DEFAULT 0,
    CCMCashPay  NUMERIC DEFAULT 0,
    CCMBankPay  NUMERIC DEFAULT 0,
    CCMTokenPay NUMERIC DEFAULT 0,
    CCMFree     NUMERIC DEFAULT 0,
    CCMArrear   NUMERIC DEFAULT 0,
    CCMCashTime TEXT,
    CCMEnd      INTEGER DEFAULT 0,
    CCMOPName   TEXT,
    CCMMemo     TEXT
);

-- Goods lines of a bill; CCGEnd 0 while the bill is open.
create table CCashGoods (
    CCGNO       INTEGER PRIMARY KEY AUTOINCREMENT,
    CCGCMNO     TEXT,
    CCGMLNO     INTEGER,
    CCGGLNO     INTEGER,
    CCGAmount   INTEGER,
    CCGPrice    NUMERIC,
    CCGDiscount NUMERIC,
    CCGSubtotal NUMERIC,
    CCGELNO     INTEGER,
    CCGRate     NUMERIC,
    CCGDate     TEXT,
    CCGEnd      INTEGER DEFAULT 0
);

-- Course lines of a bill; CCSEnd 0 while the bill is open.
create table CCashService (
    CCSNO       INTEGER PRIMARY KEY AUTOINCREMENT,
    CCSCMNO     TEXT,
    CCSMLNO     INTEGER,
    CCSSLNO     INTEGER,
    CCSPrice    NUMERIC,
    CCSAmount   INTEGER,
    CCSPresent  INTEGER DEFAULT 0,
    CCSDiscount NUMERIC,
    CCSSubtotal NUMERIC,
    CCSDate     TEXT,
    CCSEnd      INTEGER DEFAULT 0
);

-- Lessons booked by students, with their attendance. Sums subtract the refund, so it is never NULL.
create table CCashServiceTime (
    CCTNO         INTEGER PRIMARY KEY AUTOINCREMENT,
    CCTCMNO       TEXT,
    CCTCSNO       INTEGER,
    CCTMLNO       INTEGER,
    CCTSCNO       INTEGER,
    CCTPrice      NUMERIC,
    CCTDutyTime   TEXT,
    CCTDutyAssess TEXT,
    CCTRefundment NUMERIC NOT NULL DEFAULT 0,
    CCTOPName     TEXT,
    CCTMemo       TEXT
);

-- Money movements on cards; amount always positive, CMFSort 0 in, 1 out.
-- CMFCTNO: the booked lesson (CCTNO) a refund belongs to, 0 otherwise.
create table CMemberFund (
    CMFNO     INTEGER PRIMARY KEY AUTOINCREMENT,
    CMFMLNO   INTEGER,
    CMFCash   NUMERIC,
    CMFType   TEXT,
    CMFSort   INTEGER DEFAULT 0,
    CMFDate   TEXT,
    CMFCTNO   INTEGER DEFAULT 0,
    CMFOPName TEXT,
    CMFMemo   TEXT
);

-- Running expenses.
create table CRunningExpenses (
    CRENO     INTEGER PRIMARY KEY AUTOINCREMENT,
    CREType   TEXT,
    CRECash   NUMERIC,
    CREELNO   INTEGER,
    CREDate   TEXT,
    CREOPName TEXT,
    CREMemo   TEXT
);

-- Salary entries; CSLType holds the item's name (BSalaryType.BSTName). Keyed so one row can be deleted.
create table CSalaryList (
    CSLNO     INTEGER PRIMARY KEY AUTOINCREMENT,
    CSLType   TEXT,
    CSLCash   NUMERIC,
    CSLELNO   INTEGER,
    CSLDate   TEXT,
    CSLOPName TEXT,
    CSLMemo   TEXT
);

-- Generated monthly salaries, one row per staff member and month.
create table CSalarySave (
    CSSNO          INTEGER PRIMARY KEY AUTOINCREMENT,
    CSSELNO        INTEGER,
    CSSYear        INTEGER,
    CSSMonth       INTEGER,
    CSSBasic       NUMERIC,
    CSSRateGoods   NUMERIC,
    CSSRateService NUMERIC,
    CSSAmerce      NUMERIC,
    CSSOther       NUMERIC
);

-- Scratch rows of lesson times being chosen; CTTNO numbers a whole choice and repeats.
create table CTmpTime (
    CTTNO   INTEGER,
    CTTWeek INTEGER,
    CTTDate TEXT,
    CTTTime TEXT,
    CTTRoom TEXT
);

-- Office staff clock-in and clock-out, one row per staff member and day.
create table DDutyRegister (
    DDRNO          INTEGER PRIMARY KEY AUTOINCREMENT,
    DDRELNO        INTEGER,
    DDRDate        TEXT,
    DDROnTime      TEXT,
    DDROffTime     TEXT,
    DDROnDutyTime  TEXT,
    DDROffDutyTime TEXT,
    DDROnAssess    TEXT,
    DDROffAssess   TEXT,
    DDRAmerce      NUMERIC DEFAULT 0,
    DDROnOPName    TEXT,
    DDROffOPName   TEXT,
    DDRMemo        TEXT
);

-- Goods receipts; GSMPLNO is NULL when no supplier was chosen.
create table GStockMain (
    GSMNO      INTEGER PRIMARY KEY AUTOINCREMENT,
    GSMPLNO    INTEGER,
    GSMELNO    INTEGER,
    GSMDate    TEXT,
    GSMInvoice TEXT,
    GSMSum     NUMERIC,
    GSMOPName  TEXT,
    GSMMemo    TEXT
);

-- Lines of a goods receipt; quantities may hold decimals.
create table GStockDetail (
    GSDNO       INTEGER PRIMARY KEY AUTOINCREMENT,
    GSDSMNO     INTEGER,
    GSDGLNO     INTEGER,
    GSDAmount   NUMERIC,
    GSDPrice    NUMERIC,
    GSDSubtotal NUMERIC
);

-- Goods taken for the school's own use.
create table GUse (
    GUSNO     INTEGER PRIMARY KEY AUTOINCREMENT,
    GUSGLNO   INTEGER,
    GUSELNO   INTEGER,
    GUSAmount NUMERIC,
    GUSDate   TEXT,
    GUSOPName TEXT,
    GUSMemo   TEXT
);

-- Indexes. Columns holding another table's key, dates that queries filter on, codes and initials.
-- The card number is unique: SQLite keeps no name for a table constraint, so it is a named
-- unique index here. Prefix searches use these indexes as ranges (col >= 'ZS' and col < 'ZT').
create unique index uq_BMemberList_CardNO on BMemberList (BMLCardNO);

-- Operators: login names are unique (two workstations could otherwise add the same name).
create unique index uq_BOperator_Name on BOperator (BOPName);

-- Students: grade references, name initials, issue date.
create index ix_BMemberList_CTNO on BMemberList (BMLCTNO);
create index ix_BMemberList_Spelling on BMemberList (BMLSpelling);
create index ix_BMemberList_BeginDate on BMemberList (BMLBeginDate);

-- Staff and teachers.
create index ix_BEmployeeList_Code on BEmployeeList (BELCode);
create index ix_BEmployeeList_Spelling on BEmployeeList (BELSpelling);
create index ix_BEmployeeList_WTNO on BEmployeeList (BELWTNO);
create index ix_BEmployeeServiceType_ELNO on BEmployeeServiceType (BESELNO);
create index ix_BEmployeeServiceType_STNO on BEmployeeServiceType (BESSTNO);
create index ix_BEmployeeTime_ELNO on BEmployeeTime (BETELNO);
create index ix_BEmployeeTime_STNO on BEmployeeTime (BETSTNO);

-- Courses and their sessions. (BSCSLNO, BSCTime) lists a course's sessions in order and serves BSCSLNO alone.
create index ix_BServiceList_Code on BServiceList (BSLCode);
create index ix_BServiceList_Spelling on BServiceList (BSLSpelling);
create index ix_BServiceList_Type on BServiceList (BSLType);
create index ix_BServiceList_ELNO on BServiceList (BSLELNO);
create index ix_BServiceCompose_SLNO_Time on BServiceCompose (BSCSLNO, BSCTime);
create index ix_BServiceCompose_Time on BServiceCompose (BSCTime);
create index ix_BServiceCompose_Date on BServiceCompose (BSCDate);
create index ix_BServiceCompose_ELNO on BServiceCompose (BSCELNO);

-- Goods and suppliers; goods codes are searched by prefix like the initials.
create index ix_BGoodsList_Code on BGoodsList (BGLCode);
create index ix_BGoodsList_Spelling on BGoodsList (BGLSpelling);
create index ix_BGoodsList_Type on BGoodsList (BGLType);
create index ix_BProviderList_Spelling on BProviderList (BPLSpelling);

-- Bills and their lines.
create index ix_CCashMain_MLNO on CCashMain (CCMMLNO);
create index ix_CCashMain_CashTime on CCashMain (CCMCashTime);
create index ix_CCashGoods_CMNO on CCashGoods (CCGCMNO);
create index ix_CCashGoods_MLNO on CCashGoods (CCGMLNO);
create index ix_CCashGoods_GLNO on CCashGoods (CCGGLNO);
create index ix_CCashGoods_ELNO on CCashGoods (CCGELNO);
create index ix_CCashGoods_Date on CCashGoods (CCGDate);
create index ix_CCashService_CMNO on CCashService (CCSCMNO);
create index ix_CCashService_MLNO on CCashService (CCSMLNO);
create index ix_CCashService_SLNO on CCashService (CCSSLNO);
create index ix_CCashService_Date on CCashService (CCSDate);

-- Booked lessons: a student's booking of a session is looked up by the pair; the pair also serves CCTMLNO alone.
create index ix_CCashServiceTime_CMNO on CCashServiceTime (CCTCMNO);
create index ix_CCashServiceTime_CSNO on CCashServiceTime (CCTCSNO);
create index ix_CCashServiceTime_MLNO_SCNO on CCashServiceTime (CCTMLNO, CCTSCNO);
create index ix_CCashServiceTime_SCNO on CCashServiceTime (CCTSCNO);
create index ix_CCashServiceTime_DutyTime on CCashServiceTime (CCTDutyTime);

-- Card movements, expenses and salaries.
create index ix_CMemberFund_MLNO on CMemberFund (CMFMLNO);
create index ix_CMemberFund_Date on CMemberFund (CMFDate);
create index ix_CMemberFund_CTNO on CMemberFund (CMFCTNO);
create index ix_CRunningExpenses_ELNO on CRunningExpenses (CREELNO);
create index ix_CRunningExpenses_Date on CRunningExpenses (CREDate);
create index ix_CSalaryList_Type on CSalaryList (CSLType);
create index ix_CSalaryList_ELNO on CSalaryList (CSLELNO);
create index ix_CSalaryList_Date on CSalaryList (CSLDate);
create index ix_CSalarySave_ELNO on CSalarySave (CSSELNO);
create index ix_CSalarySave_Year_Month on CSalarySave (CSSYear, CSSMonth);
create index ix_CTmpTime_NO on CTmpTime (CTTNO);

-- Office attendance: one row per staff member and day; the pair also serves DDRELNO alone.
create index ix_DDutyRegister_ELNO_Date on DDutyRegister (DDRELNO, DDRDate);
create index ix_DDutyRegister_Date on DDutyRegister (DDRDate);

-- Stock movements.
create index ix_GStockMain_PLNO on GStockMain (GSMPLNO);
create index ix_GStockMain_ELNO on GStockMain (GSMELNO);
create index ix_GStockMain_Date on GStockMain (GSMDate);
create index ix_GStockDetail_SMNO on GStockDetail (GSDSMNO);
create index ix_GStockDetail_GLNO on GStockDetail (GSDGLNO);
create index ix_GUse_GLNO on GUse (GUSGLNO);
create index ix_GUse_ELNO on GUse (GUSELNO);
create index ix_GUse_Date on GUse (GUSDate);

-- The one settings row.
insert into ini (UnitName, UnitMan, UnitTel, UnitFax, UnitAddr, BillString, CardPayPass,
    FreePayPass, FreePayPassWord, ArrearPayPass, ArrearPayPassWord, DibsMax, ServiceTC,
    ServicePresentTC, OnDutyTime, OffDutyTime, PrintPage, Remind, BakDir)
values ('岚溪艺术学校', '', '', '', '', '', 0,
    0, '', 0, '', 1, 0,
    0, '8:00:00', '17:30:00', 0, 0, 'backup');

-- Reserved rows: the super user, the walk-in customer and the staff member who stands for nobody.
insert into BOperator (BOPNO, BOPName, BOPPass, BOPUsed, BOPRightA, BOPRightB, BOPRightC,
    BOPRightD, BOPRightE, BOPRightF, BOPRightG, BOPMemo)
values (1, 'admin', '1', 1, '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '1111111111111111111111111111111111111111',
    '超级用户');

insert into BMemberList (BMLNO, BMLCardNO, BMLpassword, BMLName, BMLSpelling, BMLCTNO)
values (1, '0', '', '散客', 'SK', 0);

insert into BEmployeeList (BELNO, BELCode, BELName, BELSpelling, BELBirthday, BELInDate,
    BELOutDate, BELStay, BELOffice, BELWTNO, BELLaborage)
values (1, '0', '无', 'W', '9999-12-30', '2000-01-01', '9999-12-30', 1, 0, 0, 0);
